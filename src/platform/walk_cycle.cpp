#include "src/platform/walk_cycle.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"

namespace busline {

namespace {

/// Radians of stride per metre walked: a step is about 0.7 m.
constexpr float stride_per_metre = 4.5f;
/// The swing at a full walking pace, radians, and the pace that is full.
constexpr float leg_swing = 0.5f, arm_swing = 0.4f, full_pace = 0.8f;

}  // namespace

void WalkCycle::update() {
    const float dt = static_cast<float>(engine().clock().delta_time());
    const glm::vec3 position = game_object().transform().position();
    const glm::vec3 moved = position - last_position_;
    const float metres = placed_ ? glm::length(glm::vec2(moved.x, moved.z)) : 0.0f;
    last_position_ = position;
    placed_ = true;

    const float pace = dt > 0.0f ? std::clamp(metres / dt / full_pace, 0.0f, 1.0f) : 0.0f;
    stride_ = std::remainder(stride_ + metres * stride_per_metre, 2.0f * glm::pi<float>());
    idle_ += dt;
    swing_ = std::sin(stride_) * pace;
    // Standing: the arms sway slowly, never in step with the neighbours.
    const float sway = (1.0f - pace) * 0.06f * std::sin(idle_ * 1.3f + idle_phase);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        if (legs[side])
            legs[side]->transform().local_rotation = glm::angleAxis(-sign * swing_ * leg_swing, glm::vec3(1, 0, 0));
        if (arms[side])
            arms[side]->transform().local_rotation =
                glm::angleAxis(sign * swing_ * arm_swing + sway, glm::vec3(1, 0, 0)) *
                glm::angleAxis(sign * -0.08f, glm::vec3(0, 0, 1));
    }
}

}  // namespace busline
