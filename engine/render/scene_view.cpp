/*
 * Works out a camera's view and projection matrices, the world point at a viewport position and a
 * light's direction, afresh on each call from the object's current transform and the public
 * fields.
 */
#include "engine/render/scene_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"

namespace engine {

glm::mat4 Camera::view_matrix() const {
    // Our axes: +X right, +Y up, +Z forward. GL's view space looks down -Z.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(game_object().transform().local_to_world());
}

glm::mat4 Camera::projection_matrix(float aspect_ratio) const {
    return glm::perspective(glm::radians(field_of_view), aspect_ratio, near_plane, far_plane);
}

glm::vec3 Camera::viewport_to_world_point(const glm::vec3& viewport) const {
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    // At 60° and an aspect of 16/9, viewport (0.75, 0.5, 10) gives x = 0.5 × 0.577 × 1.778 × 10 ≈
    // 5.13 and y = 0.
    const float x = (viewport.x * 2.0f - 1.0f) * tan_half * aspect * viewport.z;
    const float y = (viewport.y * 2.0f - 1.0f) * tan_half * viewport.z;
    const glm::vec3 local{x, y, viewport.z};
    return glm::vec3(game_object().transform().local_to_world() * glm::vec4(local, 1.0f));
}

glm::vec3 Light::direction() const { return game_object().transform().forward(); }

}  // namespace engine
