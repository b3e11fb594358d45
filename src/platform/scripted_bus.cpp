/*
 * Moves the bus by adding speed times frame time along its heading to its transform, and turns
 * that speed into an all-or-nothing throttle for the base class's sounds.
 */
#include "src/platform/scripted_bus.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"

namespace busline {

void ScriptedBus::start() {
    // The transform alone moves this bus: gravity would pull its body away underneath it.
    if (auto* body = game_object().get_component<engine::Rigidbody>()) body->use_gravity = false;
    VehicleController::start();
}

void ScriptedBus::set_speed_kmh(float speed) {
    // The sign is dropped, so −30 also drives forwards at 30.
    speed_kmh_ = speed < 0.0f ? -speed : speed;
    wake_engine_sounds();
    run_sounds(speed_kmh_ > 0.0f ? 1.0f : 0.0f, 0.0f);
}

bool ScriptedBus::frozen() const {
    const auto* body = game_object().get_component<engine::Rigidbody>();
    return body && body->is_kinematic;
}

float ScriptedBus::speed_kmh() const { return frozen() ? 0.0f : speed_kmh_; }

void ScriptedBus::update() {
    // Comes before the frozen check, so a frozen bus still fades its sounds towards idle.
    run_sounds(speed_kmh() > 0.0f ? 1.0f : 0.0f, 0.0f);
    if (frozen()) return;
    const float metres = speed_kmh_ / 3.6f * static_cast<float>(engine().clock().delta_time());
    transform().local_position += transform().forward() * metres;
}

}  // namespace busline
