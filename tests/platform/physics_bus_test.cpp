// The physics-driven bus on a flat ground: pedals, the governor, the three steering sources,
// freezing and release, and the engine sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/bus_rig.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

// Runs a bus with its wheels and rigid body over flat ground: a test writes pedals and steering
// into input(), runs frames and reads back speed, position or wheel angle. SetUp builds a fresh
// scene and lets the bus settle first. The steering settings are static, so they are cleared
// before and after each test to keep a choice from leaking into the next. hold_speed_kmh brings
// the bus to a chosen speed without a long run-up, and must be released before the pedals decide
// the speed. Tests with several cases slow the bus down between them.
class PhysicsBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        VehicleSettings::useSteeringWheel = false;
        VehicleSettings::useAccelerometerForSteering = false;
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            // Half the height of 2 above a centre at -1 puts the top of the ground at y = 0, the
            // level the resting height is judged against.
            ground.center = {0.0f, -1.0f, 0.0f};
            ground.size = {4000.0f, 2.0f, 4000.0f};
            auto& bus = e.create_object("Bus");
            scenes::add_bus_body(bus);
        });
        // The name inside the builder is a local reference; the member can be looked up only once
        // the scene has been loaded.
        bus = engine.find("Bus")->get_component<PhysicsBus>();
        run_for(1.5);  // settles on its suspension
    }
    void TearDown() override {
        VehicleSettings::useSteeringWheel = false;
        VehicleSettings::useAccelerometerForSteering = false;
    }
    void run_for(double seconds) {
        // The small margin keeps a sum of frame times that ends a rounding error short from
        // costing one frame more.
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
    // 3.6 turns metres a second into km/h: 10 m/s reads as 36.
    EXPECT_NEAR(bus->speed_kmh(), glm::length(body().velocity) * 3.6f, 1e-3f);
    EXPECT_GT(bus->speed_kmh(), 20.0f);
    // The bus starts out facing +Z, so driving ahead makes z grow while x stays put.
    EXPECT_GT(position().z, rest.z + 10.0f);
    EXPECT_NEAR(position().x, rest.x, 0.5f);
}

TEST_F(PhysicsBusTest, TheGovernorHoldsTheTopSpeedNear110AndTheBrakesStopTheBus) {
    bus->input().throttle = 1.0f;
    run_for(60.0);
    EXPECT_GT(bus->speed_kmh(), 100.0f);
    EXPECT_LE(bus->speed_kmh(), 111.0f);

    bus->input().throttle = 0.0f;
    bus->input().brake = 1.0f;
    // Stopping from 110 km/h, about 30.6 m/s, within 15 s takes a mean slowing of only some 2
    // m/s².
    run_for(15.0);
    EXPECT_LT(bus->speed_kmh(), 0.5f);
}

