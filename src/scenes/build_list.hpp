#pragma once
/// The game's three scenes in build order: 0 the first scene, 1 "Menu", 2 "GamePlay".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_manager.hpp"

namespace busline::scenes {

struct LevelFile;

struct Options {
    /// The level a gameplay scene plays when no menu scene ran before it.
    int level_without_menu = 1;
    /// The levels the gameplay scene is built from; null: the default file, read once.
    std::shared_ptr<const LevelFile> levels;
    /// Where the gameplay scene's day clock starts: 0 midnight, 0.25 sunrise, 0.5 noon.
    float start_time_of_day = 0.3f;
};

/// A time of day as `--time-of-day` takes it, from 0 up to (not including) 1; nothing otherwise.
std::optional<float> parse_time_of_day(const std::string& text);

std::vector<engine::SceneEntry> build_list(const Options& options = {});

void build_first_scene(engine::Engine& engine);
void build_menu_scene(engine::Engine& engine);
void build_gameplay_scene(engine::Engine& engine, const Options& options);

}  // namespace busline::scenes

namespace busline::scenes {

/// Puts every class-wide field of the game back as a freshly started program has it. For a
/// restart inside one process (the scenario runner, tests). The one place that knows the game's
/// program-wide state: a test reads the game's headers and fails on a class-wide field that this
/// does not put back (handles, which empty themselves with their target, aside).
void reset_program_state();

}  // namespace busline::scenes
