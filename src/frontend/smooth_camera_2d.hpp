#pragma once
/// The garage follow camera: it glides, critically damped, to where its target sits at a fixed
/// point of its view. It only moves; its rotation stays as the scene set it.
///
/// The engine cannot move an object to another parent, so the scene places this camera at its
/// root; a parented one stays where it is in the hierarchy and says so in the log.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class SmoothCamera2D : public engine::Component {
public:
    /// Viewport x at which the target is held, and the wider framing of bus 2.
    static constexpr float usual_x = 0.55f;
    static constexpr float bus2_x = 0.62f;

    /// The follow camera created last (published at its scene start); the garage aims it.
    static inline engine::Ref<SmoothCamera2D> instance;

    /// Smoothing time in game seconds.
    float dampTime = 0.15f;
    /// The smoothing state, carried from frame to frame.
    glm::vec3 velocity{0.0f};
    /// What the camera follows; none leaves the camera where it is.
    engine::Ref<engine::GameObject> target;
    /// The viewport point (x, y) at which the target is held, z units in front of the camera.
    /// x follows the bus on show ("Ind") every frame.
    float x = usual_x;
    float y = 0.0f;
    float z = 0.5f;

    /// Publishes itself in `instance`.
    void start() override;
    /// One smoothing step towards the target's framing, with the game clock's frame time.
    void update() override;
};

}  // namespace busline
