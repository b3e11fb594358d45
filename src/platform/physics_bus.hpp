#pragma once
/// The player's bus as the physics drives it: a wheeled body on the engine's raycast vehicle,
/// worked by pedals and a steering source. Which source steers follows the two global
/// settings: the on-screen steering wheel, tilting the device, or (both off) the steering
/// buttons. Freezing the bus makes its rigid body kinematic; the vehicle then applies nothing.

#include <optional>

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
    /// and each wheel's brake at full pedal (5 m/s² on four wheels).
    float engine_force = 15000.0f;
    float brake_force = 15000.0f;
    /// Front-wheel lock at walking pace; less at speed, so a touch at 100 km/h stays a lane change.
    float max_steering_radians = 0.6f;
    float steering_at_top_speed = 0.25f;
    /// How fast the steering buttons turn the wheels to full lock and back, per second.
    float button_steer_rate = 2.5f;

    DriverInput& input() { return input_; }
    const DriverInput& input() const { return input_; }

    /// Speed in km/h from the body's velocity; a frozen bus stands.
    float speed_kmh() const override;

    /// Holds the bus at `kmh` along its heading whatever the pedals say, until cleared: the
    /// scenario runner and tests put the bus into volumes at known speeds with it. A frozen bus
    /// stands and goes on at the held speed when released.
    void hold_speed_kmh(std::optional<float> kmh);

    /// The steering in use, −1..1, after the source's own ramp.
    float steering() const { return steering_; }
    /// The front wheels' angle at full steering now, in radians: less the faster the bus goes.
    float steering_lock() const;

    void start() override;
    void fixed_update() override;
    void update() override;

private:
    bool frozen() const;
    /// Sets the body moving along its heading at the held speed, level with the ground.
    void hold_velocity();
    /// The steering source the settings choose, −1..1.
    float steering_target(float dt);

    DriverInput input_;
    std::optional<float> held_kmh_;
    float steering_ = 0.0f;
    float button_steering_ = 0.0f;
    /// Speed lost in one physics step beyond any brake: a knock.
    static constexpr float knock_kmh_per_step = 4.0f;
    float last_step_kmh_ = 0.0f;
    bool was_driving_ = false;
    engine::Rigidbody* body_ = nullptr;
    engine::WheeledVehicle* vehicle_ = nullptr;
};

}  // namespace busline
