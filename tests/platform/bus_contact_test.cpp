// The bus against what stands in its way: a knock as hard as the blow, heard and felt, and a
// bus that reverse and steering always get free again, from a wall, a corner and a car.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "src/platform/haptics.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/bus_rig.hpp"
#include "tests/engine/recorder.hpp"

namespace busline {
namespace {

/// A box standing on the ground at (x, z), turned by `yaw` degrees: static, or a standing car's
/// kinematic body.
void block(engine::Engine& e, const std::string& name, glm::vec2 at, glm::vec3 size, float yaw, bool car = false) {
    auto& object = e.create_object(name);
    object.transform().local_position = {at.x, size.y * 0.5f, at.y};
    object.transform().local_rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    auto& box = object.add_component<engine::Collider>();
    box.size = size;
    if (car) {
        auto& body = object.add_component<engine::Rigidbody>();
        body.is_kinematic = true;
        body.mass = 1200.0f;
    } else {
        box.is_static = true;
    }
}

enum class Obstacle { wall, corner, car, kerb };

class BusContactTest : public ::testing::Test {
protected:
    void play(Obstacle obstacle) {
        engine_test::load_single_scene(engine, [obstacle](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            ground.center = {0.0f, -1.0f, 0.0f};
            ground.size = {4000.0f, 2.0f, 4000.0f};
            ground.is_static = true;
            switch (obstacle) {
                case Obstacle::wall: block(e, "Wall", {0.0f, 30.0f}, {40.0f, 6.0f, 1.0f}, 0.0f); break;
                case Obstacle::corner:
                    // Two walls meeting ahead of the bus, the nose driven into the angle between them.
                    block(e, "Left", {-6.0f, 30.0f}, {1.0f, 6.0f, 20.0f}, 45.0f);
                    block(e, "Right", {6.0f, 30.0f}, {1.0f, 6.0f, 20.0f}, -45.0f);
                    break;
                case Obstacle::car: block(e, "Car", {0.5f, 30.0f}, {1.8f, 1.5f, 4.2f}, 90.0f, true); break;
                // A pavement 8 m deep, its kerb 0.15 m high, turned by the test.
                case Obstacle::kerb: block(e, "Pavement", {0.0f, 30.0f}, {60.0f, 0.15f, 8.0f}, 0.0f); break;
            }
            scenes::add_bus_body(e.create_object("Bus"));
        });
        bus = engine.find("Bus")->get_component<PhysicsBus>();
        run_for(1.0);
    }
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }
    /// Drives at the obstacle ahead at `kmh`, lets go just before it, and then keeps the foot
    /// down against it for a second.
    void drive_into(float kmh) {
        bus->hold_speed_kmh(kmh);
        auto gap = [&] {
            const glm::vec3 nose = position() + glm::vec3(0.0f, 1.0f, 5.2f);
            const auto hit = engine.physics().raycast(nose, nose + glm::vec3(0.0f, 0.0f, 40.0f));
            return hit ? hit->distance : 40.0f;
        };
        for (int frames = 0; frames < 35 * 20 && gap() > 0.5f; ++frames) engine.frame();
        bus->hold_speed_kmh(std::nullopt);
        for (int frames = 0; frames < 35 * 2 && engine.clock().time() - bus->last_knock().at > 1.0; ++frames)
            engine.frame();
        bus->input().throttle = 1.0f;
        run_for(1.0);
    }
    glm::vec3 position() { return bus->transform().position(); }

