#pragma once
/// The world generator: the static world around the roads, made from the road network, the places
/// the levels' features stand and a seed. It knows nothing of the scene: it hands back meshes on
/// the ground, chunk by chunk and surface by surface (one draw call each), the solid boxes the bus
/// must not pass through, and what the tests look at (every polygon drawn on the road, every
/// building's footprint).
///
/// Rules, one file each: roads.cpp (surfaces, junctions, markings, sidewalks, crash barriers),
/// town.cpp (blocks, lots and buildings), nature.cpp (fields, hedges, trees, farms), street_life.cpp
/// (the people on the sidewalks and the cars parked at the kerbs), street furniture in props.cpp.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"
#include "src/world/road_geometry.hpp"
#include "src/world/zo_envirement_manager.hpp"

namespace busline::world {

/// What a piece of the world is drawn with; the scene gives each its material.
enum class Surface {
    Road,       ///< the shared road material: asphalt, textured in world metres / 8
    Ground,     ///< the shared roadside material: the land, textured likewise
    Paint,      ///< untextured, coloured per vertex: markings, kerbs, roofs, trees, props
    Facade,     ///< walls with rows of windows: uv counts window bays across and floors up
    ShopFront,  ///< street-level shop fronts and doors, one bay per uv unit
    LitWindow,  ///< the panes of the windows lit at night, just proud of the facade, uv as the facade's
};
constexpr int surface_count = 6;
const char* surface_name(Surface surface);

/// A place a level's feature stands that nothing may be built on: stations, zones, hazards.
struct KeepClear {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
};

/// Where pedestrians cross: a square `size` across round `centre`, its stripes along `along`.
struct Crossing {
    glm::vec2 centre{0.0f};
    glm::vec2 along{0.0f, 1.0f};
    float size = 0.0f;
};

struct WorldPlan {
    std::vector<Road> roads;
    /// Every level's route: crash barriers leave room wherever a route passes.
    std::vector<std::vector<glm::vec2>> routes;
    /// Lines a bus may be driven along off the roads (straight on from where each level starts):
    /// nothing solid is built on them.
    std::vector<std::vector<glm::vec2>> open_lines;
    std::vector<KeepClear> features;
    /// The level's own pedestrian crossings, painted where they are.
    std::vector<Crossing> crossings;
    /// The level's own route and the lines its traffic drives round (or any other lane kept for a
    /// vehicle): no car parks in their lanes, no scenery car drives the traffic's, and scenery cars
    /// give way to the bus in the route's.
    std::vector<glm::vec2> route;
    std::vector<std::vector<glm::vec2>> traffic;
    /// People on the town's pavements per 100 m of sidewalk: more where the streets are busy.
    float crowd = 2.5f;
    zo_EName environment = zo_EName::Forest;
    std::uint32_t seed = 0;
};

/// A box standing on the ground, turned by `yaw` degrees: a building, a crash barrier.
struct Solid {
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};  // across (x) and along (z) before the turn
    float yaw = 0.0f;
    float height = 0.0f;
};

/// A flat polygon at height `y`, for the tests that look for overlaps.
struct FlatPolygon {
    float y = 0.0f;
    std::vector<glm::vec2> corners;
};

/// One traffic light's head: the middle of its amber lamp, the way it faces (yaw in degrees), and
/// which of a junction's two phases it shows: the roads across each other take turns.
struct TrafficLight {
    glm::vec3 at{0.0f};
    float yaw = 0.0f;
    int phase = 0;
};

/// Where a tree stands, in the countryside or a town block's yard: its foot and the radius of its crown.
struct TreeSpot {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
    bool operator==(const TreeSpot&) const = default;
};

/// A line along a sidewalk that people walk, back and forth, or round and round when `loop`.
struct Walk {
    std::vector<glm::vec2> points;
    bool loop = false;
};

/// Someone on a walk: `along` metres from its start, walking at `speed` m/s (negative: backwards
/// along it), dressed as `look` says.
struct Walker {
    std::size_t walk = 0;
    float along = 0.0f;
    float speed = 1.3f;
    std::uint32_t look = 0;
};

/// Someone standing at a street corner, waiting to cross: where, facing `yaw` degrees.
struct Waiting {
    glm::vec2 at{0.0f};
    float yaw = 0.0f;
    std::uint32_t look = 0;
};

