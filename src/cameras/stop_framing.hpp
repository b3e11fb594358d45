#pragma once
/// The chase camera's framing at a stop: while the bus is held there, the view swings a little
/// round to the bus's right, the kerb side, and looks along it at the door, so that the player
/// sees the passengers walk to the door and go in; once the bus is let go it swings back behind.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class ChaseLag;

class StopFraming : public engine::Component {
public:
    /// The chase camera it turns; on the same object.
    engine::Ref<ChaseLag> chase;
    /// How far round it swings, in degrees, and how long the swing takes, in game seconds.
    float swing_degrees = 16.0f;
    float swing_seconds = 1.5f;
    /// The point it looks at while swung, in the bus's frame: beside the front door.
    glm::vec3 door_look{1.0f, 0.8f, 3.5f};

    void update() override;

    /// How far swung, 0 behind the bus to 1 round at the door.
    float swung() const { return swung_; }

private:
    float swung_ = 0.0f;
};

}  // namespace busline
