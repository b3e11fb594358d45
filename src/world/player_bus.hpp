#pragma once
/// The player's bus as the world's scenery looks for it: found by its tag "Player" when first
/// asked for and again whenever the one found is gone or hidden.

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace busline::world {

class PlayerBus {
public:
    /// The bus, or null where there is none (the menu's street).
    engine::GameObject* find(const engine::Engine& engine) {
        if (!bus_ || !bus_->active_in_scene()) bus_ = engine.find_with_tag("Player");
        return bus_.get();
    }

private:
    engine::Ref<engine::GameObject> bus_;
};

/// Shows `object` only within `reach` metres of `bus` (always without a bus), changing it only
/// when that changes: scenery far off costs the frame nothing.
inline void show_near(engine::GameObject& object, const engine::GameObject* bus, glm::vec2 at, float reach) {
    bool near = true;
    if (bus) {
        const glm::vec3 b = bus->transform().position();
        near = glm::distance(glm::vec2(b.x, b.z), at) < reach;
    }
    if (object.active_self() != near) object.set_active(near);
}

}  // namespace busline::world
