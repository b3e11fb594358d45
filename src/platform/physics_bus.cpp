#include "src/platform/physics_bus.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"

namespace busline {

void PhysicsBus::start() {
    body_ = game_object().get_component<engine::Rigidbody>();
    vehicle_ = game_object().get_component<engine::WheeledVehicle>();
    if (vehicle_ && !vehicle_->wheels.empty()) {
        const auto [back, front] = std::minmax_element(
            vehicle_->wheels.begin(), vehicle_->wheels.end(),
            [](const auto& a, const auto& b) { return a.connection.z < b.connection.z; });
        if (front->connection.z > back->connection.z) wheelbase_ = front->connection.z - back->connection.z;
    }
    VehicleController::start();
}

bool PhysicsBus::frozen() const { return body_ && body_->is_kinematic; }

float PhysicsBus::speed_kmh() const {
    if (!body_ || frozen()) return 0.0f;
    return glm::length(body_->velocity) * 3.6f;
}

void PhysicsBus::hold_speed_kmh(std::optional<float> kmh) {
    held_kmh_ = kmh;
    if (!kmh) return;
    // At that speed from now on, not from the next physics step, and heard at once.
    if (body_ && !frozen()) hold_velocity();
    if (*kmh != 0.0f) wake_engine_sounds();
    run_sounds(*kmh != 0.0f ? 1.0f : 0.0f, steering_);
}

void PhysicsBus::hold_velocity() {
    const glm::vec3 heading = transform().forward();
    const glm::vec3 along = glm::normalize(glm::vec3(heading.x, 0.0f, heading.z));
    body_->velocity = along * (*held_kmh_ / 3.6f);
}

float PhysicsBus::steering_lock() const {
    // On a turn of radius r the bus is pulled sideways by v²/r, and r is the wheelbase over the
    // tangent of the wheels' angle.
    const float speed = speed_kmh() / 3.6f;
    if (speed <= 0.0f) return max_steering_radians;
    return std::min(max_steering_radians, std::atan(wheelbase_ * cornering_acceleration / (speed * speed)));
}

namespace {

/// The steering buttons' time from straight ahead to full lock at `kmh`.
float lock_seconds(const PhysicsBus& bus, float kmh) {
    const float at_speed = std::clamp(kmh, 0.0f, bus.top_speed_kmh) / 80.0f;
    return bus.button_lock_seconds + (bus.button_lock_seconds_at_80 - bus.button_lock_seconds) * at_speed;
}

}  // namespace

float PhysicsBus::button_steer_rate() const {
    // The ease-in costs half its length: full lock still comes after lock_seconds.
    return 1.0f / std::max(lock_seconds(*this, speed_kmh()) - button_ease_seconds / 2.0f, 0.05f);
}

float PhysicsBus::steering_target(float dt) {
    if (VehicleSettings::useSteeringWheel) return std::clamp(input_.wheel, -1.0f, 1.0f);
    if (VehicleSettings::useAccelerometerForSteering) return std::clamp(input_.tilt, -1.0f, 1.0f);
    // Buttons turn the wheels over a moment, gently at first, and let them come back when
    // released; back toward the middle goes in half the time, as a bus's wheels straighten by
    // themselves.
    const float wanted = float(input_.steer_right) - float(input_.steer_left);
    const float held_before = wanted != 0.0f && wanted == button_direction_ ? button_held_ : 0.0f;
    button_held_ = wanted != 0.0f ? held_before + dt : 0.0f;
    button_direction_ = wanted;
    const bool centring = std::abs(wanted) < std::abs(button_steering_) || wanted * button_steering_ < 0.0f;
    // Over the ease-in the rate grows evenly: this step takes the mean of its two ends.
    const float ease = std::max(button_ease_seconds, 1e-3f);
    auto eased = [ease](float held) { return std::min(held / ease, 1.0f); };
    const float step = centring ? 2.0f / lock_seconds(*this, speed_kmh()) * dt
                                : button_steer_rate() * (eased(held_before) + eased(button_held_)) / 2.0f * dt;
    button_steering_ += std::clamp(wanted - button_steering_, -step, step);
    return button_steering_;
}

void PhysicsBus::fixed_update() {
    if (!body_ || !vehicle_) return;
    const float dt = static_cast<float>(engine().clock().delta_time());
    steering_ = steering_target(dt);
    if (frozen()) {
        last_velocity_ = glm::vec3(0.0f);
        return;
    }

    vehicle_->set_steering(steering_ * steering_lock());

    if (held_kmh_) {
        hold_velocity();
        last_velocity_ = body_->velocity;
        vehicle_->set_engine_force(0.0f);
        vehicle_->set_brake(0.0f);
        return;
    }
    drive_wheels();
    feel_contact();
}

void PhysicsBus::drive_wheels() {
    // The governor eases the pull off over the last 10 km/h before the top speed.
    const float forward = vehicle_->forward_speed_kmh();
    const float limit = input_.reverse ? reverse_top_speed_kmh : top_speed_kmh;
    const float moving_the_right_way = input_.reverse ? -forward : forward;
    const float governor = std::clamp((limit - moving_the_right_way) / 10.0f, 0.0f, 1.0f);
    const float pedal = engine_running() ? std::clamp(input_.throttle, 0.0f, 1.0f) : 0.0f;
    const float pull = pedal * engine_force * governor;
    vehicle_->set_engine_force(input_.reverse ? -pull : pull);

    // The road and the air hold the bus back through the wheels that do not pull (a pulling
    // wheel does not brake); off the accelerator the engine in gear does too.
    const float speed = glm::length(body_->velocity);
    float held_back = rolling_resistance + air_drag * speed * speed;
    if (pull == 0.0f && engine_running()) held_back += engine_braking * std::clamp(speed / 2.0f, 0.0f, 1.0f);
    std::size_t braking_wheels = 0;
    for (const auto& wheel : vehicle_->wheels) braking_wheels += pull == 0.0f || !wheel.driven;
    const float resistance = braking_wheels ? held_back * body_->mass / float(braking_wheels) : 0.0f;
    vehicle_->set_brake(std::max(std::clamp(input_.brake, 0.0f, 1.0f) * brake_force, resistance));
}

void PhysicsBus::feel_contact() {
    // The wheels change the body's speed by 0.3 m/s in a step at most, braking or cornering on
    // their grip; a bigger change came from something the body hit.
    constexpr float wheels_explain = 0.9f;
    constexpr float hardest = 12.0f;
    const glm::vec3 velocity{body_->velocity.x, 0.0f, body_->velocity.z};
    const float blow = glm::length(velocity - last_velocity_);
    last_velocity_ = velocity;
    if (blow > wheels_explain) knock(std::clamp((blow - wheels_explain) / hardest, 0.0f, 1.0f));
}

void PhysicsBus::update() {
    // Silenced loops stay silent until the driver puts a foot down again, in a running game.
    const bool held_moving = held_kmh_.value_or(0.0f) != 0.0f;
    const bool driving = input_.throttle > 0.0f || held_moving;
    if (driving && !was_driving_ && !game_frozen()) wake_engine_sounds();
    was_driving_ = driving;
    run_sounds(held_kmh_ ? (held_moving ? 1.0f : 0.0f) : input_.throttle, steering_);
}

}  // namespace busline
