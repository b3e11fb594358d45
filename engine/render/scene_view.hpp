#pragma once
/// The drawing model of a scene: cameras, lights, renderers and the sky. Data only: the renderer
/// reads it to draw, the game changes it. Axes: +X right, +Y up, +Z forward.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace engine {

/// A viewport rectangle in fractions of the screen, from the bottom-left corner.
struct ViewRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

/// A camera draws the scene from its object's placement while it is enabled.
class Camera : public Component {
public:
    /// Vertical field of view, in degrees.
    float field_of_view = 60.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    /// Width over height of the screen it draws on.
    float aspect = 16.0f / 9.0f;
    /// Where on the screen it draws; a minimap camera takes a corner.
    ViewRect rect;
    /// Cameras with a higher depth draw later, over the others.
    float depth = 0.0f;

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix() const;
    /// The world point at `viewport` (x, y in 0..1 from the bottom-left, z the distance from the camera).
    glm::vec3 viewport_to_world_point(const glm::vec3& viewport) const;
};

/// A directional light: it shines along its object's forward axis.
class Light : public Component {
public:
    float intensity = 1.0f;
    Color color;
    glm::vec3 direction() const;
};

/// Draws its object's mesh with a list of materials, one per part of the mesh.
class Renderer : public Component {
public:
    std::vector<MaterialRef> materials;
    /// The first material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

/// Settings of the scene as a whole.
struct RenderSettings {
    MaterialRef skybox;
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};
};

}  // namespace engine
