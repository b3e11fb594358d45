// The graphics quality at first start: the first frames timed, the quality they afford, and what
// each quality asks of the renderer.

#include <gtest/gtest.h>

#include <optional>

#include "src/frontend/graphics_quality.hpp"

namespace busline {
namespace {

// Frames at the start (shaders built, meshes uploaded) are slow on any machine and not counted;
// of the counted ones the middle one decides, so a hiccup or two moves nothing.
TEST(QualityProbe, TheMiddleOfTheCountedFramesChoosesTheQuality) {
    struct Case {
        double frame_ms;
        GraphicsQuality chosen;
    };
    for (const Case c : {Case{4.0, GraphicsQuality::high}, Case{14.2, GraphicsQuality::high},
                         Case{15.0, GraphicsQuality::medium}, Case{21.3, GraphicsQuality::medium},
                         Case{21.6, GraphicsQuality::low}, Case{60.0, GraphicsQuality::low}}) {
        SCOPED_TRACE(c.frame_ms);
        QualityProbe probe;
        for (int i = 0; i < QualityProbe::skipped_frames; ++i) probe.add(500.0);
        for (int i = 0; i < QualityProbe::counted_frames; ++i) {
            EXPECT_EQ(probe.result(), std::nullopt);
            probe.add(i % 7 == 0 ? 200.0 : c.frame_ms);
        }
        EXPECT_EQ(probe.result(), c.chosen);
        probe.add(1000.0);
        EXPECT_EQ(probe.result(), c.chosen) << "frames after the count change nothing";
    }
}

TEST(QualityProbe, EachQualityDrawsFewerPixelsAndLampsThanTheOneAbove) {
    const engine::DrawQuality low = draw_quality(GraphicsQuality::low), medium = draw_quality(GraphicsQuality::medium),
                              high = draw_quality(GraphicsQuality::high);
    EXPECT_EQ(high.resolution_scale, 1.0f);
    EXPECT_LT(medium.resolution_scale, high.resolution_scale);
    EXPECT_LT(low.resolution_scale, medium.resolution_scale);
    EXPECT_LE(low.lamps_per_item, 2);
    EXPECT_LT(low.lamps_per_item, medium.lamps_per_item);
    EXPECT_LT(medium.lamps_per_item, high.lamps_per_item);
    EXPECT_EQ(high.min_item_pixels, 0.0f) << "at high quality everything in view is drawn";
    EXPECT_GT(low.min_item_pixels, medium.min_item_pixels);
    EXPECT_EQ(low.detail_reach, 1.0f);
    EXPECT_LT(low.detail_reach, medium.detail_reach);
    EXPECT_LT(medium.detail_reach, high.detail_reach);
}

}  // namespace
}  // namespace busline
