/*
 * Turns the bus's motion and input into what is seen of it. `start` records the rest poses of
 * wheels and door leaves; each `update` then measures signed speed from the change in position and
 * passes it, with the driver's steering and brake, to separate steps for wheels, lamps and door.
 * Wheel and door poses are rebuilt from their rest pose and a stored phase, so rounding does not
 * pile up in the transforms. Without a `PhysicsBus` the wheels still roll, but steering and
 * braking read as none.
 */
#include "src/platform/bus_look.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/physics_bus.hpp"

namespace busline {

namespace {

/// Indicator blinks a second, lit half of each.
constexpr float blinks_per_second = 1.5f;
/// Steering beyond this shows on the indicators.
constexpr float turning = 0.25f;
/// The door opens or closes in this long, seconds.
constexpr float door_time = 0.8f;
/// How far each leaf slides along the bus, and out from its side, when open.
constexpr float door_slide = 0.45f, door_out = 0.12f;
/// The steering wheel turns this far at full steering, in degrees.
constexpr float steering_wheel_lock = 220.0f;

const glm::vec3 x_axis{1.0f, 0.0f, 0.0f}, y_axis{0.0f, 1.0f, 0.0f}, z_axis{0.0f, 0.0f, 1.0f};

void glow(const engine::MaterialRef& material, bool on, engine::Color colour) {
    if (material) material->emission = on ? colour : engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace

void BusLook::start() {
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i]) wheel_rest_[i] = wheels[i]->transform().local_rotation;
    // An empty slot still gets an identity rotation, which keeps both lists on the same index.
    for (const auto& wheel : trailing_wheels) trailing_rest_.push_back(wheel ? wheel->transform().local_rotation : glm::quat(1, 0, 0, 0));
    for (std::size_t i = 0; i < door_leaves.size(); ++i)
        if (door_leaves[i]) door_closed_[i] = door_leaves[i]->transform().local_position;
}

void BusLook::update() {
    const float dt = static_cast<float>(engine().clock().delta_time());
    auto& own = game_object().transform();
    const glm::vec3 position = own.position();
    // Speed along the heading, from the way travelled: negative in reverse.
    float speed = 0.0f;
    // The first frame has no earlier position to measure from, and a frozen clock would divide by
    // zero; both leave the speed at 0.
    if (placed_ && dt > 0.0f) speed = glm::dot(position - last_position_, own.forward()) / dt;
    last_position_ = position;
    placed_ = true;

    const auto* driver = game_object().get_component<PhysicsBus>();
    const float steering = driver ? driver->steering() : 0.0f;
    roll_and_steer(speed, steering, driver ? driver->steering_lock() : 0.0f, dt);
    light_up(driver && driver->input().brake > 0.05f, steering, dt);
    const auto* body = game_object().get_component<engine::Rigidbody>();
    open_door(body && body->is_kinematic && std::abs(speed) < 0.5f, dt);
}

void BusLook::roll_and_steer(float speed, float steering, float lock, float dt) {
    // Angle is distance over radius: 10 m/s on a 0.5 m wheel for 0.02 s adds 0.4 rad. Wrapping to
    // within half a turn either way keeps the float precise on long drives.
    if (wheel_radius > 0.0f) roll_ = std::remainder(roll_ + speed / wheel_radius * dt, 2.0f * glm::pi<float>());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        const float steer = i < 2 ? steering * lock : 0.0f;
        // Order matters: the roll acts first, about the wheel's own axle, and the steer last,
        // about the parent's upright axis, so a steered wheel does not wobble as it rolls.
        wheels[i]->transform().local_rotation = glm::angleAxis(steer, y_axis) * wheel_rest_[i] * glm::angleAxis(roll_, x_axis);
    }
    // The second bound skips wheels added after `start`, which have no recorded rest pose.
    for (std::size_t i = 0; i < trailing_wheels.size() && i < trailing_rest_.size(); ++i)
        if (trailing_wheels[i]) trailing_wheels[i]->transform().local_rotation = trailing_rest_[i] * glm::angleAxis(roll_, x_axis);
    if (steering_wheel)
        steering_wheel->transform().local_rotation = glm::angleAxis(glm::radians(steering_tilt), x_axis) *
                                                     glm::angleAxis(glm::radians(-steering * steering_wheel_lock), z_axis);
}

void BusLook::light_up(bool braking, float steering, float dt) {
    glow(brake_lamps, braking, {1.0f, 0.08f, 0.05f, 1.0f});
    // The phase runs on even when neither side is lit, so a turn may begin mid-blink.
    blink_ = std::fmod(blink_ + dt * blinks_per_second, 1.0f);
    const bool lit = blink_ < 0.5f;
    const engine::Color amber{1.0f, 0.55f, 0.05f, 1.0f};
    glow(left_indicators, lit && steering < -turning, amber);
    glow(right_indicators, lit && steering > turning, amber);
}

void BusLook::open_door(bool standing, float dt) {
    const float step = door_time > 0.0f ? dt / door_time : 1.0f;
    door_ = std::clamp(door_ + (standing ? step : -step), 0.0f, 1.0f);
    // Smoothstep softens both ends of the slide: a door a quarter through its time is about 0.16
    // open.
    const float eased = door_ * door_ * (3.0f - 2.0f * door_);
    for (std::size_t i = 0; i < door_leaves.size(); ++i) {
        if (!door_leaves[i]) continue;
        const float along = (i == 0 ? -1.0f : 1.0f) * door_slide * eased;
        door_leaves[i]->transform().local_position = door_closed_[i] + glm::vec3(door_out * eased, 0.0f, along);
    }
}

}  // namespace busline
