// The drawing model: shared materials, shaders and textures by name, the camera's viewport
// mapping, and the overlay made anew each frame.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"

namespace {

TEST(Materials, ASharedMaterialChangesEveryRendererThatHoldsIt) {
    engine::Engine engine;
    auto road = engine::make_material("Road");
    auto& a = engine.create_object("A").add_component<engine::Renderer>();
    auto& b = engine.create_object("B").add_component<engine::Renderer>();
    a.materials = {road};
    b.materials = {engine::make_material("Kerb"), road};
    // Changed only after both lists are filled, so the checks would fail if a renderer held a
    // copy.
    road->color = {0.4f, 0.4f, 0.4f, 1.0f};
    road->main_texture = engine::texture("forest road");
    EXPECT_EQ(b.materials[1]->color, a.material()->color);
    EXPECT_EQ(b.materials[1]->main_texture, engine::texture("forest road"));
    // The first entry is what material() is expected to give: road for a, but Kerb for b.
    EXPECT_NE(b.material(), a.material());
}

TEST(Materials, ShadersAndTexturesByName) {
    // ASSERT stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(engine::find_shader("Diffuse"), nullptr);
    EXPECT_FALSE(engine::find_shader("Diffuse")->see_through);
    EXPECT_TRUE(engine::find_shader("Transparent/Diffuse")->see_through);
    // Lookup is case-sensitive, and a name that isn't found gives null.
    EXPECT_EQ(engine::find_shader("diffuse"), nullptr);
    EXPECT_EQ(engine::texture("snow"), engine::texture("snow"));
    EXPECT_NE(engine::texture("snow"), engine::texture("grass"));
    EXPECT_EQ(engine::make_material("m")->shader, engine::find_shader("Diffuse"));
}

TEST(CameraView, ViewportPointsMapOntoTheWorld) {
    engine::Engine engine;
    auto& object = engine.create_object("Camera");
    object.transform().local_position = {0, 10, 0};
    // Turned to look straight down, its top towards +Z.
    object.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto& camera = object.add_component<engine::Camera>();
    // With a vertical angle of 90 degrees, the view at distance 10 reaches 10 * tan(45°) = 10 up
    // and down; the aspect of 2 makes that 20 to each side.
    camera.field_of_view = 90.0f;
    camera.aspect = 2.0f;
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); };
    // Viewport x and y run from 0 to 1, and z is the distance ahead of the camera. From height 10
    // looking down, the centre at distance 10 is the world origin.
    EXPECT_TRUE(near(camera.viewport_to_world_point({0.5f, 0.5f, 10.0f}), {0, 0, 0}));
    EXPECT_TRUE(near(camera.viewport_to_world_point({1.0f, 0.5f, 10.0f}), {20, 0, 0}));
    EXPECT_TRUE(near(camera.viewport_to_world_point({0.5f, 1.0f, 10.0f}), {0, 0, 10}));
    // The view matrix puts that centre straight ahead, down GL's -Z.
    const glm::vec4 ahead = camera.view_matrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_TRUE(near(glm::vec3(ahead), {0, 0, -10}));
}

/// Draws one box with the frame number.
class Counter : public engine::Component {
public:
    void on_gui() override {
        // The box's text records which frame drew it, which the test below reads back.
        engine().overlay().box({15, 15, 100, 25}, std::to_string(engine().clock().frame_count()));
    }
};

TEST(OverlayPass, BoxesAreDrawnAnewEachFrame) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"S", [](engine::Engine& e) { e.create_object("C").add_component<Counter>(); }}});
    // Loads the scene at once, so the Counter is there before the first of the three frames.
    engine.scenes().load_now(0);
    engine.run_frames(3);
    // One box after three frames shows the earlier ones were dropped; if they piled up there would
    // be three. ASSERT also guards the [0] reads below.
    ASSERT_EQ(engine.overlay().boxes().size(), 1u);
    EXPECT_EQ(engine.overlay().boxes()[0].text, "3");
    EXPECT_EQ(engine.overlay().boxes()[0].rect, (engine::PixelRect{15, 15, 100, 25}));
    // An inactive object draws nothing, yet the next frame must still clear the box left from the
    // last one.
    engine.find("C")->set_active(false);
    engine.frame();
    EXPECT_TRUE(engine.overlay().boxes().empty());
}

}  // namespace
