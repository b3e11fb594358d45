// A 12-tonne bus on four wheels on a flat ground: it settles on its suspension, drives, brakes,
// steers toward +X for a positive angle, reverses, and waits out a freeze without a jump.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/support/near.hpp"

namespace {

using engine::WheeledVehicle;
using test_support::near;

// Each test starts from a bus already at rest on flat ground: the scene is built and loaded, the
// engine's objects are looked up by pointer, and time runs until the drop has settled. The
// pointers belong to the engine and are valid only while that scene stays loaded.
class WheeledVehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            ground.center = {0.0f, -0.5f, 0.0f};
            ground.size = {1000.0f, 1.0f, 1000.0f};
            auto& bus = e.create_object("Bus");
            // Starts above its resting height of about 0.22, so it drops onto the springs rather
            // than being pushed out of the ground, whose top face is at y = 0.
            bus.transform().local_position = {0.0f, 0.4f, 0.0f};
            bus.add_component<engine::Rigidbody>().mass = 12000.0f;
            auto& box = bus.add_component<engine::Collider>();
            // The box's underside is 1.9 - 1.5 = 0.4 above the origin, so at rest it clears the
            // ground by about 0.6 m and the wheels alone carry the bus.
            box.center = {0.0f, 1.9f, 0.0f};
            box.size = {2.5f, 3.0f, 10.0f};
            auto& vehicle = bus.add_component<WheeledVehicle>();
            // Push order fixes the wheel indices the tests use: 0 and 1 are the steered front
            // pair, 2 and 3 the rear pair.
            for (float side : {-1.05f, 1.05f}) vehicle.wheels.push_back({{side, 0.5f, 3.2f}, true, false});
            for (float side : {-1.05f, 1.05f}) vehicle.wheels.push_back({{side, 0.5f, -2.8f}, false, true});
        });
        bus = engine.find("Bus");
        vehicle = bus->get_component<WheeledVehicle>();
        body = bus->get_component<engine::Rigidbody>();
        run_for(1.5);
    }
    // Runs whole frames, so it may overshoot by part of one; the 1e-9 keeps rounding in the summed
    // clock time from adding an extra frame.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }
    glm::vec3 position() const { return bus->transform().position(); }
    bool all_wheels_on_ground() const {
        for (std::size_t i = 0; i < vehicle->wheels.size(); ++i)
            if (!vehicle->wheel_on_ground(i)) return false;
        return true;
    }

    engine::Engine engine;
    engine::GameObject* bus = nullptr;
    WheeledVehicle* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(WheeledVehicleTest, SettlesOnItsSuspensionAndStaysThere) {
    const glm::vec3 rest = position();
    EXPECT_TRUE(all_wheels_on_ground());
    // Four springs of 30 per kilogram sink 8 cm into their 30 cm; the connections sit a wheel
    // radius above the origin, so the origin rides at the springs' length.
    EXPECT_NEAR(rest.y, 0.3f - 0.08f, 0.01f);
    // Tracking both extremes over the run catches a bounce that comparing only the first and last
    // heights would miss.
    float highest = rest.y, lowest = rest.y;
    for (int frame = 0; frame < 70; ++frame) {
        engine.frame();
        highest = std::max(highest, position().y);
        lowest = std::min(lowest, position().y);
    }
    EXPECT_LT(highest - lowest, 0.002f);
    EXPECT_TRUE(all_wheels_on_ground());
    // Free wheels roll on what is left of the landing, a few millimetres a second at most.
    EXPECT_NEAR(vehicle->forward_speed_kmh(), 0.0f, 0.05f);
    EXPECT_LT(glm::length(body->velocity), 0.02f);
}

struct Drive {
    const char* name;
    float engine_force, steering;
    int along_z, toward_x;  // expected signs of the move; 0: stays on its line
};

class WheeledVehicleDrive : public WheeledVehicleTest, public ::testing::WithParamInterface<Drive> {};

