/*
 * Every update moves one progress value up while the bus body is kinematic and down otherwise,
 * then writes its eased value into the chase camera's turn and look shift.
 */
#include "src/cameras/stop_framing.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/cameras/chase_lag.hpp"

namespace busline {

void StopFraming::update() {
    const engine::GameObject* bus = game_object().parent();
    const auto* body = bus ? bus->get_component<engine::Rigidbody>() : nullptr;
    if (!chase || !body) return;
    // Only a stop holds the bus where it stands.
    const bool held = body->is_kinematic;
    const float step = static_cast<float>(engine().clock().delta_time()) / swing_seconds;
    swung_ = std::clamp(swung_ + (held ? step : -step), 0.0f, 1.0f);
    // Smoothstep flattens both ends of the swing: 0.25 becomes about 0.16, 0.5 stays 0.5.
    const float eased = swung_ * swung_ * (3.0f - 2.0f * swung_);
    chase->side_turn = glm::radians(swing_degrees) * eased;
    chase->look_shift = (door_look - chase->look_at) * eased;
}

}  // namespace busline
