// The physics-driven bus on a flat ground: pedals, the governor, the three steering sources,
// freezing and release, and the engine sounds.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/bus_rig.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

// Drives a single bus on flat ground with no gameplay around it. A test sets the pedals or
// steering in the bus's input, which stay as set until changed, lets frames pass, and then reads
// speed, position, steering or playing sounds. The steering mode is held in static VehicleSettings
// shared by all tests, so it is set to buttons both before and after each one. The bus belongs to
// the engine, and the fixture only keeps a pointer to it once the scene is loaded.
class PhysicsBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        VehicleSettings::useSteeringWheel = false;
        VehicleSettings::useAccelerometerForSteering = false;
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            // With a height of 2 around y = -1, the top of the ground lies at y = 0. It reaches
            // 2000 units in each direction.
            ground.center = {0.0f, -1.0f, 0.0f};
            ground.size = {4000.0f, 2.0f, 4000.0f};
            auto& bus = e.create_object("Bus");
            scenes::add_bus_body(bus);
        });
        bus = engine.find("Bus")->get_component<PhysicsBus>();
        // Without this wait, tests that compare positions would also measure the drop onto the
        // suspension.
        run_for(1.5);  // settles on its suspension
    }
    void TearDown() override {
        VehicleSettings::useSteeringWheel = false;
        VehicleSettings::useAccelerometerForSteering = false;
    }
    // Runs until the engine's clock has moved on by this much, so the clock must not be stopped.
    // The small margin keeps rounding from adding a frame.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }
    glm::vec3 position() { return bus->transform().position(); }
    engine::Rigidbody& body() { return *bus->game_object().get_component<engine::Rigidbody>(); }

    engine::Engine engine;
    PhysicsBus* bus = nullptr;
};

TEST_F(PhysicsBusTest, StandsStillOnItsWheelsAndReportsItsSpeedFromTheVelocity) {
    const glm::vec3 rest = position();
    EXPECT_GT(rest.y, -0.05f);
    EXPECT_LT(rest.y, 0.4f);
    run_for(2.0);
    EXPECT_TRUE(test_support::near(position(), rest, 0.02f));
    EXPECT_LT(bus->speed_kmh(), 0.5f);

    bus->input().throttle = 1.0f;
    run_for(3.0);
    // The factor 3.6 turns metres per second into km/h: 10 m/s is 36 km/h.
    EXPECT_NEAR(bus->speed_kmh(), glm::length(body().velocity) * 3.6f, 1e-3f);
    EXPECT_GT(bus->speed_kmh(), 20.0f);
    EXPECT_GT(position().z, rest.z + 10.0f);
    // With nothing steering, the bus must drive straight along +Z.
    EXPECT_NEAR(position().x, rest.x, 0.5f);
}

TEST_F(PhysicsBusTest, TheGovernorHoldsTheTopSpeedNear110AndTheBrakesStopTheBus) {
    bus->input().throttle = 1.0f;
    // Even at 111 km/h, about 30.8 m/s, a minute covers 1850 m, so the bus is still on the ground
    // when its top speed is read.
    run_for(60.0);
    EXPECT_GT(bus->speed_kmh(), 100.0f);
    EXPECT_LE(bus->speed_kmh(), 111.0f);

    bus->input().throttle = 0.0f;
    bus->input().brake = 1.0f;
    run_for(15.0);
    EXPECT_LT(bus->speed_kmh(), 0.5f);
}

TEST_F(PhysicsBusTest, ReverseDrivesBackwardsAndSlowly) {
    const glm::vec3 start = position();
    bus->input().reverse = true;
    bus->input().throttle = 1.0f;
    run_for(20.0);
    // The speed has no sign, so only the position can show that the bus went backwards.
    EXPECT_LT(position().z, start.z - 10.0f);
    EXPECT_LE(bus->speed_kmh(), 21.0f);
}

