// The bus's camera list and the see-through glass, switched through the real frame loop.

#include <string>
#include <vector>

#include "engine/render/scene_view.hpp"
#include "src/cameras/camera_manager.hpp"
#include "src/platform/scripted_bus.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

using engine::GameObject;

// Builds a bus with a chosen number of cameras and glass layers, runs real frames until its
// main-camera lookup is over, then calls switch_camera() and checks which cameras are on and which
// glass materials use the see-through shader. A test starts from bus(), which loads a scene, notes
// its start time and returns the manager, or loads its own scene around build_bus() and sets
// start_time itself. enabled() and see_through_layers() then read the result back from the scene.
// The switch counter camera_NO is static and outlives a scene, so the run state is reset before
// each test.
const engine::Shader* see_through() { return engine::find_shader("Transparent/Diffuse"); }
const engine::Shader* opaque() { return engine::find_shader("Diffuse"); }

class CameraManagerTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        Camera_Manager::reset_run_state();
    }

    /// A bus named `name` with `cameras` cameras (entry 0 the main camera, on) and a glass of
    /// `layers` opaque materials; past the main-camera lookup when `settled`.
    Camera_Manager& bus(const std::string& name, int cameras, int layers, bool settled = true) {
        load([&](engine::Engine& e) { build_bus(e, name, cameras, layers); });
        // Taken again on every load, so a second bus() call in one test counts its 0.3 s from the
        // new scene.
        start_time = engine.clock().time();
        // At 0.3 s the manager puts the camera tagged MainCamera into entry 0. Here that is
        // Camera0 itself, so the list stays as it was built.
        if (settled) advance(0.3);
        return manager();
    }
    static void build_bus(engine::Engine& e, const std::string& name, int cameras, int layers) {
        auto& bus = e.create_object(name);
        bus.set_tag("Player");
        bus.add_component<ScriptedBus>();
        auto& list = bus.add_component<Camera_Manager>().player_Cameras;
        for (int i = 0; i < cameras; ++i) {
            auto& object = bus.add_child("Camera" + std::to_string(i));
            if (i == 0) object.set_tag("MainCamera");
            auto& camera = object.add_component<engine::Camera>();
            camera.set_enabled(i == 0);
            list.push_back(camera);
        }
        auto& glass = bus.add_child("Glass");
        glass.set_tag("Glass");
        auto& renderer = glass.add_component<engine::Renderer>();
        for (int i = 0; i < layers; ++i)
            renderer.materials.push_back(engine::make_material("Layer" + std::to_string(i)));
    }
    Camera_Manager& manager() { return *engine.find_with_tag("Player")->get_component<Camera_Manager>(); }
    // Looked up by tag on each call, so it follows a reload. The test with a hidden glass relies
    // on the lookup passing over inactive objects.
    engine::Renderer& glass() { return *engine.find_with_tag("Glass")->get_component<engine::Renderer>(); }
    /// Runs frames until `seconds` of game time have passed since the scene start.
    void advance(double seconds) {
        while (engine.clock().time() - start_time < seconds - 1e-6) engine.frame();
    }
    /// The entries whose camera is on.
    std::vector<int> enabled() {
        std::vector<int> on;
        auto& list = manager().player_Cameras;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->enabled()) on.push_back(static_cast<int>(i));
        return on;
    }
    // One flag for each glass material in list order, by shader: {false, true} means that just the
    // second layer is see-through.
    std::vector<bool> see_through_layers() {
        std::vector<bool> layers;
        for (auto& m : glass().materials) layers.push_back(m->shader == see_through());
        return layers;
    }

    // Clock reading at the last scene load. advance() counts from here and not from the current
    // frame, so repeating advance(0.3) in the same scene runs no further frame.
    double start_time = 0.0;
};

TEST_F(CameraManagerTest, ThreeCamerasAreSwitchedOneTwoZeroInTurn) {
    auto& cameras = bus("bus3", 3, 2);
    EXPECT_EQ(enabled(), std::vector<int>{0});
    // Seven switches are two full rounds and one more, so the wrap from entry 2 to entry 0 is
    // crossed twice.
    for (int expected : {1, 2, 0, 1, 2, 0, 1}) {
        cameras.switch_camera();
        EXPECT_EQ(enabled(), std::vector<int>{expected});
        // The counter runs one ahead of the entry just switched on: 2 after entry 1, 3 after entry
        // 2, and back to 1 after entry 0.
        EXPECT_EQ(Camera_Manager::camera_NO, expected + 1);
    }
}

