// Anchored layout: panels fit every landscape screen and keep their touch targets' size.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine::PixelRect;
using engine::UiRect;

bool inside(const PixelRect& inner, const PixelRect& outer) {
    constexpr float eps = 1e-3f;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps &&
           inner.x + inner.width <= outer.x + outer.width + eps &&
           inner.y + inner.height <= outer.y + outer.height + eps;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class Layouts : public ::testing::Test {
protected:
    engine::Engine engine;

    // A driving screen: a pause panel in the middle, pedals bottom-right, steering bottom-left,
    // a pause button top-right, a caption without its own rect inside the panel.
    void SetUp() override {
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            GameObject& panel = canvas.add_child("PausePanel");
            panel.add_component<engine::Panel>();
            panel.add_component<UiRect>().place({0.5f, 0.5f}, {640, 420});
            GameObject& resume = panel.add_child("ResumeButton");
            auto& resume_rect = resume.add_component<UiRect>();
            resume_rect.place({0.5f, 1.0f}, {240, 72}, {0.5f, 1.0f});
            resume_rect.offset_min.y -= 24;
            resume_rect.offset_max.y -= 24;
            panel.add_child("Title").add_component<engine::Text>().text = "Paused";

            canvas.add_child("Brake").add_component<UiRect>().place({1, 1}, {48, 48}, {1, 1});
            canvas.add_child("Steering").add_component<UiRect>().place({0, 1}, {280, 280}, {0, 1});
            canvas.add_child("Pause").add_component<UiRect>().place({1, 0}, {48, 48}, {1, 0});
            GameObject& hud = canvas.add_child("TopBar");
            auto& bar = hud.add_component<UiRect>();
            bar.anchor_max = {1, 0};
            bar.offset_max = {0, 64};
        });
        engine.frame();
    }

    PixelRect rect(const engine::Layout& layout, const char* name) {
        const PixelRect* r = layout.rect_of(*engine.find(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? *r : PixelRect{};
    }
};

TEST_F(Layouts, PanelsFitLandscapeScreensFromFourThirdsToUltraWide) {
    const struct {
        int width, height;
    } screens[] = {{960, 720}, {1280, 720}, {1560, 720}, {1680, 720}, {2560, 1440}};
    for (auto [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const engine::Layout layout = engine::compute_layout(engine, w, h);
        const float scale = h / 720.0f;
        EXPECT_FLOAT_EQ(layout.scale, scale);
        const PixelRect screen{0, 0, float(w), float(h)};
        for (const char* name : {"Canvas/PausePanel", "Canvas/Brake", "Canvas/Steering", "Canvas/Pause",
                                 "Canvas/TopBar"})
            EXPECT_TRUE(inside(rect(layout, name), screen)) << name;

        const PixelRect panel = rect(layout, "Canvas/PausePanel");
        EXPECT_FLOAT_EQ(panel.x + panel.width / 2, w / 2.0f);
        EXPECT_FLOAT_EQ(panel.y + panel.height / 2, h / 2.0f);
        EXPECT_FLOAT_EQ(panel.width, 640 * scale);
        EXPECT_TRUE(inside(rect(layout, "Canvas/PausePanel/ResumeButton"), panel));
        EXPECT_EQ(rect(layout, "Canvas/PausePanel/Title"), panel);

        // Touch targets keep 48 reference pixels and stay apart even on the narrowest screen.
        const PixelRect brake = rect(layout, "Canvas/Brake");
        EXPECT_FLOAT_EQ(brake.width, 48 * scale);
        EXPECT_FLOAT_EQ(brake.height, 48 * scale);
        EXPECT_FLOAT_EQ(brake.x + brake.width, float(w));
        EXPECT_FLOAT_EQ(brake.y + brake.height, float(h));
        EXPECT_FALSE(overlap(brake, rect(layout, "Canvas/Steering")));
        const PixelRect bar = rect(layout, "Canvas/TopBar");
        EXPECT_FLOAT_EQ(bar.width, float(w));
        EXPECT_FLOAT_EQ(bar.height, 64 * scale);
    }
}

TEST_F(Layouts, DoubleResolutionDoublesEveryRect) {
    const engine::Layout small = engine::compute_layout(engine, 1280, 720);
    const engine::Layout large = engine::compute_layout(engine, 2560, 1440);
    ASSERT_EQ(small.entries().size(), large.entries().size());
    for (std::size_t i = 0; i < small.entries().size(); ++i) {
        const PixelRect a = small.entries()[i].rect, b = large.entries()[i].rect;
        EXPECT_FLOAT_EQ(b.x, 2 * a.x);
        EXPECT_FLOAT_EQ(b.y, 2 * a.y);
        EXPECT_FLOAT_EQ(b.width, 2 * a.width);
        EXPECT_FLOAT_EQ(b.height, 2 * a.height);
    }
}

TEST_F(Layouts, HiddenObjectsAndTheirChildrenAreNotLaidOut) {
    engine.find("Canvas/PausePanel")->set_active(false);
    const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
    EXPECT_EQ(layout.rect_of(*engine.find("Canvas/PausePanel")), nullptr);
    EXPECT_EQ(layout.rect_of(*engine.find("Canvas/PausePanel/ResumeButton")), nullptr);
    EXPECT_NE(layout.rect_of(*engine.find("Canvas/Brake")), nullptr);
}

TEST_F(Layouts, EntriesFollowHierarchyOrderAndRootsFillTheScreen) {
    const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
    std::vector<std::string> names;
    for (auto& entry : layout.entries()) names.push_back(entry.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "PausePanel", "ResumeButton", "Title", "Brake",
                                               "Steering", "Pause", "TopBar"}));
    EXPECT_EQ(rect(layout, "Canvas"), (PixelRect{0, 0, 1280, 720}));
}

TEST_F(Layouts, StretchKeepsAMarginAndCrossedOffsetsGiveAnEmptyRect) {
    auto& r = *engine.find("Canvas/PausePanel")->get_component<UiRect>();
    r.stretch(10);
    PixelRect panel = rect(engine::compute_layout(engine, 1440, 1440), "Canvas/PausePanel");
    EXPECT_EQ(panel, (PixelRect{20, 20, 1400, 1400}));
    r.offset_min = {800, 0};
    r.offset_max = {-800, 0};
    panel = rect(engine::compute_layout(engine, 1280, 720), "Canvas/PausePanel");
    EXPECT_EQ(panel.width, 0.0f);
}

}  // namespace
