#include "engine/core/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace {

struct Refresh {
    const char* name;
    double hz;
    double min_fps, max_fps;
    double jitter = 0.0;  // seconds each offered frame comes early or late, alternately
};

// Ten seconds of frames offered at the display's rate, to a loop capped at 35 frames a second.
class FramePacerRefresh : public ::testing::TestWithParam<Refresh> {};

TEST_P(FramePacerRefresh, TakesAtMostTheCapOnAverage) {
    const Refresh& r = GetParam();
    engine::FramePacer pacer(1.0 / 35.0);
    int taken = 0;
    double total = 0.0, seconds = 0.0;
    for (int i = 0; i < static_cast<int>(10 * r.hz); ++i) {
        const double now = i / r.hz + (i % 2 ? r.jitter : -r.jitter);
        if (!pacer.take(now, seconds)) continue;
        ++taken;
        total += seconds;
    }
    EXPECT_GE(taken / 10.0, r.min_fps) << r.name;
    EXPECT_LE(taken / 10.0, r.max_fps) << r.name;
    // The frames taken account for all the time that passed.
    EXPECT_NEAR(total, (10 * r.hz - 1) / r.hz, 0.1 + r.jitter) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Displays, FramePacerRefresh,
                         ::testing::Values(Refresh{"30 Hz: every frame", 30, 29.9, 30.1},
                                           Refresh{"35 Hz, jittering: every frame", 35, 34.9, 35.1, 0.002},
                                           Refresh{"60 Hz", 60, 34, 35.1},
                                           Refresh{"90 Hz", 90, 34, 35.1},
                                           Refresh{"120 Hz", 120, 34, 35.1},
                                           Refresh{"144 Hz", 144, 34, 35.1}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.hz)) + "Hz"; });

TEST(FramePacer, AStallBringsNoBurstOfFramesAfterIt) {
    engine::FramePacer pacer(1.0 / 35.0);
    double seconds = 0.0;
    ASSERT_TRUE(pacer.take(0.0, seconds));
    EXPECT_DOUBLE_EQ(seconds, 1.0 / 35.0);
    // The page was hidden for two seconds: the next frame carries the whole gap...
    ASSERT_TRUE(pacer.take(2.0, seconds));
    EXPECT_DOUBLE_EQ(seconds, 2.0);
    // ...and the one offered a sixtieth later is not taken to make up for it.
    EXPECT_FALSE(pacer.take(2.0 + 1.0 / 60.0, seconds));
    EXPECT_TRUE(pacer.take(2.0 + 2.0 / 60.0, seconds));
}

// What the game sets on the clock is what runs: the pacer follows the clock's vertical sync and
// target frame rate, for a loop offered a frame at every refresh (a browser page) and for one
// whose buffer swap waits for the display itself (a window).
TEST(FramePacer, FollowsTheClocksVerticalSyncAndTargetFrameRate) {
    struct Case {
        const char* what;
        int vsync_count, target;
        double offered_hz;
        bool offered_each_refresh;
        double fps;
    };
    const Case cases[] = {
        {"sync off, target 35, 60 Hz page", 0, 35, 60, true, 35},
        {"sync off, target 35, 120 Hz page", 0, 35, 120, true, 35},
        {"sync off, target 20, 60 Hz page", 0, 20, 60, true, 20},
        {"sync off, no target, 90 Hz page", 0, -1, 90, true, 90},
        {"sync every refresh, 60 Hz page: the target does not count", 1, 35, 60, true, 60},
        {"sync every second refresh, 120 Hz page", 2, 35, 120, true, 60},
        {"sync every second refresh, window swapping at 30 Hz", 2, 35, 30, false, 30},
        {"sync off, target 35, window looping at 500 Hz", 0, 35, 500, false, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Clock clock;
        clock.set_vsync_count(c.vsync_count);
        clock.set_target_frame_rate(c.target);
        engine::FramePacer pacer;
        pacer.follow(clock, c.offered_each_refresh);
        int taken = 0;
        double seconds = 0.0;
        for (int i = 0; i < static_cast<int>(10 * c.offered_hz); ++i)
            if (pacer.take(i / c.offered_hz, seconds)) ++taken;
        EXPECT_NEAR(taken / 10.0, c.fps, 0.2);
    }
}

TEST(FramePacer, ALoopThatSleepsUntilDueHoldsTheTarget) {
    engine::Clock clock;
    clock.set_vsync_count(0);
    clock.set_target_frame_rate(35);
    engine::FramePacer pacer;
    pacer.follow(clock, false);
    double now = 0.0, seconds = 0.0;
    int taken = 0;
    while (now < 10.0) {
        now += pacer.until_due(now) + 0.001;  // a sleep wakes a little late
        ASSERT_TRUE(pacer.take(now, seconds));
        ++taken;
        now += 0.004;  // the frame's own work
    }
    EXPECT_NEAR(taken / 10.0, 35.0, 0.2);

    // A new target counts from the next frame on.
    clock.set_target_frame_rate(20);
    pacer.follow(clock, false);
    taken = 0;
    const double until = now + 10.0;
    while (now < until) {
        now += pacer.until_due(now) + 0.001;
        if (pacer.take(now, seconds)) ++taken;
    }
    EXPECT_NEAR(taken / 10.0, 20.0, 0.3);
}

}  // namespace
