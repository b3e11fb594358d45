#pragma once
/// The route guide as meshes: chevrons painted on the lane along a stretch of the route, and the
/// large sign that announces a turn. Both glow a little, so they read at night as by day.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace busline::world {

/// The guide's colour, on the road, on its signs and on the minimap alike.
inline constexpr glm::vec4 guide_colour{0.1f, 0.85f, 1.0f, 1.0f};

/// Chevrons pointing along `route` every `spacing` metres from `from` to `to` metres along it,
/// lying on the lane in world coordinates.
engine::MeshData route_chevrons(const std::vector<glm::vec2>& route, float from, float to, float spacing = 7.0f);

/// A board facing -Z (the driver coming along +Z) with a bent arrow to the left or right, its
/// bottom edge at y = 0. Part 0 is the board, part 1 the arrow.
engine::MeshData turn_sign(bool left);
/// How wide and how tall the turn sign is, in metres: its arrow reads from 80 m off in the chase
/// view of a phone.
inline constexpr glm::vec2 turn_sign_size{6.0f, 4.0f};

}  // namespace busline::world