    engine::Engine engine;
    PhysicsBus* bus = nullptr;
};

TEST_F(BusContactTest, AKnockIsAsHardAsTheBlowAndFeltInTheHand) {
    float strengths[2] = {};
    const float speeds[2] = {8.0f, 40.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(speeds[i]);
        play(Obstacle::wall);
        const int felt = buzzes(Buzz::knock);
        const double before = bus->last_knock().at;
        drive_into(speeds[i]);
        EXPECT_GT(bus->last_knock().at, before) << "a wall is heard";
        EXPECT_GE(buzzes(Buzz::knock) - felt, 1);
        strengths[i] = bus->last_knock().strength;
    }
    EXPECT_LT(strengths[0], 0.3f);
    EXPECT_GT(strengths[1], strengths[0] + 0.3f);
}

TEST_F(BusContactTest, DrivingAlongOnItsWheelsIsNoKnock) {
    play(Obstacle::wall);
    const double before = bus->last_knock().at;
    bus->input().throttle = 1.0f;
    bus->input().steer_left = true;
    run_for(3.0);
    bus->input() = {};
    bus->input().brake = 1.0f;
    run_for(3.0);
    EXPECT_EQ(bus->last_knock().at, before);
}

TEST_F(BusContactTest, ReverseAndSteeringGetTheBusFreeFromAnyContact) {
    for (Obstacle obstacle : {Obstacle::wall, Obstacle::corner, Obstacle::car}) {
        SCOPED_TRACE(static_cast<int>(obstacle));
        play(obstacle);
        drive_into(30.0f);
        const glm::vec3 stuck = position();
        EXPECT_GT(stuck.z, 10.0f) << "the bus got to the obstacle";
        EXPECT_LT(stuck.z, 31.0f) << "and did not pass through it";

        bus->input() = {};
        bus->input().reverse = true;
        bus->input().throttle = 1.0f;
        bus->input().steer_left = true;
        run_for(5.0);
        EXPECT_LT(position().z, stuck.z - 8.0f) << "reversed away";
        bus->input() = {};
        bus->input().throttle = 1.0f;
        run_for(5.0);
        EXPECT_GT(bus->game_object().get_component<engine::WheeledVehicle>()->forward_speed_kmh(), 20.0f)
            << "and drives off again";
    }
}

// Up a kerb and down again at any angle, slowly or at a town's pace: the wheels ride up onto the
// pavement, the bus rolls on over it and off the far side, and a kerb is no crash.
TEST_F(BusContactTest, TheBusRidesUpOntoAPavementAndOffItAtAnyAngle) {
    struct Case {
        float angle;  ///< between the bus's way and the kerb, in degrees
        float kmh;
    };
    for (const Case c : {Case{90.0f, 6.0f}, Case{90.0f, 25.0f}, Case{35.0f, 6.0f}, Case{35.0f, 25.0f},
                         Case{12.0f, 25.0f}}) {
        SCOPED_TRACE(std::to_string(c.angle) + " degrees at " + std::to_string(c.kmh) + " km/h");
        play(Obstacle::kerb);
        engine.find("Pavement")->transform().local_rotation =
            glm::angleAxis(glm::radians(90.0f - c.angle), glm::vec3(0, 1, 0));
        const double before = bus->last_knock().at;
        bus->hold_speed_kmh(c.kmh);
        run_for(1.0);
        bus->hold_speed_kmh(std::nullopt);
        // Past the far kerb by a bus's length, the pavement crossed on the slant.
        const float beyond = 30.0f + (4.0f + 6.0f) / std::sin(glm::radians(c.angle));
        float highest = 0.0f, slowest = c.kmh;
        for (int frame = 0; frame < 35 * 40 && position().z < beyond; ++frame) {
            bus->input().throttle = std::clamp((c.kmh - bus->speed_kmh()) * 0.3f, 0.0f, 1.0f);
            engine.frame();
            highest = std::max(highest, position().y);
            slowest = std::min(slowest, bus->speed_kmh());
        }
        EXPECT_GE(position().z, beyond) << "over the pavement and off it";
        EXPECT_GT(highest, 0.12f) << "up on the pavement, not through it";
        EXPECT_GT(slowest, c.kmh * 0.5f) << "a kerb does not hold the bus";
        EXPECT_TRUE(bus->last_knock().at == before || bus->last_knock().strength < 0.25f) << "a bump, no crash";
    }
}

}  // namespace
}  // namespace busline
