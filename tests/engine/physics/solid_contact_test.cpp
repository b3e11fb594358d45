// A 12-tonne bus on its wheels meeting solid things: head-on into a car that the path holds
// (kinematic) it bounces back and can drive away; at a slant along a wall it glances
// off and keeps much of its speed; at top speed into a thin wall it never passes through.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::WheeledVehicle;

class SolidContact : public ::testing::Test {
protected:
    /// The bus at the origin heading +Z; `obstacle` builds what it meets.
    void build(const std::function<void(engine::Engine&)>& obstacle) {
        engine_test::load_single_scene(engine, [obstacle](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            ground.center = {0.0f, -0.5f, 0.0f};
            ground.size = {2000.0f, 1.0f, 2000.0f};
            auto& bus = e.create_object("Bus");
            bus.transform().local_position = {0.0f, 0.4f, 0.0f};
            auto& body = bus.add_component<engine::Rigidbody>();
            body.mass = 12000.0f;
            body.continuous_collision = true;
            auto& box = bus.add_component<engine::Collider>();
            box.center = {0.0f, 1.9f, 0.0f};
            box.size = {2.5f, 3.0f, 10.0f};
            box.friction = 0.1f;
            box.bounciness = 0.3f;
            auto& vehicle = bus.add_component<WheeledVehicle>();
            for (float side : {-1.05f, 1.05f}) vehicle.wheels.push_back({{side, 0.5f, 3.2f}, true, false});
            for (float side : {-1.05f, 1.05f}) vehicle.wheels.push_back({{side, 0.5f, -2.8f}, false, true});
            obstacle(e);
        });
        bus = engine.find("Bus");
        body = bus->get_component<engine::Rigidbody>();
        vehicle = bus->get_component<WheeledVehicle>();
        run_for(1.0);
    }
    static engine::Collider& block(engine::Engine& e, const char* name, glm::vec3 at, glm::vec3 size, float yaw = 0.0f) {
        auto& object = e.create_object(name);
        object.transform().local_position = at;
        object.transform().local_rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        auto& box = object.add_component<engine::Collider>();
        box.center = {0.0f, size.y / 2, 0.0f};
        box.size = size;
        box.bounciness = 0.5f;
        return box;
    }
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }
    /// Sets the bus going along its heading at `kmh`.
    void launch(float kmh) {
        body->velocity = bus->transform().forward() * (kmh / 3.6f);
        engine.frame();
    }
    float along(glm::vec3 axis) const { return glm::dot(body->velocity, axis) * 3.6f; }

    engine::Engine engine;
    engine::GameObject* bus = nullptr;
    engine::Rigidbody* body = nullptr;
    WheeledVehicle* vehicle = nullptr;
};

TEST_F(SolidContact, HeadOnIntoAHeldCarTheBusStopsOrBouncesBackAndCanDriveAway) {
    build([](engine::Engine& e) {
        auto& car = block(e, "Car", {0.0f, 0.0f, 20.0f}, {2.0f, 1.5f, 4.0f});
        car.game_object().add_component<engine::Rigidbody>().is_kinematic = true;
    });
    launch(80.0f);
    run_for(2.0);
    // Never on through the car, nor left pressed against it: the blow bounces the bus back a
    // few metres, as a heavy bus meeting something that does not give.
    EXPECT_LT(bus->transform().position().z, 20.0f - 2.0f - 5.0f - 1.0f);
    EXPECT_LE(along({0, 0, 1}), 1.0f);
    // Backing off works: nothing holds the bus there.
    vehicle->set_engine_force(-15000.0f);
    const float stuck_at = bus->transform().position().z;
    run_for(2.0);
    EXPECT_LT(bus->transform().position().z, stuck_at - 2.0f);
    // The car the path holds has not moved.
    EXPECT_EQ(engine.find("Car")->transform().position(), glm::vec3(0.0f, 0.0f, 20.0f));
}

TEST_F(SolidContact, AtASlantAlongAWallTheBusGlancesOffAndGoesOn) {
    // A wall ahead, running 20 degrees off the bus's heading.
    build([](engine::Engine& e) { block(e, "Wall", {6.0f, 0.0f, 40.0f}, {0.5f, 3.0f, 80.0f}, -20.0f); });
    launch(60.0f);
    run_for(3.0);
    EXPECT_GT(glm::length(body->velocity) * 3.6f, 25.0f) << "stopped dead at a glancing blow";
    EXPECT_LT(bus->transform().position().x, 6.0f) << "through the wall";
}

TEST_F(SolidContact, AtTopSpeedIntoAThinWallTheBusNeverPassesThrough) {
    build([](engine::Engine& e) { block(e, "Barrier", {0.0f, 0.0f, 30.0f}, {30.0f, 2.0f, 0.3f}); });
    launch(110.0f);
    run_for(2.0);
    EXPECT_LT(bus->transform().position().z, 30.0f);
}

}  // namespace
