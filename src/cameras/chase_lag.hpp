#pragma once
/// The chase camera's follow: the camera rides behind and above its parent, the bus, turning
/// after it with a little lag, so that a turn shows the bus swinging round before the view
/// follows. It looks at a point on the road ahead of the bus, low and close enough that the
/// bus's front corners and the road 30–60 m ahead are in view, and keeps level whatever the
/// bus's body rolls or pitches over bumps.
///
/// It keeps a clear line to the bus: where something solid (a building, a car, a tree trunk)
/// comes between, it is pulled in along that line until it stands clear, never inside or behind
/// the obstacle, and eases back out once the way is clear again. The line ends over the bus's
/// roof, so however close a wall comes the camera never enters the bus itself. A knock the bus
/// takes shakes it for a moment, the harder the blow the more.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline {

class ChaseLag : public engine::Component {
public:
    /// Where the camera rests behind the bus, in the bus's frame.
    glm::vec3 offset{0.0f, 5.0f, -11.5f};
    /// The point it looks at, in the bus's frame: the road ahead.
    glm::vec3 look_at{0.0f, 0.0f, 12.0f};
    /// The point the camera keeps a clear line to and is pulled in toward, in the bus's frame:
    /// over the back half of the roof, higher than the roof by more than `clearance` and the
    /// shake, and lower than `offset`.
    glm::vec3 pivot{0.0f, 4.5f, -3.0f};
    /// How far from anything solid the camera keeps: more than its near plane reaches.
    float clearance = 0.6f;
    /// How long the view takes to come round most (63%) of the way after a turn, in seconds.
    float lag = 0.3f;
    /// How long a pulled-in camera takes to come most of the way back out, in seconds.
    float ease_out = 0.5f;
    /// How far the camera's place is turned round the bus toward its right, in radians, and how
    /// far the point it looks at is moved, in the bus's frame: StopFraming's, at a stop.
    float side_turn = 0.0f;
    glm::vec3 look_shift{0.0f};

    /// How far along the line from the pivot to its resting place the camera stands, 0..1:
    /// 1 with nothing in the way.
    float reach() const { return reach_; }

    void late_update() override;

private:
    /// The share of the line from `pivot_at` to `rest` that is clear of solids, less the clearance.
    float clear_share(glm::vec3 pivot_at, glm::vec3 rest, glm::vec3 right) const;
    /// The shake of a fresh knock, moved on by `seconds` of real time.
    glm::vec3 shake(float seconds);

    float heading_ = 0.0f;
    bool placed_ = false;
    float reach_ = 1.0f;
    double knock_seen_ = -1.0e9;
    float shake_ = 0.0f;
    float shake_clock_ = 0.0f;
};

}  // namespace busline
