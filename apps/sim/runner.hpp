#pragma once
/// Plays a scenario against the real game, headless: the engine, the real scenes and a real
/// settings store, advanced frame by frame at the game's 35 frames per second.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/sim/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "src/platform/advert_service.hpp"
#include "src/scenes/build_list.hpp"

namespace busline::sim {

struct RunOptions {
    scenes::Options scenes;
    /// The scenes to play instead of the game's build list (the runner's own tests play small ones).
    std::vector<engine::SceneEntry> build_list;
    /// Folder of the settings store; a fresh temporary one when empty.
    std::filesystem::path data_dir;
    /// The advert service's fill behaviour; the environment's when unset.
    std::optional<AdServiceConfig::Fill> ad_fill;
    /// The seed of the engine's random source: every run of a scenario draws the same numbers.
    std::uint32_t seed = 1;
    /// Print scene changes, panel changes, log lines and steps as they happen.
    bool trace = false;
    /// Write the scenario's sound, as mixed frame by frame, to this 16-bit WAV file.
    std::filesystem::path audio_out;
    /// The screen the user interface is laid out on for `tap` and `dump ui`, in pixels, and its
    /// safe area's insets.
    int screen_width = 1280, screen_height = 720;
    engine::SafeArea safe_area;
};

/// Why a run could not be set up (no temporary folder for its store): nothing was played.
struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Runner {
public:
    /// Throws SetupError when the run cannot have a store of its own.
    Runner(RunOptions options, std::ostream& out);
    ~Runner();

    /// Plays every step; returns the number of failed expectations and step errors.
    int run(const Scenario& scenario);

    /// The commands of the scenario language, in the order of docs/scenarios.md.
    static const Language& language();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace busline::sim
