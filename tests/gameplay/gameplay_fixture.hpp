#pragma once
/// The real gameplay scene for one test: a fresh program state, the game's build list, and a
/// level played from a frame that has run the scene start.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/scenes/build_list.hpp"

namespace busline {

class GameplayScene : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::reset_program_state();
        engine.scenes().set_build_list(scenes::build_list());
    }
    void TearDown() override { scenes::reset_program_state(); }

    /// Loads the gameplay scene on level `level` and runs its first frame.
    GameManagerU& play(int level) {
        LevelSelectionDemo::publish_without_menu(level);
        engine.scenes().load_now("GamePlay");
        engine.frame();
        return *GameManagerU::instance;
    }
    engine::GameObject& find(const char* name) { return *engine.find(name); }
    bool shown(const char* name) { return find(name).active_in_scene(); }
    /// Plays frames until `seconds` of game time have passed; fails rather than spin on a
    /// frozen clock.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        for (int frames = 0; engine.clock().time() < until - 1e-9; ++frames) {
            ASSERT_LT(frames, 200000) << "the game clock stands (factor " << engine.clock().time_scale() << ")";
            engine.frame();
        }
    }

    engine::Engine engine;
};

}  // namespace busline
