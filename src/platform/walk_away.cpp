/*
 * Adds up game time until `delay` has passed, then moves the object in its parent's frame,
 * shortening the last step so that the walk totals `distance`.
 */
#include "src/platform/walk_away.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

void WalkAway::update() {
    const float dt = static_cast<float>(engine().clock().delta_time());
    waited_ += dt;
    if (waited_ < delay || walked_ >= distance || glm::length(direction) <= 0.0f) return;
    const glm::vec3 way = glm::normalize(direction);
    const float step = std::min(pace * dt, distance - walked_);
    walked_ += step;
    auto& own = game_object().transform();
    // atan2(x, z) is the yaw that turns +Z onto the way: +X gives 90 degrees.
    own.local_rotation = glm::angleAxis(std::atan2(way.x, way.z), glm::vec3(0.0f, 1.0f, 0.0f));
    own.local_position += way * step;
}

}  // namespace busline