TEST_P(WheeledVehicleDrive, GoesWhereTheEngineForceAndTheSteeringSay) {
    const Drive& c = GetParam();
    const glm::vec3 start = position();
    vehicle->set_engine_force(c.engine_force);
    vehicle->set_steering(c.steering);
    run_for(4.0);
    const glm::vec3 moved = position() - start;
    // Multiplying by the expected sign lets one threshold serve both directions: in reverse, -8 m
    // times -1 is 8, which passes. So along_z must be 1 or -1, since 0 would fail every time.
    EXPECT_GT(moved.z * static_cast<float>(c.along_z), 5.0f);
    EXPECT_GT(vehicle->forward_speed_kmh() * static_cast<float>(c.along_z), 10.0f);
    if (c.toward_x == 0) {
        EXPECT_NEAR(moved.x, 0.0f, 0.1f);
    } else {
        EXPECT_GT(moved.x * static_cast<float>(c.toward_x), 1.0f);
        // The heading must turn as well as the position, so sliding sideways does not count as
        // steering.
        EXPECT_GT(bus->transform().forward().x * static_cast<float>(c.toward_x), 0.1f);
    }
    EXPECT_EQ(vehicle->wheel_steering(0), c.steering);
    EXPECT_EQ(vehicle->wheel_steering(2), 0.0f);
    EXPECT_TRUE(all_wheels_on_ground());
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WheeledVehicleDrive,
                         ::testing::Values(Drive{"Forward", 6000.0f, 0.0f, 1, 0},
                                           Drive{"Reverse", -6000.0f, 0.0f, -1, 0},
                                           Drive{"SteeringRight", 6000.0f, 0.3f, 1, 1},
                                           Drive{"SteeringLeft", 6000.0f, -0.3f, 1, -1}),
                         [](const ::testing::TestParamInfo<Drive>& info) { return std::string(info.param.name); });

TEST_F(WheeledVehicleTest, TheWheelsRollWithTheRoadAndTheBrakesStopTheBus) {
    const float start_z = position().z;
    vehicle->set_engine_force(8000.0f);
    run_for(4.0);
    const float rolled = position().z - start_z;
    // Rolling without slip turns a wheel by distance over radius: 20 m on a 0.5 m radius is 40
    // radians, give or take 2. The angle must therefore keep adding up past a full turn.
    EXPECT_NEAR(vehicle->wheel_rotation(2), rolled / vehicle->wheel_radius, 0.05f * rolled / vehicle->wheel_radius);
    EXPECT_GT(vehicle->forward_speed_kmh(), 15.0f);

    // The engine force holds until it is changed, so it is cleared first; otherwise the brakes
    // would work against it.
    vehicle->set_engine_force(0.0f);
    vehicle->set_brake(15000.0f);
    run_for(3.0);
    EXPECT_NEAR(vehicle->forward_speed_kmh(), 0.0f, 0.2f);
    const glm::vec3 stopped = position();
    // The brake is still on, so this second shows that the bus holds its place and does not creep.
    run_for(1.0);
    EXPECT_TRUE(near(position(), stopped, 0.02f));
}

TEST_F(WheeledVehicleTest, AFrozenBusAppliesNothingAndIsReleasedWithoutAJump) {
    vehicle->set_engine_force(8000.0f);
    run_for(2.0);
    body->is_kinematic = true;
    // One frame passes before the reference values are read, so the exact comparisons below start
    // from a bus that is already frozen.
    engine.frame();
    const glm::vec3 held = bus->transform().local_position;
    const float turned = vehicle->wheel_rotation(2);
    run_for(1.0);
    EXPECT_EQ(bus->transform().local_position, held);
    EXPECT_EQ(vehicle->wheel_rotation(2), turned);
    EXPECT_EQ(vehicle->forward_speed_kmh(), 0.0f);

    body->is_kinematic = false;
    // Starting from the held height makes a jump in the very first frame after release count too.
    float highest = held.y, lowest = held.y;
    for (int frame = 0; frame < 18; ++frame) {
        engine.frame();
        highest = std::max(highest, position().y);
        lowest = std::min(lowest, position().y);
    }
    EXPECT_LT(highest - lowest, 0.02f);
    EXPECT_TRUE(all_wheels_on_ground());
    // Off again from a standstill, pulled by the engine force it still holds.
    EXPECT_GT(vehicle->forward_speed_kmh(), 1.0f);
    // Rules out the old speed coming back. With 8000 on each of two rear wheels, 12 tonnes gain
    // about 1.33 m/s each second: roughly 9.6 km/h in the 2 s before the freeze, but only about
    // 2.5 km/h in these 18 frames.
    EXPECT_LT(vehicle->forward_speed_kmh(), 8.0f);
}

}  // namespace
