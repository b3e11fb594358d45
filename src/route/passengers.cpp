#include "src/route/passengers.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"

namespace busline {

void walk_toward(engine::Transform& walker, const glm::vec3& target, float max_step) {
    const glm::vec3 from = walker.position();
    const glm::vec3 to = target - from;
    const float distance = glm::length(to);
    // Standing on the target there is no direction to face, and nowhere to go.
    if (distance == 0.0f) return;
    const glm::vec3 direction = to / distance;
    // Turned about the world's up axis; a target straight above or below needs another one.
    const glm::vec3 up = std::abs(direction.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    walker.set_rotation(glm::quatLookAtLH(direction, up));
    walker.set_position(distance <= max_step ? target : from + direction * max_step);
}

Passengers::Passengers() { set_enabled(false); }

bool Passengers::arrived() const {
    return des && glm::distance(game_object().transform().position(), des->transform().position()) < 0.05f;
}

void Passengers::update() {
    walk_toward(transform(), des->transform().position(), static_cast<float>(engine().clock().delta_time()));
}

}  // namespace busline
