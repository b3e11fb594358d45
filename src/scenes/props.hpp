#pragma once
/// The shapes the scenes are drawn with: one shared mesh of each kind, and the helper that puts
/// a mesh with its material on an object.

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace busline::scenes {

using MeshRef = std::shared_ptr<const engine::MeshData>;

/// A one-metre box around the origin, scaled by its object (road surfaces, verges, the ground).
const MeshRef& unit_box_mesh();
/// The city bus standing, in white (its material gives it its colour).
const MeshRef& bus_mesh();
/// A toll barrier's arm, hinged at its origin, and its post.
const MeshRef& barrier_mesh();
const MeshRef& barrier_post_mesh();
/// A sphere of radius 1, for the sky's dome.
const MeshRef& sphere_mesh();

/// Draws `object` as `mesh` in `material`. Only drawn: once on the GPU, a mesh no one else holds
/// leaves memory (engine::MeshFilter::upload_only).
void add_mesh(engine::GameObject& object, const MeshRef& mesh, engine::MaterialRef material);

/// A plain material of one colour, for props that need no texture.
engine::MaterialRef paint(const char* name, engine::Color color);

}  // namespace busline::scenes
