#pragma once
/// A person who has just got off the bus walks away along the pavement: from the first frame it
/// is shown, after `delay` seconds of game clock, it faces `direction` (in its parent's frame) and
/// walks that way at a walking pace until it has gone `distance`.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline {

class WalkAway : public engine::Component {
public:
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    float delay = 0.0f;
    float distance = 12.0f;
    /// Metres a second.
    float pace = 1.2f;

    void update() override;

private:
    float waited_ = 0.0f;
    float walked_ = 0.0f;
};

}  // namespace busline
