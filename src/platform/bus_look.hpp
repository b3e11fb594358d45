#pragma once
/// What the player's bus shows of its driving: wheels that roll with its speed and steer with
/// the steering, the cockpit's steering wheel turning with them, brake lamps lit while braking,
/// the indicators of the side it turns to blinking, and the front door opening while the bus
/// stands frozen at a stop and closing when it is released.

#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"

namespace busline {

class BusLook : public engine::Component {
public:
    /// Front left, front right, rear left, rear right; each turns about its own X axis.
    std::array<engine::Ref<engine::GameObject>, 4> wheels;
    /// Wheels further back (an articulated bus's third axle): they roll and never steer.
    std::vector<engine::Ref<engine::GameObject>> trailing_wheels;
    float wheel_radius = 0.5f;
    /// The two leaves of the front door; they slide apart along the bus, out from the side.
    std::array<engine::Ref<engine::GameObject>, 2> door_leaves;
    engine::Ref<engine::GameObject> steering_wheel;
    /// How far the steering wheel leans back, in degrees.
    float steering_tilt = 35.0f;
    engine::MaterialRef brake_lamps, left_indicators, right_indicators;

    void start() override;
    void update() override;

    /// How far the door is open, 0..1.
    float door_open() const { return door_; }

private:
    void roll_and_steer(float speed, float steering, float lock, float dt);
    void light_up(bool braking, float steering, float dt);
    void open_door(bool standing, float dt);

    std::array<glm::vec3, 2> door_closed_{};
    std::array<glm::quat, 4> wheel_rest_{};
    std::vector<glm::quat> trailing_rest_;
    glm::vec3 last_position_{0.0f};
    float roll_ = 0.0f;
    float door_ = 0.0f;
    float blink_ = 0.0f;
    bool placed_ = false;
};

}  // namespace busline
