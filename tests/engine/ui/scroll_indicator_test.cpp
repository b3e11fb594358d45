// The scroll indicator of a grid whose rows do not all fit: a slim track along its right edge
// with a thumb as long as the share of the rows in view, standing where they stand; none on a
// grid that fits.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_painter.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/engine/ui/card_grid.hpp"

namespace {

class ScrollIndicator : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Font font;

    // The card grid (card_grid.hpp): three of its six rows fit.
    void SetUp() override {
        engine_test::load_single_scene(engine,
                                       [](engine::Engine& e) { engine_test::add_card_grid(e.create_object("Canvas")); });
        engine.frame();
    }
    engine::UiGrid& grid() { return *engine.find("Canvas/Grid")->get_component<engine::UiGrid>(); }
    /// The quads drawn along the grid's right edge, past its cards: the track, then the thumb.
    std::vector<engine::UiQuad> indicator() {
        std::vector<engine::UiQuad> out;
        for (const auto& q : engine::paint_ui(engine, engine::compute_layout(engine, 1280, 720), font).quads)
            if (q.min.x >= 690.0f) out.push_back(q);
        return out;
    }
};

TEST_F(ScrollIndicator, ItsThumbShowsTheShareAndThePlaceOfTheRowsInView) {
    struct Case {
        const char* what;
        float scroll;
        float thumb_top;
    };
    // The track runs 8 px in from the grid's top and bottom: 184 px; the thumb is half of it.
    const Case cases[] = {
        {"at the start", 0.0f, 108.0f},
        {"a row on", 1.0f / 3, 108.0f + 92.0f / 3},
        {"at the end", 1.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid().scroll = c.scroll;
        const auto quads = indicator();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].min.y, 108.0f);
        EXPECT_FLOAT_EQ(quads[0].max.y, 292.0f);
        EXPECT_LE(quads[0].max.x, 700.0f) << "inside the grid";
        EXPECT_NEAR(quads[1].min.y, c.thumb_top, 1e-3f);
        EXPECT_NEAR(quads[1].max.y - quads[1].min.y, 92.0f, 1e-3f);
    }
}

TEST_F(ScrollIndicator, AGridThatFitsHasNone) {
    engine.find("Canvas/Grid")->get_component<engine::UiRect>()->offset_max = {700, 500};
    EXPECT_TRUE(indicator().empty());
}

}  // namespace
