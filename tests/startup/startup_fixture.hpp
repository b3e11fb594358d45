#pragma once
/// Small scenes for the start-up components on the real engine: a fresh program state, a first
/// scene filled by the test and two marker scenes the hand-overs can load.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"

namespace busline::startup_test {

class StartupScene : public ::testing::Test {
protected:
    static constexpr int frames_per_second = 35;

    void SetUp() override { scenes::reset_program_state(); }
    void TearDown() override { scenes::reset_program_state(); }

    /// Build list: 0 "Start" filled by `build`, 1 "Second", 2 "Menu", so that loads by build
    /// index and loads by name can be told apart.
    void build_list(std::function<void(engine::Engine&)> build) {
        engine.scenes().set_build_list({
            {"Start", std::move(build)},
            {"Second", [](engine::Engine& e) { e.create_object("SecondMarker"); }},
            {"Menu", [](engine::Engine& e) { e.create_object("MenuMarker"); }},
        });
    }
    /// Builds the first scene and runs its first frame, which starts it.
    void open(std::function<void(engine::Engine&)> build) {
        build_list(std::move(build));
        engine.scenes().load_now(0);
        engine.frame();
    }

    engine::GameObject& find(const std::string& name) {
        engine::GameObject* o = engine.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    const std::string& scene() { return engine.scenes().active_name(); }

    /// Plays frames until `seconds` of game time have passed.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        for (int frames = 0; engine.clock().time() < until - 1e-9; ++frames) {
            ASSERT_LT(frames, 1000000) << "the game clock stands";
            engine.frame();
        }
    }
    /// Plays frames until `seconds` of real time have passed.
    void run_real(double seconds) {
        const double until = engine.clock().unscaled_time() + seconds;
        while (engine.clock().unscaled_time() < until - 1e-9) engine.frame();
    }

    engine::Engine engine;
};

}  // namespace busline::startup_test
