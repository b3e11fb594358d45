#include "src/world/scenery_traffic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "src/world/road_geometry.hpp"
#include "src/world/traffic_lights.hpp"
#include "src/world/vehicles.hpp"

namespace busline::world {

namespace {

/// How fast a car turns to its lane's heading, degrees a second: round a corner, not at once.
constexpr float turn_rate = 120.0f;
/// Metres past what it could still stop in that a car goes on through a light that changed.
constexpr float committed = 0.5f;

/// Metres from `from` forward round a loop of `length` to `to`.
float ahead(float from, float to, float length) {
    const float d = std::fmod(to - from, length);
    return d < 0.0f ? d + length : d;
}

}  // namespace

const std::shared_ptr<const engine::MeshData>& scenery_car_mesh(std::uint32_t look) {
    static const std::array<std::shared_ptr<const engine::MeshData>, car_looks> meshes = [] {
        std::array<std::shared_ptr<const engine::MeshData>, car_looks> made;
        for (std::uint32_t i = 0; i < car_looks; ++i) made[i] = std::make_shared<const engine::MeshData>(whole_car(i));
        return made;
    }();
    return meshes[look % car_looks];
}

void SceneryTraffic::add_loop(const Drive& drive) {
    Loop loop{drive.points, 0.0f, drive.stops, {}};
    if (!loop.points.empty()) loop.points.push_back(loop.points.front());
    loop.starts = running_lengths(loop.points);
    loop.length = loop.starts.empty() ? 0.0f : loop.starts.back();
    loops.push_back(std::move(loop));
}

void SceneryTraffic::drive(float dt, float t) {
    const engine::GameObject* bus = bus_.find(engine());
    on_loop_.resize(loops.size());
    for (auto& riders : on_loop_) riders.clear();
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].loop < loops.size()) on_loop_[cars[i].loop].push_back(i);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        Car& car = cars[i];
        if (!car.body || car.loop >= loops.size() || loops[car.loop].length <= 0.0f) continue;
        const Loop& loop = loops[car.loop];
        // How far it may go: to the next stop whose light is not green (unless it changed too late
        // to stop for), and short of the car ahead.
        float room = std::numeric_limits<float>::infinity();
        const float stopping = car.speed * car.speed / (2.0f * braking);
        for (const TrafficStop& stop : loop.stops) {
            const float to = ahead(car.along, stop.along, loop.length);
            if (stopping <= to + committed && lamp_showing(stop.phase, t) != Lamp::green) room = std::min(room, to);
        }
        for (const std::size_t k : on_loop_[car.loop])
            if (k != i) room = std::min(room, ahead(car.along, cars[k].along, loop.length) - gap);
        // No faster than it can still stop in the room it has.
        const float wanted = std::min(cruise, std::sqrt(2.0f * braking * std::max(room, 0.0f)));
        car.speed = wanted > car.speed ? std::min(wanted, car.speed + acceleration * dt) : wanted;
        // Never past the line or into the car ahead, however the frame falls.
        car.along = std::fmod(car.along + std::min(car.speed * dt, std::max(room, 0.0f)), loop.length);

        const LineSpot spot = spot_along(loop.points, loop.starts, car.along, car.segment);
        show_near(*car.body, bus, spot.point, reach);
        if (!car.body->active_self()) {
            // Unseen, it needs no pose; shown again, it takes its lane's heading at once.
            car.placed = false;
            continue;
        }
        const float heading = yaw_of(spot.direction);
        const float turn = std::remainder(heading - car.yaw, 360.0f);
        car.yaw = car.placed ? car.yaw + std::clamp(turn, -turn_rate * dt, turn_rate * dt) : heading;
        car.placed = true;
        auto& place = car.body->transform();
        place.local_position = {spot.point.x, 0.0f, spot.point.y};
        place.local_rotation = glm::angleAxis(glm::radians(car.yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    }
}

void SceneryTraffic::update() {
    drive(static_cast<float>(engine().clock().delta_time()), static_cast<float>(engine().clock().time()));
}

}  // namespace busline::world
