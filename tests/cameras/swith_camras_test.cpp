// The camera switch in the scene: it finds the bus 0.3 s after start and only then forwards presses.

#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/cameras/camera_manager.hpp"
#include "src/cameras/swith_camras.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/scenes/camera_rig.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

// Runs the camera switch against a hidden and a shown bus and checks that its calls reach the
// shown one, and not before it has been found. SetUp loads the scene and notes its start, from
// which advance() counts the 0.3 s until current_car is set. Before that, switch_Camera() and
// AgainTrue() leave the buses alone; afterwards they act on the camera manager and the rigid body
// of the found bus.
class SwithCamrasTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        Camera_Manager::reset_run_state();
        load([](engine::Engine& e) {
            // A hidden bus first, as the gameplay scene holds every bus and shows one.
            auto& buses = e.create_object("Buses");
            for (const char* name : {"bus1", "bus2"}) {
                auto& bus = buses.add_child(name);
                bus.set_tag("Player");
                bus.add_component<ScriptedBus>();
                // Kinematic from the start, so that AgainTrue() clearing the flag can be seen.
                bus.add_component<engine::Rigidbody>().is_kinematic = true;
                scenes::add_bus_cameras(bus);
                // The std::string makes this a comparison of text; two plain C strings would be
                // compared by address.
                bus.set_active(name == std::string("bus2"));
            }
            e.create_object("CameraSwitch").add_component<SwithCamras>();
        });
        start_time = engine.clock().time();
    }
    SwithCamras& switcher() { return *find("CameraSwitch").get_component<SwithCamras>(); }
    engine::GameObject& shown_bus() { return *engine.find("Buses/bus2"); }
    std::vector<bool> cameras_on() {
        std::vector<bool> on;
        for (auto& camera : shown_bus().get_component<Camera_Manager>()->player_Cameras)
            on.push_back(camera->enabled());
        return on;
    }
    void advance(double seconds) {
        while (engine.clock().time() - start_time < seconds - 1e-6) engine.frame();
    }

    double start_time = 0.0;
};

TEST_F(SwithCamrasTest, APressBeforeTheBusIsFoundChangesNothing) {
    EXPECT_TRUE(switcher().respunbool);
    switcher().switch_Camera();
    // The press above came before any frame of this test; the next one comes 1/35 s before the
    // find, with current_car still empty.
    advance(0.3 - 1.0 / 35.0);
    EXPECT_FALSE(switcher().current_car);
    switcher().switch_Camera();
    EXPECT_EQ(cameras_on(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Camera_Manager::camera_NO, 1);

    advance(0.3);
    EXPECT_EQ(switcher().current_car.get(), &shown_bus());
    switcher().switch_Camera();
    EXPECT_EQ(cameras_on(), (std::vector<bool>{false, true, false}));
}

TEST_F(SwithCamrasTest, AgainTrueHandsTheFoundBusBackToPhysics) {
    auto& body = *shown_bus().get_component<engine::Rigidbody>();
    switcher().AgainTrue();  // nothing found yet
    EXPECT_TRUE(body.is_kinematic);
    advance(0.3);
    switcher().AgainTrue();
    EXPECT_FALSE(body.is_kinematic);
    // The hidden bus has the same tag and body, so its unchanged flag shows that just the found
    // bus was released.
    EXPECT_TRUE(engine.find("Buses/bus1")->get_component<engine::Rigidbody>()->is_kinematic);
}

TEST_F(SwithCamrasTest, TrueboolRaisesTheUnreadFlag) {
    // The flag starts out true, so it is cleared first; otherwise the check would pass even if
    // truebool() did nothing.
    switcher().respunbool = false;
    switcher().truebool();
    EXPECT_TRUE(switcher().respunbool);
}

}  // namespace
}  // namespace busline