// Each source steers only when the settings choose it; positive is to the right (+X).
TEST_F(PhysicsBusTest, TheSettingsChooseWhichSourceSteers) {
    struct Case {
        const char* name;
        bool wheel, tilt;
        DriverInput input;
        bool steers;
    };
    DriverInput wheel_right;
    wheel_right.wheel = 1.0f;
    DriverInput tilt_right;
    tilt_right.tilt = 1.0f;
    DriverInput button_right;
    button_right.steer_right = true;
    const Case cases[] = {{"wheel", true, false, wheel_right, true},
                          {"tilt", false, true, tilt_right, true},
                          {"buttons", false, false, button_right, true},
                          {"wheel ignored in button mode", false, false, wheel_right, false},
                          {"buttons ignored in tilt mode", false, true, button_right, false}};
    // The cases share one bus. It is put back at the start facing +Z without velocity, and keeps
    // its height so that it need not settle on its suspension again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus->game_object().transform().set_position({0.0f, position().y, 0.0f});
        bus->game_object().transform().local_rotation = glm::quat(1, 0, 0, 0);
        body().velocity = glm::vec3(0.0f);
        VehicleSettings::useSteeringWheel = c.wheel;
        VehicleSettings::useAccelerometerForSteering = c.tilt;
        bus->input() = c.input;
        // Set after the whole input has been replaced, which would otherwise clear it. The bus has
        // to roll, since turned wheels alone move it nowhere.
        bus->input().throttle = 0.6f;
        run_for(4.0);
        if (c.steers) {
            EXPECT_GT(position().x, 2.0f);
        } else {
            EXPECT_NEAR(position().x, 0.0f, 0.5f);
        }
        bus->input() = {};
        // Brings the bus to rest and gives the steering time to return before the next case.
        bus->input().brake = 1.0f;
        run_for(6.0);
    }
}

TEST_F(PhysicsBusTest, SteeringButtonsTurnTheWheelsGraduallyAndLetThemComeBack) {
    bus->input().steer_left = true;
    engine.run_frames(2);
    EXPECT_LT(bus->steering(), 0.0f);
    // Two frames may turn the wheels only part of the way; a button that went straight to full
    // lock at -1 would fail here.
    EXPECT_GT(bus->steering(), -0.5f);
    run_for(1.0);
    EXPECT_FLOAT_EQ(bus->steering(), -1.0f);
    bus->input().steer_left = false;
    run_for(1.0);
    EXPECT_FLOAT_EQ(bus->steering(), 0.0f);
}

TEST_F(PhysicsBusTest, AFrozenBusHoldsExactlyAndIsReleasedWithoutAJump) {
    bus->input().throttle = 1.0f;
    run_for(5.0);
    body().is_kinematic = true;
    body().velocity = glm::vec3(0.0f);
    // The held position is taken after one frozen frame, so the exact comparison later covers only
    // time spent frozen.
    engine.run_frames(1);
    const glm::vec3 held = position();
    const glm::quat turned = bus->transform().rotation();
    run_for(3.0);  // the accelerator is still down
    EXPECT_EQ(position(), held);
    EXPECT_EQ(bus->speed_kmh(), 0.0f);

    // The accelerator is let go before the release, so any movement afterwards comes from the
    // release itself and not from driving.
    bus->input().throttle = 0.0f;
    body().is_kinematic = false;
    engine.run_frames(1);
    EXPECT_TRUE(test_support::near(position(), held, 0.02f));
    EXPECT_TRUE(test_support::near(bus->transform().rotation(), turned, 1e-4f));
    EXPECT_LT(bus->speed_kmh(), 1.0f);
    run_for(1.0);
    EXPECT_TRUE(test_support::near(position(), held, 0.1f));
}

TEST_F(PhysicsBusTest, AHeldSpeedCarriesTheBusAlongItsHeadingAndLastsThroughAFreeze) {
    bus->hold_speed_kmh(40.0f);
    run_for(1.0);
    EXPECT_NEAR(bus->speed_kmh(), 40.0f, 0.05f);
    body().is_kinematic = true;
    run_for(1.0);
    // A frozen bus reports no speed, yet the held 40 km/h is not forgotten: it is back two frames
    // after the release, with no second call.
    EXPECT_EQ(bus->speed_kmh(), 0.0f);
    body().is_kinematic = false;
    engine.run_frames(2);
    EXPECT_NEAR(bus->speed_kmh(), 40.0f, 0.05f);
}

TEST_F(PhysicsBusTest, SilencedEngineSoundsComeBackWhenTheDriverPressesTheAccelerator) {
    EXPECT_EQ(bus->sound_loops_playing(), 1);  // idle
    bus->input().throttle = 1.0f;
    run_for(1.0);
    bus->OffBusSounds();
    // The accelerator is still down during this second, and holding it must not bring the sounds
    // back.
    run_for(1.0);
    EXPECT_EQ(bus->sound_loops_playing(), 0);
    bus->input().throttle = 0.0f;
    // One frame with the pedal up is needed, or the bus would never see a new press.
    engine.run_frames(1);
    bus->input().throttle = 1.0f;
    engine.run_frames(1);
    EXPECT_EQ(bus->sound_loops_playing(), 1);
}

}  // namespace
}  // namespace busline
