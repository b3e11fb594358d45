#pragma once
/// Rotations as three angles in degrees, the way level designers and the game's followers speak of
/// them: x the pitch (90 looks straight down), y the heading about the vertical axis, z the roll.
/// Applied z first, then x, then y: q = qY * qX * qZ. Angles read back lie in [0, 360).

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// The rotation turning by `degrees`.z about +Z, then .x about +X, then .y about +Y.
inline glm::quat euler_rotation(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

/// The angles that euler_rotation turns back into `rotation`. Looking straight up or down the
/// heading and the roll are one turn; the roll is then read as 0.
inline glm::vec3 euler_angles(const glm::quat& rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));  // m[column][row]
    const float sin_x = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sin_x);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sin_x) < 0.999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    auto wrap = [](float radians) {
        float d = std::fmod(glm::degrees(radians), 360.0f);
        if (d < 0.0f) d += 360.0f;
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace engine
