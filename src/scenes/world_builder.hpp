#pragma once
/// Puts the generated world into the gameplay scene: "World" holds one object a chunk and surface
/// ("Chunk3_5Facade" …) drawn with the surface's material, "World/Solids" one static mesh
/// collider of the buildings, crash barriers and signs, and "World/Lamps" the StreetLamps with
/// every lamp's light. The trees go into the environment's own scenery group, which shows them.

#include "engine/core/engine.hpp"
#include "engine/render/material.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/world_dressing.hpp"
#include "src/world/world_generator.hpp"

namespace busline::scenes {

/// What the generator is asked for in `level`: the whole network, every level's routes and
/// features, `level`'s environment and seed.
world::WorldPlan world_plan(const LevelFile& file, const Level& level);

/// The material each surface is drawn with; the road and the ground take the dressing's shared ones.
engine::MaterialRef surface_material(world::Surface surface, const WorldDressing& dressing);

/// The pieces as children of `parent`, one object each drawn with its surface's material; on the
/// minimap too when `on_map`, but for the lit windows.
void add_pieces(engine::GameObject& parent, std::vector<world::WorldPiece>& pieces, const WorldDressing& dressing, bool on_map);

/// Generates `level`'s world and builds it into `engine`'s scene.
void build_world(engine::Engine& engine, const LevelFile& file, const Level& level, const WorldDressing& dressing);

}  // namespace busline::scenes
