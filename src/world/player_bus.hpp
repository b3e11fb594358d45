#pragma once
/// The player's bus as the world's scenery looks for it: found by its tag "Player" when first
/// asked for and again whenever the one found is gone or hidden.

#include <optional>

#include <glm/glm.hpp>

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
    /// Where the bus stands on the ground (x, z), once a frame for everything that asks.
    std::optional<glm::vec2> ground_spot(const engine::Engine& engine) {
        const engine::GameObject* bus = find(engine);
        if (!bus) return std::nullopt;
        const glm::vec3 b = bus->transform().position();
        return glm::vec2(b.x, b.z);
    }

private:
    engine::Ref<engine::GameObject> bus_;
};

/// Shows `object` only within `reach` metres of the bus standing at `bus` (always without a bus),
/// changing it only when that changes: scenery far off costs the frame nothing.
inline void show_near(engine::GameObject& object, std::optional<glm::vec2> bus, glm::vec2 at, float reach) {
    const bool near = !bus || glm::distance(*bus, at) < reach;
    if (object.active_self() != near) object.set_active(near);
}

}  // namespace busline::world
