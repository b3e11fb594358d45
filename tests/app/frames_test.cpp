// The screenshot path plays whole frames, counted as the scenario runner counts its waits.

#include <gtest/gtest.h>

#include "apps/game.hpp"

namespace {

TEST(ScreenshotFrames, WholeFramesAsTheRunnersWaitsCountThem) {
    struct Case {
        double seconds;
        int frames;
    };
    for (const Case& c : {Case{0.0, 0}, Case{0.01, 1}, Case{1.0 / 35.0, 1}, Case{1.0, 35}, Case{2.0, 70},
                          Case{2.01, 71}, Case{3600.0, 126000}}) {
        EXPECT_EQ(busline::app::frames_in(c.seconds), c.frames) << c.seconds << " s";
    }
}

}  // namespace
