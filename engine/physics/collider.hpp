#pragma once
/// Colliders and rigid bodies. A collider is a box in its object's space; trigger colliders
/// report contacts instead of pushing back, and the game reads the other object's tag.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class Collider : public Component {
public:
    bool is_trigger = false;
    /// The box, in the object's own space.
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    /// The world-space box that holds the collider, as its lowest and highest corners.
    void world_bounds(glm::vec3& low, glm::vec3& high) const;

    /// A running collider takes part in the trigger contacts of every fixed step.
    void on_enable() override;
    void on_disable() override;
};

/// The body that physics moves. A kinematic body is moved by nothing but its own transform:
/// neither physics nor a vehicle controller pushes it.
class Rigidbody : public Component {
public:
    bool is_kinematic = false;
    float mass = 1.0f;
    glm::vec3 velocity{0.0f};
};

enum class ContactPhase { enter, stay, exit };

/// Hands a contact between `a` and `b` to the running components of both objects, each naming
/// the other collider. The physics step calls it; tests may call it directly.
void deliver_contact(ContactPhase phase, Collider& a, Collider& b);

}  // namespace engine
