#pragma once
/// The player's bus as the physics drives it: a wheeled body on the engine's raycast vehicle,
/// worked by pedals and a steering source. Which source steers follows the two global
/// settings: the on-screen steering wheel, tilting the device, or (both off) the steering
/// buttons. Freezing the bus makes its rigid body kinematic; the vehicle then applies nothing.

#include <optional>

#include <glm/glm.hpp>

#include "src/platform/vehicle_controller.hpp"

namespace engine {
class Rigidbody;
class WheeledVehicle;
}  // namespace engine

namespace busline {

/// What the driver's hands and feet do right now. Buttons and pedals hold while pressed.
struct DriverInput {
    /// Accelerator and brake pedals, 0..1.
    float throttle = 0.0f;
    float brake = 0.0f;
    /// The accelerator drives backwards while the reverse gear is in.
    bool reverse = false;
    /// The steering buttons.
    bool steer_left = false;
    bool steer_right = false;
    /// The on-screen steering wheel, −1 (full left) .. 1 (full right).
    float wheel = 0.0f;
    /// The device's tilt, −1 (left) .. 1 (right), after the platform's dead zone.
    float tilt = 0.0f;
};

class PhysicsBus : public VehicleController {
public:
    /// The governor cuts the engine at `top_speed_kmh`, backwards at this.
    float reverse_top_speed_kmh = 20.0f;
    /// Pull of each driven wheel with the accelerator down (two of them move 12 t at 2.5 m/s²),
    /// and each wheel's brake at full pedal (4.4 m/s² on four wheels: 50 km/h to a stand in 3 s).
    float engine_force = 15000.0f;
    float brake_force = 13200.0f;
    /// What holds a heavy bus back, in m/s²: its tyres rolling and the air (per (m/s)²) all the
    /// time, and the engine in gear off the accelerator, fading out as the bus comes to a stand.
    /// Off the pedals it takes about 5 s from 50 to 30 km/h on the flat.
    float rolling_resistance = 0.12f;
    float air_drag = 0.0003f;
    float engine_braking = 0.85f;
    /// Front-wheel lock at walking pace. At speed the lock is what turns the bus no harder than
    /// this sideways pull (m/s²), as a driver steers a heavy bus: a half circle of about 50 m
    /// across at 50 km/h, a lane change at 100.
    float max_steering_radians = 0.6f;
    float cornering_acceleration = 4.0f;
    /// How long the steering buttons take from straight ahead to full lock: slower the faster
    /// the bus goes. A press turns the wheels slowly at first and at full rate after
    /// `button_ease_seconds`, so a short tap is a small correction, not a swerve. Let go, the
    /// wheels come back in half the time.
    float button_lock_seconds = 1.0f;
    float button_lock_seconds_at_80 = 2.5f;
    float button_ease_seconds = 0.3f;

    DriverInput& input() { return input_; }
    const DriverInput& input() const { return input_; }

    /// Speed in km/h from the body's velocity; a frozen bus stands.
    float speed_kmh() const override;
    bool in_reverse() const override { return input_.reverse; }

    /// Holds the bus at `kmh` along its heading whatever the pedals say, until cleared: the
    /// scenario runner and tests put the bus into volumes at known speeds with it. A frozen bus
    /// stands and goes on at the held speed when released.
    void hold_speed_kmh(std::optional<float> kmh);

    /// The steering in use, −1..1, after the source's own ramp.
    float steering() const { return steering_; }
    /// The front wheels' angle at full steering now, in radians: less the faster the bus goes.
    float steering_lock() const;
    /// How far a held steering button turns the wheels per second now, once past its ease-in, as
    /// a share of full lock.
    float button_steer_rate() const;

    /// Held by a stop: the body is kinematic and the pedals do nothing.
    bool frozen() const;

    void start() override;
    void fixed_update() override;
    void update() override;

private:
    /// Sets the body moving along its heading at the held speed, level with the ground.
    void hold_velocity();
    /// The steering source the settings choose, −1..1.
    float steering_target(float dt);
    /// The pedals' and the road's hold on the wheels this step: pull and brakes.
    void drive_wheels();
    /// Hears and feels a blow: the horizontal speed this step took beyond what the wheels explain.
    void feel_contact();

    DriverInput input_;
    std::optional<float> held_kmh_;
    float steering_ = 0.0f;
    float button_steering_ = 0.0f;
    /// How long the steering button now held has been down, in seconds.
    float button_held_ = 0.0f;
    /// The button held at the last step: −1 left, 1 right, 0 none.
    float button_direction_ = 0.0f;
    /// From the front axle to the back, in metres.
    float wheelbase_ = 6.0f;
    /// The body's velocity after the last step, level with the ground, for the knocks.
    glm::vec3 last_velocity_{0.0f};
    bool was_driving_ = false;
    engine::Rigidbody* body_ = nullptr;
    engine::WheeledVehicle* vehicle_ = nullptr;
};

}  // namespace busline
