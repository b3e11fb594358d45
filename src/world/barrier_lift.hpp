#pragma once
/// A toll barrier's opening as the driver sees it: once the state machine on the barrier's post
/// is enabled, the arm swings up about its hinge on the game clock and stays up.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline::world {

class BarrierLift : public engine::Component {
public:
    /// The arm, hinged at its own origin and lying along its +X.
    engine::Ref<engine::GameObject> arm;
    /// How far it swings up, in degrees, and how long that takes, in game seconds.
    float open_degrees = 80.0f;
    float open_seconds = 0.6f;

    void update() override;

    /// How far open, 0 shut to 1 up.
    float opened() const { return opened_; }

private:
    float opened_ = 0.0f;
};

}  // namespace busline::world
