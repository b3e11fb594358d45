#include "engine/physics/collider.hpp"

namespace engine {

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
