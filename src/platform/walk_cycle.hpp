#pragma once
/// A person's walk: while the object moves the legs and arms swing in step with its speed,
/// each arm with the other side's leg; standing, the arms hang and sway a little and the weight
/// shifts now and then, so a waiting group looks alive.

#include <array>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class WalkCycle : public engine::Component {
public:
    /// Left then right; each swings about its own X axis from its joint.
    std::array<engine::Ref<engine::GameObject>, 2> legs, arms;
    /// Where in its idle sway this person starts, so a group does not sway as one.
    float idle_phase = 0.0f;

    void update() override;

    /// The swing now, radians: the left leg's angle forward.
    float swing() const { return swing_; }

private:
    glm::vec3 last_position_{0.0f};
    bool placed_ = false;
    float stride_ = 0.0f;
    float idle_ = 0.0f;
    float swing_ = 0.0f;
};

}  // namespace busline
