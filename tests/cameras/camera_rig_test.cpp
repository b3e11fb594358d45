// The camera wiring of the gameplay scene on a small scene: the four buses as the scene holds them,
// one shown, the two camera buttons and the followers.

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/scene_view.hpp"
#include "engine/ui/widgets.hpp"
#include "src/cameras/camera_manager.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/scenes/camera_rig.hpp"
#include "src/scenes/scene_kit.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

using engine::GameObject;

// Tests compare this pointer with a material's `shader`, so they check which shader object is in
// use, not its name or settings.
const engine::Shader* see_through() { return engine::find_shader("Transparent/Diffuse"); }

// Each test calls `play` first: it builds the scene and notes the time, and `advance` then runs
// frames up to a moment counted from there. `camera` and `glass` dereference what they look up
// without a check, so a wrong path crashes the test instead of failing an expectation.
class CameraRigTest : public PropsScene {
protected:
    // The run state is reset through the class, not through an object of the scene, so a fresh
    // scene alone would not clear what an earlier test left in it.
    void SetUp() override {
        PropsScene::SetUp();
        Camera_Manager::reset_run_state();
    }

    /// The buses "BUS", "bus1", "bus2", "bus3" with their cameras, `shown` the one on the road.
    void play(const std::string& shown) {
        load([shown](engine::Engine& e) {
            auto& buses = e.create_object("Buses");
            for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
                auto& bus = buses.add_child(name);
                bus.set_tag("Player");
                bus.transform().local_position = {40, 1, -30};
                bus.add_component<ScriptedBus>();
                scenes::add_bus_cameras(bus);
                // All four buses carry the "Player" tag, so being active is what tells the shown
                // one apart. `shown` is a std::string, so this compares the text and not the
                // pointers.
                bus.set_active(name == shown);
            }
            auto& canvas = e.create_object("Canvas");
            auto& one = scenes::button(canvas, "CameraButton1", "Camera", nullptr).game_object();
            auto& two = scenes::button(canvas, "CameraButton2", "Camera", nullptr).game_object();
            scenes::add_camera_followers(e, one, two);
        });
        // Taken after the load, so time that passes while loading does not count towards
        // `advance`.
        start_time = engine.clock().time();
    }
    // `seconds` counts from `start_time`, not from the last call: advance(1.0) after advance(1.0 -
    // 1.0 / 35.0) runs one more frame of 1/35 s. The 1e-6 keeps rounding in the summed clock from
    // costing an extra frame.
    void advance(double seconds) {
        while (engine.clock().time() - start_time < seconds - 1e-6) engine.frame();
    }
    // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on with its next
    // line.
    void click(const char* name) { ASSERT_TRUE(find(name).get_component<engine::Button>()->click()); }
    engine::Camera& camera(const std::string& path) { return *engine.find(path)->get_component<engine::Camera>(); }
    // In the order chase, interior, top, so one comparison shows both which camera is on and that
    // the other two are off.
    std::vector<bool> cameras_on(const std::string& bus) {
        return {camera("Buses/" + bus + "/ChaseCamera").enabled(), camera("Buses/" + bus + "/InteriorCamera").enabled(),
                camera("Buses/" + bus + "/TopCamera").enabled()};
    }
    // The renderer's own list by reference, so the shaders read through it are those in use at
    // that moment.
    std::vector<engine::MaterialRef>& glass(const std::string& bus) {
        return engine.find("Buses/" + bus + "/Glass")->get_component<engine::Renderer>()->materials;
    }

    double start_time = 0.0;
};

