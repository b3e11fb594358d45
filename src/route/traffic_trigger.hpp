#pragma once
/// Hold volumes for traffic: a vehicle tagged "car1" that stays inside one stands still on its
/// path with its wheels stopped, and drives on once it has left. Everything else passes through.

#include "engine/core/component.hpp"

namespace busline {

class trigger : public engine::Component {
public:
    /// Pauses the car and stops its wheels. Comes every fixed step, so a car that another volume
    /// lets go while it is still inside this one is held again at the next step.
    void on_trigger_stay(engine::Collider& other) override;
    /// Lets the car drive on and its wheels turn again.
    void on_trigger_exit(engine::Collider& other) override;
};

/// Behaves exactly as `trigger`: the same volume under a second name the scenes use.
class BackTrigger : public trigger {};

}  // namespace busline
