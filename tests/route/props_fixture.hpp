#pragma once
/// A small scene for the props and walkers: a fresh program state, objects made by the test in
/// a scene of its own name, and frames of the game's real length.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"

namespace busline {

class PropsScene : public ::testing::Test {
protected:
    static constexpr int frames_per_second = 35;

    void SetUp() override { scenes::reset_program_state(); }
    void TearDown() override { scenes::reset_program_state(); }

    /// Builds the scene "GamePlay" with `build` and runs its first frame (the scene start).
    void load(std::function<void(engine::Engine&)> build) {
        engine.scenes().set_build_list({{"GamePlay", std::move(build)}});
        engine.scenes().load_now(0);
        engine.frame();
    }
    engine::GameObject& find(const char* name) { return *engine.find(name); }
    /// Runs frames for `seconds` of real time.
    void run_real(double seconds) { engine.run_frames(static_cast<int>(seconds * frames_per_second + 0.5)); }

    engine::Engine engine;
};

}  // namespace busline
