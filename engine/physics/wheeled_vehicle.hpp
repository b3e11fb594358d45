#pragma once
/// A body on wheels: Bullet's raycast vehicle on its object's dynamic Rigidbody, whose solid
/// collider is the chassis. Each wheel is a ray from its connection point straight down the
/// body's −Y, over the suspension's rest length plus the wheel's radius; the axle is the body's
/// −X and forward its +Z.
///
/// The commands hold until changed. While the body is kinematic the vehicle applies nothing and
/// keeps its wheels as they were, so that a released body rides on without a jump. The vehicle
/// acts inside each physics step while the component runs.

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class WheeledVehicle : public Component {
public:
    struct Wheel {
        /// Top of the suspension, in the object's space, in metres (the object's scale does not
        /// apply).
        glm::vec3 connection;
        bool steered;
        bool driven;
    };
    /// The wheels, numbered for the readings below in this order. Set by the scene.
    std::vector<Wheel> wheels;

    // The defaults fit a 12-tonne vehicle on four to six wheels.
    /// Metres.
    float wheel_radius = 0.5f;
    /// How far below its connection an unloaded wheel's suspension reaches, in metres.
    float suspension_rest_length = 0.3f;
    /// Spring and dampers as Bullet counts them, per kilogram of the body: the same values carry a
    /// light or a heavy vehicle (a stiffness of 30 sinks a body on four wheels by 8 cm).
    float suspension_stiffness = 30.0f;
    float damping_relaxation = 4.4f;
    float damping_compression = 2.3f;
    /// Grip: the sideways and driving pull a wheel holds before it slides, per newton of load.
    float friction_slip = 1.5f;
    /// How much of the cornering pull rolls the body (0 none, 1 all).
    float roll_influence = 0.1f;
    /// Newtons one spring can push with; well above a heavy vehicle's 30 kN of static load a wheel.
    float max_suspension_force = 150000.0f;

    WheeledVehicle();
    ~WheeledVehicle() override;

    /// The pull each driven wheel puts on the road; negative drives backwards. A wheel that
    /// pulls does not brake.
    void set_engine_force(float newtons) { engine_force_ = newtons; }
    /// The braking force at each wheel.
    void set_brake(float newtons) { brake_ = newtons; }
    /// The steered wheels' angle; positive turns toward +X (right, looking along +Z).
    void set_steering(float radians) { steering_ = radians; }

    /// Speed along the body's +Z, negative when going backwards; 0 while kinematic.
    float forward_speed_kmh() const;
    /// How far wheel `index` has rolled, in radians, for its visual: a turn about the body's +X,
    /// growing as the vehicle goes forward.
    float wheel_rotation(std::size_t index) const;
    /// Wheel `index`'s steering angle in radians, positive toward +X.
    float wheel_steering(std::size_t index) const;
    /// Whether wheel `index`'s ray met the ground at the last step.
    bool wheel_on_ground(std::size_t index) const;

    void on_enable() override;
    void on_disable() override;

private:
    struct Rig;
    /// One step of the vehicle, from inside the physics step.
    void drive(float seconds);

    std::unique_ptr<Rig> rig_;
    float engine_force_ = 0.0f;
    float brake_ = 0.0f;
    float steering_ = 0.0f;
};

}  // namespace engine
