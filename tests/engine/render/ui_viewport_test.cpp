// A camera drawn inside a widget follows the widget's place, and draws nothing when it is off screen.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/render/ui_viewport.hpp"
#include "tests/engine/recorder.hpp"

namespace {

TEST(UiViewports, TheCameraTakesItsWidgetsRectAndNothingWhileTheWidgetIsOffScreen) {
    engine::Engine engine;
    engine_test::load_single_scene(engine, [](engine::Engine& e) {
        auto& camera = e.create_object("Minimap").add_component<engine::Camera>();
        auto& frame = e.create_object("Canvas").add_child("Frame");
        frame.add_component<engine::UiRect>().pin({1, 0}, {200, 200}, {24, 24});
        frame.add_component<engine::UiViewport>().camera = camera;
    });
    engine.frame();
    auto& camera = *engine.find("Minimap")->get_component<engine::Camera>();

    // Top right of a 1440 x 720 screen with a 60-pixel notch on the right; view rects count
    // from the bottom-left corner.
    engine::fit_viewports(engine, engine::compute_layout(engine, 1440, 720, {0, 0, 60, 0}));
    EXPECT_FLOAT_EQ(camera.rect.x, (1440 - 60 - 24 - 200) / 1440.0f);
    EXPECT_FLOAT_EQ(camera.rect.y, (720 - 24 - 200) / 720.0f);
    EXPECT_FLOAT_EQ(camera.rect.width, 200 / 1440.0f);
    EXPECT_FLOAT_EQ(camera.rect.height, 200 / 720.0f);

    engine.find("Canvas")->set_active(false);
    engine::fit_viewports(engine, engine::compute_layout(engine, 1440, 720));
    EXPECT_EQ(camera.rect.width, 0.0f);
    EXPECT_EQ(camera.rect.height, 0.0f);
}

}  // namespace
