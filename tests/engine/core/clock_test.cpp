// The game clock: scaled and real time, the frame cap, and fixed steps taken from scaled time.

#include <gtest/gtest.h>

#include "tests/engine/recorder.hpp"

namespace {

using engine::Clock;

// Counts fixed steps and remembers what delta_time read inside them.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    double step_delta = 0.0;
    double frame_delta = 0.0;
    bool in_step_during_update = true;

    void fixed_update() override {
        ++steps;
        step_delta = engine().clock().delta_time();
    }
    void update() override {
        frame_delta = engine().clock().delta_time();
        in_step_during_update = engine().clock().in_fixed_step();
    }
};

// A fresh engine with one step counter in its scene: each case starts at time 0.
struct CountedEngine {
    engine::Engine engine;
    StepCounter* counter = nullptr;

    explicit CountedEngine(double factor) {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            counter = &e.create_object("Counter").add_component<StepCounter>();
        });
        engine.clock().set_time_scale(factor);
    }
};

TEST(GameClock, SpeedFactorScalesFrameTimeAndTimeButNotRealTime) {
    struct Case {
        double factor;
        double real_frame;
        double expected_delta;
    };
    const Case cases[] = {
        {1.0, 0.25, 0.25},     {0.5, 0.25, 0.125}, {2.0, 0.25, 0.5},
        {0.0, 0.25, 0.0},      {-3.0, 0.25, 0.0},  // held at 0
        {1.0, 1.0, 1.0 / 3.0},                     // a stall counts as 1/3 s
        {0.5, 1.0, 1.0 / 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << ", frame " << c.real_frame);
        CountedEngine run(c.factor);
        Clock& clock = run.engine.clock();
        run.engine.run_frames(4, c.real_frame);
        EXPECT_DOUBLE_EQ(clock.delta_time(), c.expected_delta);
        EXPECT_DOUBLE_EQ(clock.time(), 4 * c.expected_delta);
        EXPECT_DOUBLE_EQ(clock.unscaled_delta_time(), c.real_frame);
        EXPECT_DOUBLE_EQ(clock.unscaled_time(), 4 * c.real_frame);
        EXPECT_EQ(clock.frame_count(), 4);
    }
}

TEST(GameClock, FixedStepsFollowScaledTime) {
    struct Case {
        double factor;
        int frames;
        double real_frame;
        int expected_steps;
    };
    const Case cases[] = {
        {1.0, 35, engine::Engine::default_frame_time, 50},  // one second at the game's frame rate
        {1.0, 350, engine::Engine::default_frame_time, 500},
        {2.0, 35, engine::Engine::default_frame_time, 100},
        {0.5, 35, engine::Engine::default_frame_time, 25},
        {0.000001, 3500, engine::Engine::default_frame_time,
         0},                // the frozen clock of a finished level
        {1.0, 1, 1.0, 16},  // a stall: 1/3 s of steps, not 1 s
        {1.0, 10, 0.01, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << ", " << c.frames << " frames");
        CountedEngine run(c.factor);
        run.engine.run_frames(c.frames, c.real_frame);
        EXPECT_EQ(run.counter->steps, c.expected_steps);
    }
}

TEST(GameClock, DeltaTimeInsideAFixedStepIsTheStep) {
    for (double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        CountedEngine run(factor);
        run.engine.frame(0.05);
        EXPECT_GT(run.counter->steps, 0);
        EXPECT_DOUBLE_EQ(run.counter->step_delta, Clock::fixed_step);
        EXPECT_DOUBLE_EQ(run.counter->frame_delta, 0.05 * factor);
        EXPECT_FALSE(run.counter->in_step_during_update);
    }
}

TEST(GameClock, FrameRateCapAndVsyncAreRecorded) {
    engine::Engine engine;
    Clock& clock = engine.clock();
    EXPECT_EQ(clock.target_frame_rate(), -1);
    EXPECT_EQ(clock.vsync_count(), 0);
    clock.set_target_frame_rate(35);
    clock.set_vsync_count(1);
    EXPECT_EQ(clock.target_frame_rate(), 35);
    EXPECT_EQ(clock.vsync_count(), 1);
}

}  // namespace
