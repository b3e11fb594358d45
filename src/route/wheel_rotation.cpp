#include "src/route/wheel_rotation.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void WheelRotation::start() { speed = static_cast<float>(engine().clock().time()); }

void WheelRotation::wheelrotate() {
    // The frozen factor is compared exactly, as the game sets it.
    if (static_cast<float>(engine().clock().time_scale()) == 0.000001f) return;
    auto& rotation = transform().local_rotation;
    rotation = rotation * glm::angleAxis(glm::radians(speed * 500.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace busline
