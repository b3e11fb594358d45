#pragma once
/// A waiting passenger: once its station enables it, it walks to its point at 1 unit per second
/// of game time and stands there.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {
class Transform;
}

namespace busline {

/// One walking step: turns `walker` so that its forward axis points at `target`, then moves it
/// toward `target` by at most `max_step` units, ending exactly on it rather than beyond. A target
/// where the walker stands leaves it as it is.
void walk_toward(engine::Transform& walker, const glm::vec3& target, float max_step);

class Passengers : public engine::Component {
public:
    /// Idle until its station enables it (EnablePassengers), so it starts disabled.
    Passengers();

    /// The point the passenger walks to.
    engine::Ref<engine::GameObject> des;

    void update() override;

    /// Whether it stands on its point: at a station, at the bus's door.
    bool arrived() const;
};

}  // namespace busline
