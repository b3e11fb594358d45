#include "src/route/traffic_trigger.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/path_mover.hpp"
#include "src/route/wheel_rotation.hpp"

namespace busline {

namespace {

/// Every wheel spin on `object` and below it; a hidden part keeps its wheels as they are.
void set_wheels_enabled(engine::GameObject& object, bool enabled) {
    for (std::size_t i = 0; i < object.component_count(); ++i)
        if (auto* wheel = engine::GameObject::component_as<WheelRotation>(object.component(i))) wheel->set_enabled(enabled);
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (engine::GameObject& part = object.child(i); part.active_self()) set_wheels_enabled(part, enabled);
}

void hold(engine::Collider& other, bool held) {
    engine::GameObject& car = other.game_object();
    if (!car.compare_tag("car1")) return;
    if (auto* mover = car.get_component<PathMover>()) {
        // Held on every step it stays inside: only a change needs its wheels walked.
        if (mover->paused() == held) return;
        if (held)
            mover->pause();
        else
            mover->resume();
    }
    set_wheels_enabled(car, !held);
}

}  // namespace

void trigger::on_trigger_stay(engine::Collider& other) { hold(other, true); }

void trigger::on_trigger_exit(engine::Collider& other) { hold(other, false); }

}  // namespace busline
