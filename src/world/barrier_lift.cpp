#include "src/world/barrier_lift.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"

namespace busline::world {

void BarrierLift::update() {
    const auto* machine = game_object().get_component<engine::Animator>();
    if (!arm || !machine || !machine->enabled() || opened_ >= 1.0f) return;
    opened_ = std::min(1.0f, opened_ + static_cast<float>(engine().clock().delta_time()) / open_seconds);
    // Eased at both ends, as a motor starts and stops the arm.
    const float eased = opened_ * opened_ * (3.0f - 2.0f * opened_);
    arm->transform().local_rotation = glm::angleAxis(glm::radians(open_degrees * eased), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace busline::world
