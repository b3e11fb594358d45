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

/// Metres from `from` forward round a loop of `length` to `to`. Both lie on the loop almost
/// always, where the difference needs no division.
float ahead(float from, float to, float length) {
    float d = to - from;
    if (d >= length || d <= -length) d = std::fmod(d, length);
    return d < 0.0f ? d + length : d;
}

/// The bus is in a loop's lane when its middle is this near the lane's line and it heads that way.
constexpr float in_lane = 2.5f, same_way = 0.7f;
/// Cars keep their distance from a bus this far ahead of them; a bus driving away from a shared
/// stretch at this speed or faster (m/s) lets its cars in.
constexpr float bus_seen_ahead = 80.0f, driving_away = 1.0f;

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
    Loop loop{drive.points, 0.0f, drive.stops, {}, drive.shared};
    if (!loop.points.empty()) loop.points.push_back(loop.points.front());
    loop.starts = running_lengths(loop.points);
    loop.length = loop.starts.empty() ? 0.0f : loop.starts.back();
    loops.push_back(std::move(loop));
}

void SceneryTraffic::look_at_bus(const BusSeen& bus) {
    views_.resize(loops.size());
    for (std::size_t l = 0; l < loops.size(); ++l) {
        const Loop& loop = loops[l];
        LoopView& view = views_[l];
        view.bus_along.reset();
        float nearest = in_lane;
        for (std::size_t k = 1; k < loop.points.size(); ++k) {
            const glm::vec2 a = loop.points[k - 1], b = loop.points[k];
            if (a == b) continue;
            const glm::vec2 p = closest_on_segment(bus.at, a, b);
            const float off = glm::distance(p, bus.at);
            if (off < nearest && glm::dot(glm::normalize(b - a), bus.forward) > same_way) {
                nearest = off;
                view.bus_along = loop.starts[k - 1] + glm::distance(a, p);
            }
        }
        view.closed.assign(loop.shared.size(), false);
        for (std::size_t s = 0; s < loop.shared.size(); ++s) {
            const SharedLane& stretch = loop.shared[s];
            // Following the bus in is fine; the bus coming, or standing near, is not.
            if (view.bus_along && stretch.holds(*view.bus_along, loop.length)) continue;
            const glm::vec2 gate = spot_along(loop.points, stretch.from).point;
            const float distance = glm::distance(gate, bus.at);
            const float through = ahead(stretch.from, stretch.to, loop.length) / cruise + (light_cycle - green_time);
            if (distance > give_way_margin + std::max(glm::length(bus.velocity), give_way_speed) * through) continue;
            const bool leaving = distance > 0.0f && glm::dot(bus.velocity, (gate - bus.at) / distance) < -driving_away;
            view.closed[s] = !leaving;
        }
    }
}

