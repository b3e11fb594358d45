#include "engine/physics/collider.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void Collider::on_enable() { engine().trigger_contacts().add(*this); }

void Collider::on_disable() { engine().trigger_contacts().remove(*this); }

void Collider::world_bounds(glm::vec3& low, glm::vec3& high) const {
    const glm::mat4 to_world = game_object().transform().local_to_world();
    const glm::vec3 half = size * 0.5f;
    low = glm::vec3(std::numeric_limits<float>::max());
    high = glm::vec3(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                               corner & 4 ? half.z : -half.z};
        const glm::vec3 p = glm::vec3(to_world * glm::vec4(center + offset, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
}

namespace {

void deliver_to(ContactPhase phase, GameObject& object, Collider& other) {
    if (!object.active_in_scene()) return;
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        Component& c = object.component(i);
        if (!c.is_active_and_enabled()) continue;
        switch (phase) {
            case ContactPhase::enter: c.on_trigger_enter(other); break;
            case ContactPhase::stay: c.on_trigger_stay(other); break;
            case ContactPhase::exit: c.on_trigger_exit(other); break;
        }
    }
}

}  // namespace

void deliver_contact(ContactPhase phase, Collider& a, Collider& b) {
    deliver_to(phase, a.game_object(), b);
    deliver_to(phase, b.game_object(), a);
}

}  // namespace engine