TEST_F(CameraManagerTest, TwoCamerasAreSwitchedOneThenZero) {
    auto& cameras = bus("bus3", 2, 2);
    for (int expected : {1, 0, 1, 0}) {
        cameras.switch_camera();
        EXPECT_EQ(enabled(), std::vector<int>{expected});
    }
}

TEST_F(CameraManagerTest, OneCameraIsAlwaysEntryZeroAndTheGlassStaysOpaque) {
    // With two cameras this bus name does turn its second layer see-through, so the opaque glass
    // below is down to the camera count.
    auto& cameras = bus("bus2", 1, 2);
    for (int i = 0; i < 3; ++i) {
        cameras.switch_camera();
        EXPECT_EQ(enabled(), std::vector<int>{0});
        EXPECT_EQ(Camera_Manager::camera_NO, 1);
        EXPECT_EQ(see_through_layers(), (std::vector<bool>{false, false}));
    }
}

// The flags are compared as a whole vector, so while_second_camera needs exactly `layers` entries.
struct GlassLayout {
    const char* bus;
    int layers;
    std::vector<bool> while_second_camera;
};
// GoogleTest finds this through argument-dependent lookup and prints the bus name for a parameter
// instead of its raw bytes.
void PrintTo(const GlassLayout& g, std::ostream* out) { *out << g.bus; }

// The fixture is already a test class, so just the parameter interface is added to it;
// TestWithParam would bring in a second test base.
class GlassLayer : public CameraManagerTest, public ::testing::WithParamInterface<GlassLayout> {};

TEST_P(GlassLayer, FirstSwitchSeeThroughSecondOpaqueAgain) {
    auto& cameras = bus(GetParam().bus, 2, GetParam().layers);
    cameras.switch_camera();
    EXPECT_EQ(enabled(), std::vector<int>{1});
    EXPECT_EQ(see_through_layers(), GetParam().while_second_camera);
    cameras.switch_camera();
    EXPECT_EQ(enabled(), std::vector<int>{0});
    EXPECT_EQ(see_through_layers(), std::vector<bool>(static_cast<std::size_t>(GetParam().layers), false));
}

TEST_P(GlassLayer, WithThreeCamerasSeeThroughExactlyWhileEntryOneIsOn) {
    auto& cameras = bus(GetParam().bus, 3, GetParam().layers);
    const std::vector<bool> none(static_cast<std::size_t>(GetParam().layers), false);
    // Two rounds: the entries come on as 1, 2, 0, 1, 2, 0, so see-through glass is expected after
    // switches 1 and 4 and opaque glass after the others.
    for (int i = 0; i < 6; ++i) {
        cameras.switch_camera();
        EXPECT_EQ(see_through_layers(), enabled() == std::vector<int>{1} ? GetParam().while_second_camera : none)
            << "switch " << i + 1;
    }
}

// The layer that changes depends on the bus name: the second on bus2, the third on bus1. The
// lambda names each test instance after its bus.
INSTANTIATE_TEST_SUITE_P(Buses, GlassLayer,
                         ::testing::Values(GlassLayout{"bus2", 2, {false, true}},
                                           GlassLayout{"bus1", 3, {false, false, true}}),
                         [](const auto& info) { return std::string(info.param.bus); });

TEST_F(CameraManagerTest, OtherBusesKeepTheirGlassAsItIs) {
    for (const char* name : {"bus3", "BUS"}) {
        SCOPED_TRACE(name);
        auto& cameras = bus(name, 2, 3);
        // One layer starts see-through, so a switch that made the glass opaque would be noticed as
        // well as one that made it see-through.
        glass().materials[1]->shader = see_through();
        // Holds the material references: comparing them finds a replaced material, while the
        // shader check finds one changed in place.
        const auto before = glass().materials;
        for (int i = 0; i < 3; ++i) {
            cameras.switch_camera();
            EXPECT_EQ(glass().materials, before);
            EXPECT_EQ(see_through_layers(), (std::vector<bool>{false, true, false}));
        }
    }
}