TEST_F(CameraRigTest, EachBusHasChaseInteriorAndTopCamerasWithTheChaseCameraOn) {
    play("bus1");
    // Three of the four buses are inactive here, so this also needs the lookup by path to reach
    // hidden objects.
    for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
        SCOPED_TRACE(name);
        GameObject& bus = *engine.find(std::string("Buses/") + name);
        auto& list = bus.get_component<Camera_Manager>()->player_Cameras;
        const std::string path = std::string("Buses/") + name + "/";
        ASSERT_EQ(list.size(), 3u);
        // Addresses are compared: the list must hold these very cameras in this order, since the
        // buttons step through it.
        EXPECT_EQ(list[0].get(), &camera(path + "ChaseCamera"));
        EXPECT_EQ(list[1].get(), &camera(path + "InteriorCamera"));
        EXPECT_EQ(list[2].get(), &camera(path + "TopCamera"));
        EXPECT_EQ(cameras_on(name), (std::vector<bool>{true, false, false}));

        auto& chase = list[0]->game_object();
        EXPECT_EQ(chase.tag(), "MainCamera");
        EXPECT_LT(chase.transform().local_position.z, 0.0f);
        EXPECT_GT(chase.transform().local_position.y, 2.0f);
        // Cameras look along their +Z. A z above 0.9 keeps the view within about 26 degrees of
        // straight ahead, and a y of at most 0 keeps it from looking up.
        const glm::vec3 ahead = chase.transform().local_rotation * glm::vec3(0, 0, 1);
        EXPECT_GT(ahead.z, 0.9f);
        EXPECT_LE(ahead.y, 0.0f);
        EXPECT_GT(list[2]->game_object().transform().local_position.y, chase.transform().local_position.y);

        GameObject& glass_object = *bus.find_child("Glass");
        EXPECT_EQ(glass_object.tag(), "Glass");
        // No glass starts see-through, so a later change of shader comes from the camera buttons.
        for (auto& m : glass(name)) EXPECT_EQ(m->shader, engine::find_shader("Diffuse"));
    }
    // The layer that changes shader sits at a different index on each of these buses. It needs an
    // alpha below 1, or the transparent shader would still draw it solid.
    const std::size_t glass_at_bus2 = 1, glass_at_bus1 = 2;
    ASSERT_EQ(glass("bus2").size(), 2u);
    ASSERT_EQ(glass("bus1").size(), 3u);
    EXPECT_LT(glass("bus2")[glass_at_bus2]->color.a, 1.0f);
    EXPECT_LT(glass("bus1")[glass_at_bus1]->color.a, 1.0f);
    EXPECT_LE(glass("BUS").size(), 2u);
    EXPECT_LE(glass("bus3").size(), 2u);
}

