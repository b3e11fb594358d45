#pragma once
/// Spins a traffic vehicle's wheel about its own X axis. The angle per frame is fixed once, when
/// the wheel starts; the wheel stands still only while the game is frozen.

#include "engine/core/component.hpp"

namespace busline {

class WheelRotation : public engine::Component {
public:
    /// Degrees factor of the spin; set to the game time of the first frame when the wheel starts.
    float speed = 0.0f;

    void start() override;
    void update() override { wheelrotate(); }
    /// The per-frame step.
    void wheelrotate();
};

}  // namespace busline
