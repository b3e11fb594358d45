#pragma once
/// The twenty levels as data, read from `assets/levels.json` and checked on load: the depot, the
/// fifteen spawn points, one road network, and for each level its route with what lies on it and
/// beside it. A file that cannot be used gives one message naming the file, the place (a JSON path
/// such as `levels[3].stations[0].at`, or line:column for a syntax error) and what is wrong.
///
/// The world: +X right, +Y up, +Z forward; the ground is flat at y = 0, so roads, routes and loops
/// are points (x, z). A yaw is in degrees about +Y, 0 facing +Z and 90 facing +X. Distances are
/// metres, speeds km/h.
///
/// The geometry the file is measured with lives in src/world/road_geometry.hpp.
///
/// Sections: the data; loading; what each tag becomes in the scene.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "src/world/road_geometry.hpp"
#include "src/world/zo_envirement_manager.hpp"

namespace busline::scenes {

// --- the data ------------------------------------------------------------------------------

/// A point on the ground and the way it faces.
struct Placement {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

using world::Road;

/// Something on the route, `at` metres along it: a station (tag "stand", or "newtrigger" for the
/// level-19 stop with the talking passenger) or a road-rule zone ("speedLimit", "motorwayExit",
/// "speedcheck", "tollplaza", "tollplaza2", "refuelpoint").
struct RouteFeature {
    std::string tag;
    float at = 0.0f;
};

/// Something beside the route: `offset` metres to the right of the lane centre (negative: to the
/// left), `at` metres along the route. Hazards carry "people1", "water", "failedddd" or "stand".
struct RoadsideFeature {
    std::string tag;
    float at = 0.0f;
    float offset = 0.0f;
};

/// Kinematic traffic cars going round a closed loop of points, evenly spaced.
struct TrafficLoop {
    std::vector<glm::vec2> points;
    int cars = 0;
    float speed_kmh = 0.0f;
};

struct Level {
    int number = 0;
    /// Starts the names of the level's objects, which keeps them unique in the scene.
    std::string prefix;
    zo_EName environment = zo_EName::Forest;
    /// What the world around the roads is generated from: the same seed, the same world.
    std::uint32_t seed = 0;
    /// The lane centre the bus drives, in order, from where it starts in this level.
    std::vector<glm::vec2> route;
    /// The autopilot's target speed from route[i] to route[i + 1].
    std::vector<float> speed_kmh;
    /// In route order; level 1's one station ends the level.
    std::vector<RouteFeature> stations;
    /// The drop-off stand, after the last station (every level but the first).
    std::optional<float> stand;
    std::vector<RouteFeature> zones;
    std::vector<RoadsideFeature> hazards;
    std::vector<TrafficLoop> traffic;
    /// Level 4's object tagged "path7" (tag "path7").
    std::optional<RoadsideFeature> path7;
};

struct LevelFile {
    std::filesystem::path source;
    /// Where the buses stand in the scene data: levels without a spawn point start here, and the
    /// levels that take only a spawn point's position keep this heading.
    Placement depot;
    std::vector<Placement> spawn_points;
    std::vector<Road> roads;
    std::vector<Level> levels;

    /// Level `number` (1..20), or null.
    const Level* level(int number) const;
};

// --- loading -------------------------------------------------------------------------------

/// A loaded and checked file, or why there is none.
struct LevelFileLoad {
    std::shared_ptr<const LevelFile> file;
    std::string error;
};

/// Reads and checks `path`. Never throws: every fault comes back in `error`.
LevelFileLoad load_level_file(const std::filesystem::path& path);

/// The folder under PREFIX/share an installed game keeps its data in: the levels file, the fonts.
inline constexpr const char* data_folder = "busline";

/// `$BUSLINE_ASSETS_DIR/levels.json` when the variable is set, else an installed game's own
/// copy (`PREFIX/share/busline/levels.json`), else the source tree's `assets/levels.json`.
std::filesystem::path default_level_file_path();

/// The default file, read once per path so that rebuilding a scene does not read it again.
const LevelFileLoad& default_level_file();

/// Where the routes of `file` run through something solid of the world generated round them (a
/// building, a crash barrier, a tree), each as "level N, route point K to K+1: ...": the bus
/// would stand still there. Empty when every route can be driven. It generates each level's world,
/// so loading the file leaves it to the tests and `busline-sim --check-levels`.
std::vector<std::string> blocked_routes(const LevelFile& file);

/// Where the bus starts in `level` (1..20), as the level table places it.
Placement bus_start(const LevelFile& file, int level);

// --- what each tag becomes in the scene ----------------------------------------------------

/// A trigger volume kind: its object's name (after the level's prefix) and its box, `size.x`
/// across (0: the road's width), `size.y` high and `size.z` deep.
struct VolumeKind {
    std::string_view tag;
    std::string_view name;
    glm::vec3 size;
};

/// The zones allowed on a route, or null for another tag.
const VolumeKind* zone_kind(std::string_view tag);
/// The hazards allowed beside a route, or null for another tag.
const VolumeKind* hazard_kind(std::string_view tag);

}  // namespace busline::scenes
