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
#include "src/scenes/level_file.hpp"
#include "src/scenes/route_kit.hpp"
#include "src/world/road_geometry.hpp"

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

/// Loads the scene `build` makes, lets the bus settle and pull away, then times frames of one
/// fixed step each.
void measure_road_steps(benchmark::State& state, void (*build)(engine::Engine&)) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"Road", build}});
    engine.scenes().load_now(0);
    engine.run_frames(50, engine::Clock::fixed_step);

    for (auto _ : state) engine.frame(engine::Clock::fixed_step);

    const auto* vehicle = engine.find("Bus")->get_component<engine::WheeledVehicle>();
    state.counters["bus_kmh"] = vehicle->forward_speed_kmh();
    state.counters["contacts"] = static_cast<double>(engine.physics().contact_count());
    if (!vehicle->wheel_on_ground(0)) state.SkipWithError("the bus left the road");
}

void BM_PhysicsStep(benchmark::State& state) { measure_road_steps(state, build); }
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

/// The same road through a town: three thousand buildings, static boxes in rows on both sides
/// from 12 m out, as the world generator lines its streets. They must cost next to nothing while
/// nothing moves among them. Target: within 20 µs of BM_PhysicsStep.
void build_town(engine::Engine& e) {
    build(e);
    for (int i = 0; i < 3000; ++i) {
        auto& house = e.create_object("Building" + std::to_string(i));
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const int row = (i / 2) % 5, along = i / 10;
        house.transform().local_position = {side * (12.0f + 12.0f * static_cast<float>(row)), 0.0f,
                                            5.0f * static_cast<float>(along)};
        auto& box = house.add_component<engine::Collider>();
        box.is_static = true;
        box.center = {0.0f, 4.0f, 0.0f};
        box.size = {8.0f, 8.0f, 4.0f};
    }
}

void BM_PhysicsStepInTown(benchmark::State& state) { measure_road_steps(state, build_town); }
BENCHMARK(BM_PhysicsStepInTown)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// The closed loop through `points` driven from `at` metres round it, back to there.
std::vector<glm::vec3> loop_from(const std::vector<glm::vec2>& points, float at) {
    std::vector<glm::vec2> closed = points;
    closed.push_back(points.front());
    std::size_t next = 1;
    for (float from = 0.0f; next < points.size(); ++next) {
        from += glm::distance(closed[next - 1], closed[next]);
        if (from > at) break;
    }
    std::vector<glm::vec3> path{busline::world::on_ground(busline::world::spot_along(closed, at).point)};
    for (std::size_t i = 0; i < points.size(); ++i)
        path.push_back(busline::world::on_ground(points[(next + i) % points.size()]));
    return path;
}

/// `count` cars evenly spaced round the closed loop `points`, at 36 km/h.
void spread_cars(engine::GameObject& traffic, const std::vector<glm::vec2>& points, int count) {
    std::vector<glm::vec2> closed = points;
    closed.push_back(points.front());
    const float lap = busline::world::polyline_length(closed);
    for (int n = 0; n < count; ++n)
        busline::scenes::traffic_car(traffic, "BenchCar" + std::to_string(n),
                                     loop_from(points, lap * static_cast<float>(n) / static_cast<float>(count)), 10.0f);
}

/// Keeps the level in its driving state however long the benchmark runs: the tank full enough
/// never to run dry, and the bus put back to its spawn point (at speed) before it leaves the
/// straight it starts on, so that it meets no station that would hold it.
class KeepDriving : public engine::Component {
public:
    glm::vec3 spawn{0.0f};
    void fixed_update() override {
        busline::GameManagerU::instance->fuelImage->set_fill_amount(0.6f);
        if (glm::distance(transform().position(), spawn) > 40.0f) transform().set_position(spawn);
    }
};

/// Level 20 driving, the bus held at 60 km/h; `add_cars` puts extra traffic into the level's
/// traffic group. Settled for a second before the measuring starts.
template <class AddCars>
void drive_level_20(engine::Engine& engine, AddCars add_cars) {
    auto& gm = bench::start_driving(engine, 20);
    auto cars = engine.find_all_with_tag("car1");
    if (!cars.empty()) add_cars(*cars.front()->parent(), *cars.front()->get_component<busline::PathMover>());
    auto& bus = *gm.playerNew;
    bus.add_component<KeepDriving>().spawn = bus.transform().position();
    bus.get_component<busline::PhysicsBus>()->hold_speed_kmh(60.0f);
    engine.run_frames(35);
}

/// Times frames of `frame_time` each, the path movers moving the cars as in play.
void measure_driving_frames(benchmark::State& state, engine::Engine& engine, double frame_time) {
    const double time_before = engine.clock().time();
    for (auto _ : state) engine.frame(frame_time);
    if (!busline::GameManagerU::instance || engine.clock().time_scale() != 1.0)
        state.SkipWithError("the level left its driving state");
    state.counters["cars"] = static_cast<double>(engine.find_all_with_tag("car1").size());
    state.counters["contacts"] = static_cast<double>(engine.physics().contact_count());
    state.counters["fixed_steps_per_frame"] = (engine.clock().time() - time_before) / engine::Clock::fixed_step /
                                              static_cast<double>(state.iterations());
}

// A busy frame: a real frame of 1/35 s (one or two fixed steps with their physics, and the rest
// of the frame) of level 20 in the real gameplay scene, the whole town loaded: its stations,
// zones, hazards and traffic, the bus held at 60 km/h, and cars added round the loop of the
// level's own traffic until twenty drive, evenly spaced. Target: under 50 µs per frame.
void BM_GameplayBusyFrame(benchmark::State& state) {
    engine::Engine engine;
    drive_level_20(engine, [&](engine::GameObject& traffic, const busline::PathMover& first) {
        const int existing = static_cast<int>(engine.find_all_with_tag("car1").size());
        std::vector<glm::vec2> loop;
        for (const glm::vec3& p : first.points()) loop.push_back({p.x, p.z});
        spread_cars(traffic, loop, 20 - existing);
    });
    if (engine.find_all_with_tag("car1").size() != 20) return state.SkipWithError("level 20 has no traffic");
    measure_driving_frames(state, engine, engine::Engine::default_frame_time);
}
BENCHMARK(BM_GameplayBusyFrame)->Unit(benchmark::kMicrosecond);

// Level 20 with a hundred cars spread along its whole route, down one side and back up the
// other, through its stations and zones, in frames of one fixed step each (the frame's other work
// counts too, which only makes the figure stricter). Target: under 100 µs per step.
void BM_GameplayPhysicsStepHundredCars(benchmark::State& state) {
    engine::Engine engine;
    drive_level_20(engine, [](engine::GameObject& traffic, const busline::PathMover&) {
        const auto& route = busline::scenes::default_level_file().file->level(20)->route;
        // Four metres to the right of the centre line, each way.
        std::vector<glm::vec2> loop;
        for (float at = 0.0f, length = busline::world::polyline_length(route); at <= length; at += 10.0f) {
            const auto spot = busline::world::spot_along(route, at);
            loop.push_back(spot.point + 4.0f * busline::world::right_of(spot.direction));
        }
        for (std::size_t i = loop.size(); i-- > 0;) {
            const auto spot = busline::world::spot_along(route, 10.0f * static_cast<float>(i));
            loop.push_back(spot.point - 4.0f * busline::world::right_of(spot.direction));
        }
        spread_cars(traffic, loop, 100);
    });
    measure_driving_frames(state, engine, engine::Clock::fixed_step);
}
BENCHMARK(BM_GameplayPhysicsStepHundredCars)->Unit(benchmark::kMicrosecond);

}  // namespace
