// One fixed step of a driving scene's physics: a 12-tonne bus on six wheels cruising down a road
// through 60 static trigger volumes, 20 kinematic cars that game code drives round a loop by
// their transforms, and the ground. Target: under 500 µs per step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "bench/gameplay_support.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/path_mover.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/route_kit.hpp"

namespace {

/// Moves its object round a circle by its transform, as the traffic's path movers do.
class Loop : public engine::Component {
public:
    glm::vec3 centre{0.0f};
    float radius = 60.0f;
    float angle = 0.0f;
    float speed = 12.0f;  // metres per second

    void fixed_update() override {
        angle += speed / radius * static_cast<float>(engine().clock().delta_time());
        transform().local_position = centre + radius * glm::vec3(std::sin(angle), 0.0f, std::cos(angle));
        transform().local_rotation = glm::angleAxis(angle + glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
};

/// Holds the bus near 50 km/h, as a driver would, and puts it back at the start of the road
/// (a teleport, at speed) when it has passed the last volume.
class Cruise : public engine::Component {
public:
    void fixed_update() override {
        auto* vehicle = game_object().get_component<engine::WheeledVehicle>();
        vehicle->set_engine_force(vehicle->forward_speed_kmh() < 50.0f ? 6000.0f : 0.0f);
        if (transform().local_position.z > 1550.0f) transform().local_position.z = 0.0f;
    }
};

void build(engine::Engine& e) {
    auto& ground = e.create_object("Ground").add_component<engine::Collider>();
    ground.center = {0.0f, -0.5f, 0.0f};
    ground.size = {4000.0f, 1.0f, 4000.0f};

    auto& bus = e.create_object("Bus");
    bus.transform().local_position = {0.0f, 0.25f, 0.0f};
    bus.add_component<engine::Rigidbody>().mass = 12000.0f;
    auto& body = bus.add_component<engine::Collider>();
    body.center = {0.0f, 1.9f, 0.0f};
    body.size = {2.5f, 3.0f, 10.0f};
    auto& vehicle = bus.add_component<engine::WheeledVehicle>();
    for (float side : {-1.05f, 1.05f}) {
        vehicle.wheels.push_back({{side, 0.5f, 3.2f}, true, false});
        vehicle.wheels.push_back({{side, 0.5f, -1.6f}, false, true});
        vehicle.wheels.push_back({{side, 0.5f, -2.8f}, false, true});
    }
    bus.add_component<Cruise>();

    // Stops, zones and cameras every 25 m along the road, standing on the ground.
    for (int i = 0; i < 60; ++i) {
        auto& volume = e.create_object("Volume" + std::to_string(i));
        volume.transform().local_position = {0.0f, 1.5f, 25.0f * static_cast<float>(i + 1)};
        auto& box = volume.add_component<engine::Collider>();
        box.is_trigger = true;
        box.size = {8.0f, 3.0f, 2.0f};
    }

    for (int i = 0; i < 20; ++i) {
        auto& car = e.create_object("Car" + std::to_string(i));
        car.add_component<engine::Rigidbody>().is_kinematic = true;
        auto& box = car.add_component<engine::Collider>();
        box.center = {0.0f, 0.75f, 0.0f};
        box.size = {2.0f, 1.5f, 4.0f};
        auto& loop = car.add_component<Loop>();
        loop.centre = {-100.0f, 0.0f, 0.0f};
        loop.angle = glm::radians(18.0f) * static_cast<float>(i);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"Road", build}});
    engine.scenes().load_now(0);
    engine.run_frames(50, engine::Clock::fixed_step);  // settled and pulling away

    for (auto _ : state) engine.frame(engine::Clock::fixed_step);

    const auto* vehicle = engine.find("Bus")->get_component<engine::WheeledVehicle>();
    state.counters["bus_kmh"] = vehicle->forward_speed_kmh();
    state.counters["contacts"] = static_cast<double>(engine.physics().contact_count());
    if (!vehicle->wheel_on_ground(0)) state.SkipWithError("the bus left the road");
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same step in the real gameplay scene: level 20 with its stations, zones, hazards and
// traffic, the bus held at 60 km/h, and cars added on a loop of the level's own traffic until
// twenty drive. Target: under 500 µs per step.
void BM_GameplayPhysicsStep(benchmark::State& state) {
    engine::Engine engine;
    auto& gm = bench::start_driving(engine, 20);
    auto cars = engine.find_all_with_tag("car1");
    if (cars.empty()) return state.SkipWithError("level 20 has no traffic");
    auto& traffic = *cars.front()->parent();
    const auto& loop = cars.front()->get_component<busline::PathMover>()->points();
    for (std::size_t n = cars.size(); n < 20; ++n) {
        // Each one a little further round, so they spread along the loop.
        std::vector<glm::vec3> path(loop.begin(), loop.end());
        std::rotate(path.begin(), path.begin() + static_cast<long>(n % path.size()), path.end());
        busline::scenes::traffic_car(traffic, "ExtraCar" + std::to_string(n), path, 10.0f);
    }
    gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(60.0f);
    engine.run_frames(35);

    // A whole frame of exactly one fixed step, so the path movers move the cars as in play; the
    // frame's other work counts too, which only makes the figure stricter.
    for (auto _ : state) engine.frame(engine::Clock::fixed_step);
    if (!busline::GameManagerU::instance) state.SkipWithError("the gameplay scene was left");
    state.counters["cars"] = static_cast<double>(engine.find_all_with_tag("car1").size());
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
