#include "engine/core/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"

namespace engine {

glm::mat4 Transform::local_to_world() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position) * glm::mat4_cast(local_rotation) *
                      glm::scale(glm::mat4(1.0f), local_scale);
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
    local_position = parent ? glm::vec3(glm::inverse(parent->transform().local_to_world()) *
                                        glm::vec4(world, 1.0f))
                            : world;
}

void Transform::set_rotation(const glm::quat& world) {
    GameObject* parent = owner_.parent();
    local_rotation = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

}  // namespace engine