void SceneryTraffic::drive(float dt, float t) {
    const engine::GameObject* bus = bus_.find(engine());
    std::optional<BusSeen> seen;
    if (bus) {
        const glm::vec3 p = bus->transform().position(), f = bus->transform().forward();
        const glm::vec2 at{p.x, p.z};
        if (bus_was_ && dt > 0.0f) bus_velocity_ = (at - *bus_was_) / dt;
        bus_was_ = at;
        const glm::vec2 forward{f.x, f.z};
        seen = BusSeen{at, bus_velocity_, glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec2(0.0f, 1.0f)};
        look_at_bus(*seen);
    } else {
        bus_was_.reset();
        views_.resize(loops.size());
        for (std::size_t l = 0; l < loops.size(); ++l) {
            views_[l].bus_along.reset();
            views_[l].closed.assign(loops[l].shared.size(), false);
        }
    }
    const std::optional<glm::vec2> bus_at = seen ? std::optional<glm::vec2>(seen->at) : std::nullopt;
    // Both phases' lights, once a frame rather than once a car and stop.
    const bool green[2] = {lamp_showing(0, t) == Lamp::green, lamp_showing(1, t) == Lamp::green};
    // Each loop's cars in order round it. No car passes the one ahead, so its nearest car ahead
    // stays its neighbour in this order all frame; a neighbour on the same spot, either side, is
    // nearest too.
    on_loop_.resize(loops.size());
    for (auto& riders : on_loop_) riders.clear();
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].loop < loops.size()) on_loop_[cars[i].loop].push_back(i);
    neighbours_.assign(cars.size(), {i_none, i_none});
    for (auto& riders : on_loop_) {
        std::sort(riders.begin(), riders.end(), [&](std::size_t a, std::size_t b) {
            return cars[a].along != cars[b].along ? cars[a].along < cars[b].along : a < b;
        });
        const std::size_t n = riders.size();
        if (n < 2) continue;
        for (std::size_t k = 0; k < n; ++k) neighbours_[riders[k]] = {riders[k == 0 ? n - 1 : k - 1], riders[k + 1 == n ? 0 : k + 1]};
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        Car& car = cars[i];
        if (!car.body || car.loop >= loops.size() || loops[car.loop].length <= 0.0f) continue;
        const Loop& loop = loops[car.loop];
        const LoopView& view = views_[car.loop];
        if (car.made_way) {
            // Back once the bus has gone on, where it stood.
            if (seen && glm::distance(seen->at, spot_along(loop.points, loop.starts, car.along, car.segment).point) < bus_gap * 3.0f) continue;
            car.made_way = false;
            car.placed = false;
        }
        // How far it may go: to the next stop whose light is not green (unless it changed too late
        // to stop for), to a shared stretch the bus is coming to, short of the car ahead and of the
        // bus ahead in its lane.
        float room = std::numeric_limits<float>::infinity();
        const float stopping = car.speed * car.speed / (2.0f * braking);
        for (const TrafficStop& stop : loop.stops) {
            const float to = ahead(car.along, stop.along, loop.length);
            if (stopping <= to + committed && !green[stop.phase == 0 ? 0 : 1]) room = std::min(room, to);
        }
        for (std::size_t s = 0; s < loop.shared.size(); ++s) {
            if (!view.closed[s] || loop.shared[s].holds(car.along, loop.length)) continue;
            const float to = ahead(car.along, loop.shared[s].from, loop.length);
            if (stopping <= to + committed) room = std::min(room, to);
        }
        for (const std::size_t k : neighbours_[i])
            if (k != i_none) room = std::min(room, ahead(car.along, cars[k].along, loop.length) - gap);
        if (view.bus_along) {
            const float to_bus = ahead(car.along, *view.bus_along, loop.length);
            if (to_bus < bus_seen_ahead) room = std::min(room, to_bus - bus_gap);
            // The bus has come up behind it: it makes way.
            if (loop.length - to_bus < bus_gap) {
                car.made_way = true;
                car.body->set_active(false);
                continue;
            }
        }
        // No faster than it can still stop in the room it has.
        const float wanted = std::min(cruise, std::sqrt(2.0f * braking * std::max(room, 0.0f)));
        car.speed = wanted > car.speed ? std::min(wanted, car.speed + acceleration * dt) : wanted;
        // Never past the line or into the car ahead, however the frame falls.
        const float moved = std::min(car.speed * dt, std::max(room, 0.0f));
        car.along += moved;
        if (car.along >= loop.length || car.along < 0.0f) car.along = std::fmod(car.along, loop.length);
        car.unseen += moved;

        if (bus_at && !car.body->active_self()) {
            // Hidden: not near until it has driven far enough to come within reach.
            const glm::vec2 off = car.seen_at - *bus_at;
            const float could = reach + car.unseen;
            if (glm::dot(off, off) >= could * could) {
                car.placed = false;
                continue;
            }
        }
        const LineSpot spot = spot_along(loop.points, loop.starts, car.along, car.segment);
        car.seen_at = spot.point;
        car.unseen = 0.0f;
        show_near(*car.body, bus_at, spot.point, reach);
        if (!car.body->active_self()) {
            // Unseen, it needs no pose; shown again, it takes its lane's heading at once.
            car.placed = false;
            continue;
        }
        const float heading = yaw_of(spot.direction);
        const float turn = std::remainder(heading - car.yaw, 360.0f);
        const float yaw = car.placed ? car.yaw + std::clamp(turn, -turn_rate * dt, turn_rate * dt) : heading;
        auto& place = car.body->transform();
        const glm::vec3 at{spot.point.x, 0.0f, spot.point.y};
        // A car waiting at the lights keeps its pose: nothing to give again.
        if (car.placed && yaw == car.yaw && place.local_position == at) continue;
        car.yaw = yaw;
        car.placed = true;
        place.local_position = at;
        place.local_rotation = glm::angleAxis(glm::radians(car.yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    }
}

void SceneryTraffic::update() {
    drive(static_cast<float>(engine().clock().delta_time()), static_cast<float>(engine().clock().time()));
}

}  // namespace busline::world
