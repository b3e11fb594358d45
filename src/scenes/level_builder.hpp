#pragma once
/// Turns the levels file into the gameplay scene's level objects, all placed in world coordinates:
/// the spawn points "PlayerPositions" ("Spawn0" … "Spawn14"), the "Depot", one large solid
/// "Ground" box and the always-shown "RoadNetwork", level 4's "Path7", and "LevelsData" with one
/// group a level, "Level1" … "Level20", only the first shown. Each group holds its "Route" (with
/// its RoutePlan and route markers), stations, stand, road-rule zones, the hazards beside the
/// route ("<prefix>Roadside") and its traffic ("<prefix>Traffic"); object names start with the
/// level's prefix, so they are unique in the scene.

#include "engine/core/engine.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/route_kit.hpp"

namespace busline::scenes {

/// What the rest of the gameplay scene takes from the level objects.
struct BuiltLevels {
    engine::GameObject* levels_data = nullptr;
    engine::GameObject* spawn_points = nullptr;
    /// The toll barriers of `current_level`, which the zone handler on the bus opens.
    TollBarriers barriers;
};

/// Where a volume `at` metres along `level`'s route stands, spanning the road under it.
AcrossRoad across(const LevelFile& file, const Level& level, float at);
/// A point `offset` metres to the right of `level`'s route, `at` metres along it, facing along it.
Placement beside(const Level& level, float at, float offset);

/// Builds everything above from `file` into the scene of `engine`. The passengers of each stop
/// are filled in for the level that owns it; `current_level` only chooses the barriers returned.
BuiltLevels build_levels(engine::Engine& engine, const LevelFile& file, int current_level, const RoadWiring& wiring);

}  // namespace busline::scenes