/// A car parked at a kerb: the middle of it, its heading in degrees.
struct ParkedCar {
    glm::vec2 at{0.0f};
    float yaw = 0.0f;
};

/// Where a car driving round a drive stops while its traffic light is not green: `along` metres
/// round it, before the junction, under the light of `phase`.
struct TrafficStop {
    float along = 0.0f;
    int phase = 0;
};

/// A stretch of a drive, `from` to `to` metres round it, in a lane the level's route drives too:
/// a car waits at `from` while the bus is coming, and in it keeps behind the bus.
struct SharedLane {
    float from = 0.0f, to = 0.0f;
    /// Whether `along` metres round a drive of `length` lies in it, past the line cars wait at.
    bool holds(float along, float length) const {
        auto round = [length](float d) { return d - length * std::floor(d / length); };
        const float in = round(along - from);
        return in > 0.0f && in <= round(to - from);
    }
};

/// A lane round a town block that no traffic loop drives, for the scenery cars: clockwise,
/// turning right at every corner; closed (the last point leads back to the first).
struct Drive {
    std::vector<glm::vec2> points;
    std::vector<TrafficStop> stops;
    std::vector<SharedLane> shared;
};

/// A scenery car on a drive, `along` metres round it, in the look `look`.
struct SceneryCar {
    std::size_t drive = 0;
    float along = 0.0f;
    std::uint32_t look = 0;
};

/// One mesh of one surface in one chunk.
struct WorldPiece {
    glm::ivec2 chunk{0};
    Surface surface = Surface::Paint;
    engine::MeshData mesh;
    /// For the chunk's small things (trees, parked cars): what is drawn instead from
    /// `far_detail_from` on, their simpler shapes or nothing.
    std::optional<engine::MeshData> far;
};

/// A chunk's details are drawn as they are up to this many metres from the edge of their
/// bounds, and simpler beyond (where a software renderer would pay more for their triangles
/// than they show).
constexpr float far_detail_from = 100.0f;

/// The asphalt of one straight stretch of a road (`straight_stretches(roads[road])[stretch]`).
struct StretchSurface {
    std::size_t road = 0;
    std::size_t stretch = 0;
    engine::MeshData mesh;
};

struct GeneratedWorld {
    /// Junctions, town, fields: always drawn.
    std::vector<WorldPiece> pieces;
    /// The roads' asphalt between the junctions, a mesh a straight stretch, drawn with the road
    /// material (surface Road).
    std::vector<StretchSurface> stretches;
    /// Trees and their like: drawn in the environment's scenery group (snowy or green).
    std::vector<WorldPiece> scenery;
    /// The countryside's trees and bushes (not the parks'), for the tests.
    std::vector<TreeSpot> trees;
    std::vector<Solid> solids;
    /// Each town block's kerb line, counter-clockwise: the block stands raised to the sidewalks'
    /// height inside it, a step the bus's wheels climb and roll off.
    std::vector<std::vector<glm::vec2>> pavements;
    /// Each building's footprint, corners in order.
    std::vector<std::array<glm::vec2, 4>> buildings;
    /// What is painted flat on the road: surfaces and junctions, then markings.
    std::vector<FlatPolygon> road_polygons;
    std::vector<FlatPolygon> marking_polygons;
    /// Where street lamps stand, and the height of their lights.
    std::vector<glm::vec3> lamps;
    /// The traffic lights' lamps, for the scene to light in turn.
    std::vector<TrafficLight> traffic_lights;
    /// The town's people: the lines they walk, who walks them, who waits at the corners. They are
    /// the scene's to place and move; the parked cars are drawn with the pieces.
    std::vector<Walk> walks;
    std::vector<Walker> walkers;
    std::vector<Waiting> waiting;
    std::vector<ParkedCar> parked;
    /// The scenery traffic: the drives round the blocks and the cars on them.
    std::vector<Drive> drives;
    std::vector<SceneryCar> cars;
};

/// Chunks are this many metres square: small enough that the view and the lamps' reach leave
/// most of the town out of a frame (software GL pays for every triangle handed to it), large
/// enough that a frame takes a couple of hundred draw calls.
constexpr float chunk_size = 100.0f;

GeneratedWorld generate_world(const WorldPlan& plan);

}  // namespace busline::world
