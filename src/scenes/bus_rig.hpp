#pragma once
/// The player's buses as the physics drives them: a 12-tonne body on four wheels under the
/// pedals and steering of the vehicle controller.

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"

namespace busline::scenes {

/// Gives `bus` its rigid body, its solid body box, its wheels and its vehicle controller. The
/// object's origin is on the ground between the wheels; +Z is forward.
void add_bus_body(engine::GameObject& bus);

/// A child "Headlights" on `vehicle`: a spot light at `front` (in the vehicle's own frame) that
/// lights the road ahead while the lamps are on.
void add_headlights(engine::GameObject& vehicle, glm::vec3 front);

}  // namespace busline::scenes
