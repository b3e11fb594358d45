/*
 * Derives world poses from the stored local values by walking up the parents on each call; nothing
 * is cached, so the cost grows with depth. The setters undo the parents' chain and store only
 * local values, so an object goes along when a parent moves later.
 */
#include "engine/core/transform.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

glm::mat4 Transform::local_matrix() const {
    // Translation × rotation × scale, written out: the rotation's columns scaled, the position
    // beside them (three full matrix products would cost most of a physics step's poses).
    glm::mat4 local(glm::mat3_cast(local_rotation));
    local[0] *= local_scale.x;
    local[1] *= local_scale.y;
    local[2] *= local_scale.z;
    local[3] = glm::vec4(local_position, 1.0f);
    return local;
}

glm::mat4 Transform::local_to_world() const {
    const glm::mat4 local = local_matrix();
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().local_to_world() * local : local;
}

glm::vec3 Transform::position() const {
    GameObject* parent = owner_.parent();
    if (!parent) return local_position;
    return glm::vec3(parent->transform().local_to_world() * glm::vec4(local_position, 1.0f));
}

glm::quat Transform::rotation() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() * local_rotation : local_rotation;
}

void Transform::set_position(const glm::vec3& world) {
    GameObject* parent = owner_.parent();
    // The inverse exists only while no parent up the chain has a zero scale.
    local_position = parent ? glm::vec3(glm::inverse(parent->transform().local_to_world()) *
                                        glm::vec4(world, 1.0f))
                            : world;
}

void Transform::set_rotation(const glm::quat& world) {
    GameObject* parent = owner_.parent();
    // Takes the parent's turn out: under a parent at 90° about Y, a world rotation of 90° about Y
    // is stored as no local turn.
    local_rotation = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

}  // namespace engine
