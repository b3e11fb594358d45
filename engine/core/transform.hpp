#pragma once
/// Position, rotation and scale of an object relative to its parent; world values derived.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    glm::vec3 local_position{0.0f};
    glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale{1.0f};

    /// Matrix from this object's space to its parent's (the world's for a root object).
    glm::mat4 local_matrix() const;
    /// Matrix from this object's space to the world.
    glm::mat4 local_to_world() const;
    glm::vec3 position() const;
    glm::quat rotation() const;
    void set_position(const glm::vec3& world);
    void set_rotation(const glm::quat& world);
    /// The object's forward axis (+Z) in the world.
    glm::vec3 forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

private:
    GameObject& owner_;
};

}  // namespace engine
