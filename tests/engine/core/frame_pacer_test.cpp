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

}  // namespace
