#pragma once
/// What the world generator's rules share: the meshes being filled chunk by chunk, the shapes they
/// are filled with, and the record of what already stands where, so that nothing is built on a
/// road, a level's feature or another building.

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "src/world/dice.hpp"
#include "src/world/world_generator.hpp"

namespace busline::world {

/// A rectangle on the ground: its centre, the unit direction of its length, its half sizes along
/// and across that direction.
struct Rect {
    glm::vec2 centre{0.0f};
    glm::vec2 along{0.0f, 1.0f};
    float half_length = 0.0f;
    float half_width = 0.0f;

    glm::vec2 across() const { return {along.y, -along.x}; }
    std::array<glm::vec2, 4> corners() const;
    /// The same rectangle grown by `margin` on every side.
    Rect grown(float margin) const { return {centre, along, half_length + margin, half_width + margin}; }
};
bool overlap(const Rect& a, const Rect& b);

/// Meshes by chunk and surface, filled by the rules and handed out at the end.
class ChunkedMeshes {
public:
    engine::MeshData& at(Surface surface, glm::vec2 where);
    /// Appends `piece` placed by `placement` in the chunk of the placement's origin.
    void add(Surface surface, const engine::MeshData& piece, const glm::mat4& placement, glm::vec4 colour);
    /// Appends a small thing to the chunk's detail, drawn as `near` close by and as `far` (which
    /// may be empty) from `far_detail_from` on.
    void add_detail(Surface surface, const engine::MeshData& near, const engine::MeshData& far, const glm::mat4& placement,
                    glm::vec4 colour);
    std::vector<WorldPiece> take();

private:
    using Key = std::tuple<int, int, int>;
    std::map<Key, engine::MeshData> meshes_;
    /// The chunks' details, near and far.
    std::map<Key, std::pair<engine::MeshData, engine::MeshData>> details_;
};

/// The shapes the rules build with, made once. Each leaves out the faces its uses never show.
const engine::MeshData& unit_box();  ///< 1 m, standing on y = 0, centred in x and z
const engine::MeshData& unit_block();  ///< unit_box without its bottom: standing on the ground
const engine::MeshData& unit_post();  ///< unit_box's four sides: a trunk into the ground and a crown
const engine::MeshData& unit_cone();  ///< radius 1, 1 high, 7 sides and no base: seen from above it
const engine::MeshData& unit_spire();  ///< radius 1, 1 high, 5 sides and no base: the forest's trees
const engine::MeshData& unit_cylinder();  ///< radius 1, 1 high, 8 sides
const engine::MeshData& unit_pole();  ///< unit_cylinder's sides: a trunk or a pole with its top in a crown or a lamp
const engine::MeshData& unit_ball();  ///< a low-poly ball of radius 1 round (0, 1, 0)
/// A far crown of radius 1 round (0, 1, 0): two five-sided spires base to base, `top` over `under`.
engine::MeshData far_crown(glm::vec4 top, glm::vec4 under);
/// A broadleaf crown of radius 1 round (0, 1, 0) under snow: white on top and down its sides
/// unevenly, its bare branches beneath; coloured already (place it in white).
const engine::MeshData& unit_snowy_crown();

/// The placement of a thing standing at `at` (height `y`), turned `yaw` degrees, scaled by `size`.
glm::mat4 placed(glm::vec2 at, float y, float yaw, glm::vec3 size = glm::vec3(1.0f));

struct WorldBuild;
/// A tree's shapes round its foot, close by (`add`) and from afar (`far`), planted in the
/// scenery as a detail of the chunk it stands in.
struct TreeShapes {
    engine::MeshData near, far;
    void add(const engine::MeshData& piece, const glm::mat4& placement, glm::vec4 colour) {
        engine::append_mesh(near, piece, placement, colour);
    }
    void plant(WorldBuild& build, glm::vec2 at) const;
};
/// Yaw in degrees of a direction on the ground.
float heading(glm::vec2 direction);

/// A flat convex polygon at height `y` facing up, corners in either order. Road and ground
/// surfaces get uv in world metres / 8, so their textures line up across pieces.
void flat_polygon(engine::MeshData& into, const std::vector<glm::vec2>& corners, float y, glm::vec4 colour);
/// A vertical wall quad from a to b (seen from its right side), `bottom` to `top`, uv (0..u, v0..v1).
void wall_quad(engine::MeshData& into, glm::vec2 a, glm::vec2 b, float bottom, float top, glm::vec2 uv_min,
               glm::vec2 uv_max, glm::vec4 colour);

/// Colours as the rules write them.
constexpr glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

/// The town's sidewalks: the roads lay them along the kerbs and the blocks behind them start at
/// their back edge, level with them, so both must agree.
constexpr float sidewalk_y = 0.15f;
constexpr float sidewalk_width = 3.0f;

/// Roads at least this wide are the motorway.
constexpr float motorway_half_width = 7.0f;

/// Everything the rules fill in, and what stands where.
struct WorldBuild {
    const WorldPlan& plan;
    Dice dice;
    ChunkedMeshes pieces;
    ChunkedMeshes scenery;
    GeneratedWorld out;
    /// Building footprints and other things nothing else may overlap.
    std::vector<Rect> taken;

    /// Whether `rect` keeps `road_margin` metres clear of every road's edge, clear of every level
    /// feature and of everything taken.
    bool free(const Rect& rect, float road_margin) const;
    /// The least distance from `p` to a road's edge (negative on a road).
    float road_clearance(glm::vec2 p) const;
    bool near_feature(glm::vec2 p, float margin) const;
    /// A tree's trunk at `p`, `width` across and `height` high, made solid when it stands within
    /// `solid_trunk_reach` of a road's edge (`clearance`, as road_clearance gives it).
    void solid_trunk(glm::vec2 p, float clearance, float width, float height);
};

/// Trunks this close to a road's edge are solid: the bus may be driven into them. Further off
/// no bus goes, and the thousands of them cost the physics nothing.
inline constexpr float solid_trunk_reach = 20.0f;

/// How a building looks: `floors` high, shop fronts on its street side when `shops`, a pitched
/// roof when `pitched` and it is narrow enough.
struct BuildingLook {
    int floors = 2;
    bool shops = false;
    bool pitched = false;
};

/// A building on `rect` (its `along` pointing away from the street it fronts). It takes its
/// ground and becomes solid.
void building(WorldBuild& build, const Rect& rect, BuildingLook look);

/// The rules, in the order the generator runs them.
struct RoadGraph;
void build_roads(WorldBuild& build, const RoadGraph& graph);
void build_town(WorldBuild& build, const RoadGraph& graph);
void build_nature(WorldBuild& build, const RoadGraph& graph);
void build_street_life(WorldBuild& build, const RoadGraph& graph);

}  // namespace busline::world