TEST_F(CameraRigTest, TheCameraButtonsCycleTheShownBusAndItsGlass) {
    play("bus2");
    click("CameraButton1");  // before the switch has found the bus
    EXPECT_EQ(cameras_on("bus2"), (std::vector<bool>{true, false, false}));

    // Long enough for the switch to find the bus: at 1/35 s a frame, 0.3 s rounds up to 11 frames.
    advance(0.3);
    click("CameraButton1");
    EXPECT_EQ(cameras_on("bus2"), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(glass("bus2")[1]->shader, see_through());
    EXPECT_NE(glass("bus2")[0]->shader, see_through());
    // The other button continues the same cycle: button 1 went from chase to interior, button 2
    // goes on to top, and button 1 wraps round to chase. The glass is see-through in the interior
    // view only.
    click("CameraButton2");
    EXPECT_EQ(cameras_on("bus2"), (std::vector<bool>{false, false, true}));
    EXPECT_NE(glass("bus2")[1]->shader, see_through());
    click("CameraButton1");
    EXPECT_EQ(cameras_on("bus2"), (std::vector<bool>{true, false, false}));
    // The hidden buses are not touched.
    EXPECT_EQ(cameras_on("bus1"), (std::vector<bool>{true, false, false}));
    EXPECT_NE(glass("bus1")[2]->shader, see_through());
}

TEST_F(CameraRigTest, OnBus1TheThirdGlassLayerTurnsSeeThrough) {
    play("bus1");
    advance(0.3);
    click("CameraButton2");
    EXPECT_EQ(glass("bus1")[2]->shader, see_through());
    // Index 1 is the layer that changes on bus2; here it must stay as it was.
    EXPECT_NE(glass("bus1")[1]->shader, see_through());
}

TEST_F(CameraRigTest, TheMinimapAndTheGroundFollowerTakeOverTheShownBus) {
    play("bus3");
    auto& corner = camera("MinimapCamera/MinimapLens");
    // Offset and size add up to 0.98 both ways (0.75 + 0.23 and 0.7 + 0.28), which leaves a margin
    // of 0.02 of the screen.
    EXPECT_FLOAT_EQ(corner.rect.x, 0.75f);
    EXPECT_FLOAT_EQ(corner.rect.y, 0.7f);
    EXPECT_FLOAT_EQ(corner.rect.width, 0.23f);
    EXPECT_FLOAT_EQ(corner.rect.height, 0.28f);
    EXPECT_FLOAT_EQ(corner.depth, 1.0f);
    EXPECT_NE(find("MinimapCamera").tag(), "MainCamera");

    // One frame short of a second the followers have not found the bus, so both still stand where
    // the scene put them.
    advance(1.0 - 1.0 / 35.0);
    EXPECT_EQ(find("MinimapCamera").transform().position(), glm::vec3(0, 60, 0));
    EXPECT_EQ(find("GroundFollower").transform().position(), glm::vec3(0, 0, 0));
    advance(1.0);
    // The bus stands at (40, 1, -30): its x and z are taken over, while the map keeps its own
    // height of 60.
    EXPECT_EQ(find("MinimapCamera").transform().position(), glm::vec3(40, 60, -30));
    EXPECT_NEAR(find("MinimapCamera").transform().forward().y, -1.0f, 1e-5f);
    engine.frame();  // the ground follower moves in the update after its find
    EXPECT_EQ(find("GroundFollower").transform().position(), glm::vec3(40, 0, -30));
}

// The minimap shows a turn 100 m before the bus reaches it, and more of the road ahead than
// behind: the bus stands in its lower part.
TEST_F(CameraRigTest, TheMinimapShowsTheRoadAHundredMetresAheadWithTheBusLowOnIt) {
    play("bus3");
    advance(2.0);
    auto& lens = camera("MinimapCamera/MinimapLens");
    const engine::Transform& bus = find("Buses/bus3").transform();
    // Projects a point `ahead` metres along the bus's heading to -1..1 on the map. The aspect of 1
    // does not affect the checks: it scales x only, and these points lie on the centre line where
    // x is 0.
    auto on_map = [&](float ahead) {
        const glm::mat4 projection = glm::perspective(glm::radians(lens.field_of_view), 1.0f, lens.near_plane, lens.far_plane);
        const glm::vec4 clip = projection * lens.view_matrix() * glm::vec4(bus.position() + bus.forward() * ahead, 1.0f);
        return glm::vec2(clip) / clip.w;
    };
    for (float ahead : {100.0f, 105.0f, -20.0f}) {
        SCOPED_TRACE(ahead);
        EXPECT_LT(std::abs(on_map(ahead).y), 1.0f);
        EXPECT_NEAR(on_map(ahead).x, 0.0f, 1e-3f);
    }
    // At -0.3 the bus is 0.7 up from the bottom edge of a map 2 high, so it must stand in the
    // lowest 35 %.
    EXPECT_LT(on_map(0.0f).y, -0.3f);
}

TEST_F(CameraRigTest, ACameraButtonWithoutAButtonIsASceneDataFault) {
    engine::Engine e;
    auto& plain = e.create_object("CameraButton1");
    // The second button is complete, so the missing Button on `plain` is what has to cause the
    // throw.
    auto& two = scenes::button(e.create_object("Canvas"), "CameraButton2", "Camera", nullptr).game_object();
    EXPECT_THROW(scenes::add_camera_followers(e, plain, two), scenes::SceneDataError);
}

}  // namespace
}  // namespace busline