TEST_F(CameraManagerTest, TheGlassIsTheFirstActiveOneAndItsMaterialStaysItsOwn) {
    auto shared = engine::make_material("SharedGlass");
    shared->color = {0.5f, 0.7f, 0.8f, 0.4f};
    load([&](engine::Engine& e) {
        // Created ahead of the bus, so a search that ignored the active state would meet this
        // glass first.
        auto& hidden = e.create_object("HiddenGlass");
        hidden.set_tag("Glass");
        hidden.add_component<engine::Renderer>().materials = {engine::make_material("A"), shared};
        hidden.set_active(false);
        build_bus(e, "bus2", 2, 0);
        e.find("bus2/Glass")->get_component<engine::Renderer>()->materials = {engine::make_material("Frame"), shared};
        e.create_object("Shelter").add_component<engine::Renderer>().materials = {shared};
    });
    start_time = engine.clock().time();
    advance(0.3);
    // A reference to the live list, so a material that the switch puts in place of the shared one
    // is seen through it.
    auto& layers = glass().materials;

    manager().switch_camera();
    EXPECT_EQ(layers[1]->shader, see_through());
    EXPECT_EQ(layers[1]->color, shared->color);
    // The same material on other renderers, the hidden bus's glass included, keeps its look.
    EXPECT_EQ(shared->shader, opaque());
    EXPECT_EQ(engine.find("HiddenGlass")->get_component<engine::Renderer>()->materials[1], shared);
    manager().switch_camera();
    EXPECT_EQ(layers[1]->shader, opaque());
}

TEST_F(CameraManagerTest, EveryStartSetsTheNextSwitchBackToEntryOne) {
    // Stands for a count left by an earlier run; the start has to overwrite it.
    Camera_Manager::camera_NO = 7;
    auto& first = bus("bus3", 3, 2, false);
    EXPECT_EQ(Camera_Manager::camera_NO, 1);
    advance(0.3);
    first.switch_camera();
    first.switch_camera();
    EXPECT_EQ(Camera_Manager::camera_NO, 3);

    auto& next = bus("bus3", 3, 2, false);  // a new gameplay scene
    EXPECT_EQ(Camera_Manager::camera_NO, 1);
    // With the counter still at 3 this switch would turn on entry 0 instead of entry 1.
    next.switch_camera();
    EXPECT_EQ(enabled(), std::vector<int>{1});
}

TEST_F(CameraManagerTest, EntryZeroBecomesTheMainCameraThreeTenthsAfterStart) {
    engine::Camera* scene_camera = nullptr;
    load([&](engine::Engine& e) {
        auto& stale = e.create_object("HiddenMainCamera");
        stale.set_tag("MainCamera");
        stale.add_component<engine::Camera>();
        stale.set_active(false);
        build_bus(e, "bus3", 3, 2);
        auto& bus = *e.find("bus3");
        // Without its tag, entry 0 can no longer be the result of the lookup, which has to find
        // ChaseCamera and skip the hidden object created first.
        bus.find_child("Camera0")->set_tag("Untagged");
        auto& chase = bus.add_child("ChaseCamera");
        chase.set_tag("MainCamera");
        chase.add_component<engine::Camera>();
        scene_camera = bus.find_child("Camera0")->get_component<engine::Camera>();
    });
    start_time = engine.clock().time();
    auto* main = engine.find("bus3/ChaseCamera")->get_component<engine::Camera>();

    // Stops 1/35 s early, at about 0.271 s, when entry 0 must still be the camera the scene was
    // built with.
    advance(0.3 - 1.0 / 35.0);
    EXPECT_EQ(manager().player_Cameras[0].get(), scene_camera);
    advance(0.3);
    EXPECT_EQ(manager().player_Cameras[0].get(), main);

    manager().switch_camera();
    EXPECT_FALSE(main->enabled());
    EXPECT_TRUE(scene_camera->enabled());  // no longer in the list: left as it was
}

}  // namespace
}  // namespace busline
