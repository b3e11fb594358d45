/*
 * Each late update turns a stored heading towards the parent's, then places and aims the camera
 * from that heading alone. The first update takes the parent's heading outright, so the view does
 * not swing in from 0.
 */
#include "src/cameras/chase_lag.hpp"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
/// A heading that jumps further than this at once (the bus put on a spawn point) is taken at once.
constexpr float jump = pi / 3.0f;

float wrapped(float angle) { return std::remainder(angle, 2.0f * pi); }

}  // namespace

void ChaseLag::late_update() {
    engine::GameObject* bus = game_object().parent();
    if (!bus) return;
    const glm::vec3 forward = bus->transform().forward();
    const float target = std::atan2(forward.x, forward.z);
    // Wrapping picks the short way round: from 3.1 to -3.1 the difference of -6.2 becomes about
    // 0.08.
    const float behind = wrapped(target - heading_);
    const float dt = static_cast<float>(engine().clock().delta_time());
    if (!placed_ || std::abs(behind) > jump) {
        heading_ = target;
        placed_ = true;
    } else if (lag > 0.0f) {
        // The exponential keeps the turn independent of frame rate: two steps of dt/2 leave the
        // same gap as one of dt.
        heading_ = wrapped(heading_ + behind * (1.0f - std::exp(-dt / lag)));
    }
    const glm::quat turn = glm::angleAxis(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
    auto& own = game_object().transform();
    own.set_position(bus->transform().position() + turn * offset);
    own.set_rotation(turn * engine::euler_rotation({pitch, 0.0f, 0.0f}));
}

}  // namespace busline
