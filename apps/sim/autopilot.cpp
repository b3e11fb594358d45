#include "apps/sim/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/widgets.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/scenes/route_plan.hpp"
#include "src/world/road_geometry.hpp"

namespace busline::sim {

namespace {

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

/// How far the steering looks ahead: further at speed, so the bus does not weave.
float lookahead(float speed) { return std::clamp(4.0f + 0.6f * speed, 7.0f, 30.0f); }

// Below this the tank wants filling at the next refuel point; the bus waits there until full.
constexpr float low_fuel = 0.6f;
constexpr float full_enough = 0.98f;

float fuel() { return GameManagerU::instance ? GameManagerU::instance->fuelImage->fill_amount() : 1.0f; }

}  // namespace

void Autopilot::start() {
    bus_ = game_object().get_component<PhysicsBus>();
    // The route does not change: its stretches are measured once.
    if (!route) return;
    float reached = 0.0f;
    for (std::size_t i = 0; i + 1 < route->points.size(); ++i) {
        reached_.push_back(reached);
        lengths_.push_back(glm::length(flat(route->points[i + 1]) - flat(route->points[i])));
        reached += lengths_.back();
    }
}

void Autopilot::on_trigger_enter(engine::Collider& other) {
    for (const char* tag : {"water", "people1", "people", "failedddd"})
        if (other.game_object().compare_tag(tag)) hazard_ = tag;
}

void Autopilot::follow(glm::vec3 position) {
    const auto& points = route->points;
    const glm::vec2 p = flat(position);
    float best = INFINITY;
    const std::size_t last = std::min(segment_ + 4, points.size() - 2);
    for (std::size_t i = segment_; i <= last; ++i) {
        const glm::vec2 a = flat(points[i]), b = flat(points[i + 1]);
        if (lengths_[i] <= 0.0f) continue;
        const glm::vec2 nearest = world::closest_on_segment(p, a, b);
        const float off = glm::distance(nearest, p);
        if (off <= best) {
            best = off;
            segment_ = i;
            along_ = glm::distance(a, nearest);
        }
    }
    progress_ = reached_[segment_] + along_;
}

glm::vec3 Autopilot::ahead(float distance) const {
    const auto& points = route->points;
    float left = along_ + distance;
    std::size_t i = segment_;
    for (; i + 1 < points.size(); ++i) {
        const float length = lengths_[i];
        if (left <= length || i + 2 == points.size()) {
            // Past the end the route goes straight on, so the steering stays calm there.
            const glm::vec3 direction = length > 0.0f ? (points[i + 1] - points[i]) / length : glm::vec3(0, 0, 1);
            return points[i] + direction * left;
        }
        left -= length;
    }
    return points.back();
}

float Autopilot::target_speed(float speed) const {
    const auto& speeds = route->speed_kmh;
    float target = speeds[segment_] / 3.6f;
    // Slow down in time for every slower stretch within reach, and to a stop past the end.
    float distance = lengths_[segment_] - along_;
    for (std::size_t j = segment_ + 1; j < speeds.size() && distance < 300.0f; ++j) {
        const float s = speeds[j] / 3.6f;
        target = std::min(target, std::sqrt(s * s + 2.0f * planned_deceleration * distance));
        distance += lengths_[j];
    }
    if (distance < 300.0f) target = std::min(target, std::sqrt(2.0f * planned_deceleration * std::max(distance + 10.0f, 0.0f)));

    const glm::vec3 position = transform().position();
    const glm::vec3 heading = transform().forward();
    if (traffic_ahead(position, heading)) return 0.0f;
    if (waiting_to_refuel()) return 0.0f;
    if (fuel() < low_fuel) {
        // Creep into a refuel point ahead, so the bus can stop inside it.
        for (auto* point : engine().find_all_with_tag("refuelpoint")) {
            const glm::vec2 d = flat(point->transform().position() - position);
            const float along = glm::dot(d, glm::normalize(flat(heading)));
            if (along > -5.0f && along < 40.0f + speed * speed / (2.0f * planned_deceleration))
                target = std::min(target, 4.0f);
        }
    }
    return target;
}

bool Autopilot::traffic_ahead(glm::vec3 position, glm::vec3 heading) const {
    const glm::vec2 forward = glm::normalize(flat(heading));
    const float reach = 14.0f + 1.5f * bus_->speed_kmh() / 3.6f;
    // Along the route rather than the bus's nose: in a turn the nose points across the other
    // lane, whose cars are no reason to stop.
    constexpr float step = 2.0f, in_the_way = 2.2f;
    for (auto* car : engine().find_all_with_tag("car1")) {
        const glm::vec2 at = flat(car->transform().position());
        const glm::vec2 d = at - flat(position);
        if (glm::dot(d, forward) <= 0.0f || glm::length(d) > reach + 5.0f) continue;
        for (float ahead_by = 0.0f; ahead_by <= reach; ahead_by += step)
            if (glm::distance(flat(ahead(ahead_by)), at) < in_the_way) return true;
    }
    return false;
}

bool Autopilot::waiting_to_refuel() const {
    return PassengerTrigger::RefuelBool && fuel() < full_enough && (fuel() < low_fuel || bus_->speed_kmh() < 1.0f);
}

void Autopilot::steer(float wanted) {
    auto& input = bus_->input();
    wanted = std::clamp(wanted, -1.0f, 1.0f);
    if (VehicleSettings::useSteeringWheel) {
        input.wheel = wanted;
    } else if (VehicleSettings::useAccelerometerForSteering) {
        input.tilt = wanted;
    } else {
        // The buttons turn the wheels gradually: press toward the wanted lock, let go near it.
        input.steer_right = wanted > bus_->steering() + 0.04f;
        input.steer_left = wanted < bus_->steering() - 0.04f;
    }
}

void Autopilot::fixed_update() {
    if (!bus_ || !route || route->points.size() < 2) return;
    auto& input = bus_->input();
    const glm::vec3 position = transform().position();
    follow(position);

    const float speed = bus_->speed_kmh() / 3.6f;
    // Pure pursuit: the arc through a point on the route ahead gives the steering angle. The
    // steering buttons take a moment to turn the wheels, so in button mode the point lies as
    // much further ahead as the bus goes in half that moment.
    const bool buttons = !VehicleSettings::useSteeringWheel && !VehicleSettings::useAccelerometerForSteering;
    const float reach = lookahead(speed) + (buttons ? speed * 0.5f / bus_->button_steer_rate() : 0.0f);
    const glm::vec2 to_target = flat(ahead(reach) - position);
    const glm::vec2 forward = glm::normalize(flat(transform().forward()));
    const glm::vec2 right{forward.y, -forward.x};
    const float alpha = std::atan2(glm::dot(to_target, right), glm::dot(to_target, forward));
    const float angle = std::atan(2.0f * wheelbase * std::sin(alpha) / reach);
    steer(angle / bus_->steering_lock());

    // Held against a car (one the bus's own trigger stops) or a wall, as a player would: back
    // off a few metres, and the way clears.
    const float dt = static_cast<float>(engine().clock().delta_time());
    const auto* body = game_object().get_component<engine::Rigidbody>();
    const bool held = body && body->is_kinematic;
    standing_ = speed < 0.3f && !held && !waiting_to_refuel() ? standing_ + dt : 0.0f;
    if (standing_ > stuck_seconds) {
        standing_ = 0.0f;
        backing_ = backing_seconds;
    }
    if (backing_ > 0.0f) {
        backing_ -= dt;
        input = DriverInput{};
        input.reverse = true;
        input.throttle = 0.5f;
        return;
    }

    const float target = target_speed(speed);
    const float error = target - speed;
    input.reverse = false;
    input.throttle = error > 0.0f ? std::clamp(error * 0.35f, 0.05f, 1.0f) : 0.0f;
    input.brake = error < -1.0f ? std::clamp(-error * 0.2f, 0.05f, 1.0f) : 0.0f;
    // Standing still for traffic or fuel means the foot on the brake.
    if (target == 0.0f && error < 0.0f) input.brake = 1.0f;
}

}  // namespace busline::sim
