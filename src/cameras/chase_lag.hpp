#pragma once
/// The chase camera's follow: the camera rides behind and above its parent, the bus, turning
/// after it with a little lag, so that a turn shows the bus swinging round before the view
/// follows. It keeps level whatever the bus's body rolls or pitches over bumps.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline {

class ChaseLag : public engine::Component {
public:
    /// Where the camera rests behind the bus, in the bus's frame.
    glm::vec3 offset{0.0f, 6.6f, -14.0f};
    /// Looking down by this many degrees.
    float pitch = 13.0f;
    /// How long the view takes to come round most (63%) of the way after a turn, in seconds.
    float lag = 0.3f;

    void late_update() override;

private:
    float heading_ = 0.0f;
    bool placed_ = false;
};

}  // namespace busline
