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
    /// The world keeps the enabled cameras, for the listener and the drawing.
    using listed_as = Camera;

    /// Vertical field of view, in degrees.
    float field_of_view = 60.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    /// Width over height of its part of the screen: the front end's frame step sets it from the
    /// screen's shape and `rect` before each frame, so what the game reads is what is drawn.
    float aspect = 16.0f / 9.0f;
    /// Where on the screen it draws; a minimap camera takes a corner.
    ViewRect rect;
    /// Cameras with a higher depth draw later, over the others.
    float depth = 0.0f;
    /// The layers (bits) of the renderers it draws: a map camera also draws what is on the map only.
    unsigned culling_mask = 1;
    /// Whether point and spot lights light what it draws; a map shows the plan in the sky's light
    /// alone, with no pools of lamplight on it.
    bool lit_by_lamps = true;
    /// Draws a plan: lit as at noon whatever the hour and without haze, so a map reads the
    /// same at midnight as by day.
    bool plan_view = false;

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix() const { return projection_matrix(aspect); }
    glm::mat4 projection_matrix(float aspect_ratio) const;
    /// The world point at `viewport` (x, y in 0..1 from the bottom-left, z the distance from the camera).
    glm::vec3 viewport_to_world_point(const glm::vec3& viewport) const;
};

enum class LightKind {
    /// The sun: parallel rays along its object's forward axis, everywhere. The first active one
    /// lights the scene.
    directional,
    /// A bulb at its object's position, fading out to nothing at `range`.
    point,
    /// A lamp at its object's position shining along its forward axis in a cone of `spot_angle`.
    spot,
};

/// A light shining along its object's forward axis (see LightKind). Point and spot lights nearest
/// the camera light the scene, a few at a time.
class Light : public Component {
public:
    LightKind kind = LightKind::directional;
    float intensity = 1.0f;
    Color color;
    /// Metres within which a point or spot light reaches.
    float range = 10.0f;
    /// The whole cone of a spot light, in degrees; its edge is soft.
    float spot_angle = 60.0f;
    /// Shines only as much as the scene's `night_lights` says: street lamps, headlights.
    bool night_only = false;
    glm::vec3 direction() const;
};

/// A soft dark patch drawn on the ground under its object when the renderer has no shadow map:
/// `size` across (X) and along (Z) the object, turning with it.
class BlobShadow : public Component {
public:
    glm::vec2 size{2.0f, 2.0f};
    /// How dark its middle is, 0..1.
    float strength = 0.55f;
};

/// Draws its object's mesh with a list of materials, one per part of the mesh.
class Renderer final : public Component {
public:
    std::vector<MaterialRef> materials;
    /// Drawn as part of the sky: around the camera wherever it is (its object's rotation turns
    /// it, its position and scale are ignored), behind everything, neither lit nor fogged. For a
    /// dome of points of light. Nearly clear (alpha under 0.05), it is not drawn at all.
    bool sky = false;
    /// The layers (bits) it is drawn in; a camera draws it when its culling mask shares one.
    unsigned layers = 1;
    /// The first material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
};

/// Settings of the scene as a whole.
struct RenderSettings {
    MaterialRef skybox;
    /// The light that comes from the sky onto everything, from above more than from below.
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};
    /// Multiplies the sky material's colour overhead: dark at night, warm at dusk.
    Color sky_tint{1.0f, 1.0f, 1.0f, 1.0f};
    /// The haze the sky turns to toward the horizon, which distant things fade into.
    Color horizon_glow{1.0f, 1.0f, 1.0f, 1.0f};
    /// How far the lamps are on, 0 (day) .. 1 (night): lights and glowing materials marked
    /// night-only shine by this much.
    float night_lights = 0.0f;
    /// How much darker walls turn where they meet the ground at y = 0, 0..1: the light that
    /// does not reach into the corner, for scenes whose ground lies there.
    float ground_occlusion = 0.0f;
};

}  // namespace engine