TEST_F(PhysicsBusTest, ReverseDrivesBackwardsAndSlowly) {
    const glm::vec3 start = position();
    bus->input().reverse = true;
    bus->input().throttle = 1.0f;
    run_for(20.0);
    // The speed limit below would also hold for a bus that stood still, so the position has to
    // show that it went backwards.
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
    // The last two rows feed a source that the settings did not choose, and the bus must run
    // straight on.
    const Case cases[] = {{"wheel", true, false, wheel_right, true},
                          {"tilt", false, true, tilt_right, true},
                          {"buttons", false, false, button_right, true},
                          {"wheel ignored in button mode", false, false, wheel_right, false},
                          {"buttons ignored in tilt mode", false, true, button_right, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same line and heading. The height is kept, so the bus neither
        // drops onto its wheels nor sinks into the ground.
        bus->game_object().transform().set_position({0.0f, position().y, 0.0f});
        bus->game_object().transform().local_rotation = glm::quat(1, 0, 0, 0);
        body().velocity = glm::vec3(0.0f);
        VehicleSettings::useSteeringWheel = c.wheel;
        VehicleSettings::useAccelerometerForSteering = c.tilt;
        bus->input() = c.input;
        // Turned wheels move a standing bus nowhere, so it needs some throttle before steering
        // shows in x. It is set after the whole input has been replaced, which would wipe it.
        bus->input().throttle = 0.6f;
        run_for(4.0);
        if (c.steers) {
            EXPECT_GT(position().x, 2.0f);
        } else {
            EXPECT_NEAR(position().x, 0.0f, 0.5f);
        }
        bus->input() = {};
        // Braking to a stand also lets any turning die away, as the reset at the top of the loop
        // sets only the linear velocity.
        bus->input().brake = 1.0f;
        run_for(6.0);
    }
}

// The buttons take longer to full lock the faster the bus goes, and the wheels come back
// twice as fast when let go.
TEST_F(PhysicsBusTest, SteeringButtonsTurnTheWheelsSlowerTheFasterTheBusGoes) {
    struct Case {
        float kmh;
        double full_lock_seconds;
    };
    // The times lie on a line, 1 s plus 0.01875 s for each km/h: at 40 that gives 1.75 s, at 80 it
    // gives 2.5 s. The 5 s limits in the loops below end the wait if the steering sticks.
    for (const Case c : {Case{5.0f, 1.09}, Case{40.0f, 1.75}, Case{80.0f, 2.5}}) {
        SCOPED_TRACE(c.kmh);
        bus->hold_speed_kmh(c.kmh);
        run_for(0.5);
        bus->input().steer_left = true;
        const double pressed = engine.clock().time();
        while (bus->steering() > -1.0f && engine.clock().time() - pressed < 5.0) engine.frame();
        EXPECT_NEAR(engine.clock().time() - pressed, c.full_lock_seconds, 0.1);
        bus->input().steer_left = false;
        const double released = engine.clock().time();
        while (bus->steering() < 0.0f && engine.clock().time() - released < 5.0) engine.frame();
        EXPECT_NEAR(engine.clock().time() - released, c.full_lock_seconds / 2.0, 0.1);
        // The loop above also ends on a value past zero, so this checks that the return stops at
        // the centre and does not overshoot.
        EXPECT_FLOAT_EQ(bus->steering(), 0.0f);
    }
}

// The steering wheel and tilt reach full lock at once, but the wheels' angle at full lock
// shrinks with speed for every source alike.
TEST_F(PhysicsBusTest, EverySourceSteersWithinTheSameSpeedDependentLock) {
    auto& wheels = *bus->game_object().get_component<engine::WheeledVehicle>();
    struct Case {
        const char* name;
        bool wheel, tilt;
    };
    for (const Case c : {Case{"wheel", true, false}, Case{"tilt", false, true}, Case{"buttons", false, false}}) {
        SCOPED_TRACE(c.name);
        VehicleSettings::useSteeringWheel = c.wheel;
        VehicleSettings::useAccelerometerForSteering = c.tilt;
        float angles[2] = {};
        for (int i = 0; i < 2; ++i) {
            bus->hold_speed_kmh(i == 0 ? 10.0f : 80.0f);
            bus->input() = {};
            // All three sources are pushed right together; the settings pick the one that counts,
            // so one input serves every case.
            bus->input().wheel = bus->input().tilt = 1.0f;
            bus->input().steer_right = true;
            // Longer than the 2.5 s the buttons need to full lock at 80 km/h, so the angle read
            // next is the final one.
            run_for(3.0);
            angles[i] = wheels.wheel_steering(0);
            // Compares the angle the wheel really has with the lock the bus reports, and its sign
            // shows that right is positive.
            EXPECT_NEAR(angles[i], bus->steering_lock(), 1e-4f);
        }
        EXPECT_GT(angles[0], 0.5f);
        EXPECT_LT(angles[1], 0.4f);
        bus->input() = {};
        bus->hold_speed_kmh(0.0f);
        run_for(3.0);
    }
}

// A heavy bus off the pedals slows by itself; the brake pedal stops it in about three seconds;
// the accelerator still pulls as before.
TEST_F(PhysicsBusTest, RollingBrakingAndPullingAtTheSpeedsADriverMeets) {
    struct Case {
        const char* name;
        float from_kmh;
        float throttle, brake;
        double seconds;
        float low_kmh, high_kmh;
    };
    // The coast from 50 must lose 16 to 24 km/h in 5 s, about 0.9 to 1.3 m/s². The two braking
    // rows enclose the stop: still rolling after 2.5 s, standing after 3.5 s.
    const Case cases[] = {
        {"coasting from 50 for 5 s", 50.0f, 0.0f, 0.0f, 5.0, 26.0f, 34.0f},
        {"coasting from 80 for 5 s", 80.0f, 0.0f, 0.0f, 5.0, 55.0f, 68.0f},
        {"coasting from 20 comes to a stand", 20.0f, 0.0f, 0.0f, 12.0, 0.0f, 0.5f},
        {"braking from 50 for 2.5 s", 50.0f, 0.0f, 1.0f, 2.5, 2.0f, 12.0f},
        {"braking from 50 for 3.5 s", 50.0f, 0.0f, 1.0f, 3.5, 0.0f, 0.5f},
        {"pulling from a stand for 6 s", 0.0f, 1.0f, 0.0f, 6.0, 45.0f, 58.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus->hold_speed_kmh(c.from_kmh);
        run_for(0.5);
        // An empty value ends the hold; while it lasts, the speed stays fixed whatever the pedals
        // do. The timed part starts here.
        bus->hold_speed_kmh(std::nullopt);
        bus->input().throttle = c.throttle;
        bus->input().brake = c.brake;
        run_for(c.seconds);
        EXPECT_GE(bus->speed_kmh(), c.low_kmh);
        EXPECT_LE(bus->speed_kmh(), c.high_kmh);
        bus->input() = {};
        bus->input().brake = 1.0f;
        run_for(8.0);
        bus->input() = {};
    }
}

// Held at full lock, the bus turns as tight as the road allows at a crawl and no harder than
// a heavy bus should at speed: the sideways pull (speed × turning rate) stays near 4 m/s².
TEST_F(PhysicsBusTest, AtFullLockTheBusTurnsTightWhenSlowAndNoHarderThanABusShouldAtSpeed) {
    struct Case {
        float kmh;
        float low_pull, high_pull;
    };
    // At 50 km/h, 13.9 m/s, a pull of 3 to 4.5 means turning 0.22 to 0.32 radians a second.
    for (const Case c : {Case{10.0f, 0.5f, 1.5f}, Case{30.0f, 3.0f, 4.5f}, Case{50.0f, 3.0f, 4.5f},
                         Case{80.0f, 3.0f, 4.5f}}) {
        SCOPED_TRACE(c.kmh);
        bus->input() = {};
        bus->hold_speed_kmh(c.kmh);
        run_for(0.5);
        bus->hold_speed_kmh(std::nullopt);
        bus->input().steer_right = true;
        // Zero along +Z and growing towards +X, so a right turn counts as positive.
        auto heading = [&] {
            const glm::vec3 f = bus->transform().forward();
            return std::atan2(f.x, f.z);
        };
        // Full lock first, then a second of the turn it holds, the accelerator keeping the speed.
        float before = 0.0f;
        for (double t = 0.0; t < 4.0; t += engine::Engine::default_frame_time) {
            // Taken once, on the first frame from 3 s on; zero stands for not taken yet. The
            // buttons have reached full lock by then, even at 80 km/h.
            if (t >= 3.0 && before == 0.0f) before = heading();
            // Throttle in proportion to the missing speed: 1 km/h short gives 0.3, about 3.3 short
            // gives full, and above the target it is let go.
            bus->input().throttle = std::clamp((c.kmh - bus->speed_kmh()) * 0.3f, 0.0f, 1.0f);
            engine.frame();
        }
        // The heading jumps from π to −π behind the bus. Going from 3.0 to -3.0 is a raw
        // difference of -6, which this wraps to the 0.28 really turned.
        const float turning = std::remainder(heading() - before, 2.0f * std::numbers::pi_v<float>);
        // The turn covers about one second, so it doubles as a rate: 0.28 at 50 km/h gives 0.28 ×
        // 13.9, or 3.9 m/s².
        const float pull = turning * bus->speed_kmh() / 3.6f;
        EXPECT_GE(pull, c.low_pull);
        EXPECT_LE(pull, c.high_pull);
        if (c.kmh <= 10.0f) {
            EXPECT_FLOAT_EQ(bus->steering_lock(), bus->max_steering_radians);
        }
        bus->input() = {};
        bus->input().brake = 1.0f;
        run_for(6.0);
    }
}

TEST_F(PhysicsBusTest, AFrozenBusHoldsExactlyAndIsReleasedWithoutAJump) {
    bus->input().throttle = 1.0f;
    run_for(5.0);
    body().is_kinematic = true;
    // The reported speed comes from the velocity, so it is zeroed along with the freeze.
    body().velocity = glm::vec3(0.0f);
    engine.run_frames(1);
    const glm::vec3 held = position();
    const glm::quat turned = bus->transform().rotation();
    run_for(3.0);  // the accelerator is still down
    EXPECT_EQ(position(), held);
    EXPECT_EQ(bus->speed_kmh(), 0.0f);

    // Let go before the release, or the bus would pull away and hide a jump.
    bus->input().throttle = 0.0f;
    body().is_kinematic = false;
    // A jump would show in the very first frame, hence the tight limits; the second that follows
    // is allowed more for settling on the suspension.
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
    // The freeze wins over the hold, yet the hold is not forgotten: two frames after the release
    // the bus is back at 40 without a new call.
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
    run_for(1.0);
    EXPECT_EQ(bus->sound_loops_playing(), 0);
    // The pedal was down all through the silence, so holding it is not enough. It has to come up
    // for a frame and be pressed anew.
    bus->input().throttle = 0.0f;
    engine.run_frames(1);
    bus->input().throttle = 1.0f;
    engine.run_frames(1);
    EXPECT_EQ(bus->sound_loops_playing(), 1);
}

}  // namespace
}  // namespace busline
