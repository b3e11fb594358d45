// The land: the ground itself, fields with hedges and the odd farm in the countryside, trees
// everywhere the roads and the town leave room (dense conifers in the forest levels, snowy ones in
// the snow levels), and low hills round the edge of the map.

#include <algorithm>
#include <cmath>

#include "src/world/road_graph.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {

namespace {

constexpr float ground_y = -0.02f;
constexpr float field_y = 0.0f;
/// How far past the roads the land is dressed.
constexpr float land_margin = 400.0f;
constexpr float tree_cell = 14.0f;
/// The forest: walked in cells this big, a few rows of trees a cell; trees from the verge's edge,
/// close set out to `forest_thick`, thinning out to `forest_reach` past the road's edge.
constexpr float forest_cell = 18.0f;
constexpr int forest_rows = 3;
constexpr float forest_verge = 4.0f;
constexpr float forest_thick = 35.0f;
constexpr float forest_reach = 110.0f;
/// The ground goes this much further still, in squares this big.
constexpr float ground_reach = 1600.0f;
constexpr float ground_cell = 250.0f;
constexpr float field_cell = 70.0f;

constexpr glm::vec4 snow_white = rgb(0.94f, 0.95f, 0.98f);

struct Land {
    glm::vec2 low, high;
    std::vector<const Block*> town;
    std::vector<Rect> fields;
};

bool in_town(const Land& land, glm::vec2 p) {
    for (const Block* block : land.town)
        if (inside_polygon(p, block->corners)) return true;
    return false;
}

/// The land under everything, out to where a bus driven straight off the map still sees it: one
/// mesh in one draw call, of squares small enough for the fog to shade smoothly.
void ground(WorldBuild& build, const Land& land) {
    const bool snow = build.plan.environment == zo_EName::Snow;
    const glm::vec4 tint = snow ? rgb(1.0f, 1.0f, 1.0f) : rgb(0.78f, 0.95f, 0.62f);
    engine::MeshData& mesh = build.pieces.at(Surface::Ground, (land.low + land.high) * 0.5f);
    const glm::vec2 low = land.low - glm::vec2(ground_reach), high = land.high + glm::vec2(ground_reach);
    for (float x = low.x; x < high.x; x += ground_cell)
        for (float z = low.y; z < high.y; z += ground_cell)
            flat_polygon(mesh, {{x, z}, {x + ground_cell, z}, {x + ground_cell, z + ground_cell}, {x, z + ground_cell}},
                         ground_y, tint);
}

/// A snowy conifer: snow on its lower tier of needles and its top white. From afar one white
/// cone over the two.
void snowy_conifer(WorldBuild& build, glm::vec2 p, float size) {
    Dice& dice = build.dice;
    const float yaw = dice.between(0.0f, 360.0f);
    TreeShapes tree;
    tree.add(unit_post(), placed({}, 0.0f, yaw, glm::vec3(0.35f, 1.6f, 0.35f) * size), rgb(0.36f, 0.25f, 0.16f));
    const glm::vec4 needles = rgb(0.12f, 0.3f + dice.between(-0.05f, 0.06f), 0.16f);
    tree.add(unit_cone(), placed({}, 1.2f * size, yaw, glm::vec3(2.0f, 4.2f, 2.0f) * size), glm::mix(needles, snow_white, 0.55f));
    tree.add(unit_cone(), placed({}, 3.4f * size, yaw + 20.0f, glm::vec3(1.4f, 3.4f, 1.4f) * size), snow_white);
    engine::append_mesh(tree.far, unit_spire(), placed({}, 1.2f * size, yaw, glm::vec3(2.0f, 5.6f, 2.0f) * size),
                        glm::mix(needles, snow_white, 0.7f));
    tree.plant(build, p);
}

/// A broadleaf tree in winter: its crown under snow; from afar, the crown alone.
void snowy_leafy_tree(WorldBuild& build, glm::vec2 p, float size) {
    Dice& dice = build.dice;
    TreeShapes tree;
    tree.add(unit_post(), placed({}, 0.0f, 0.0f, glm::vec3(0.3f, 2.4f, 0.3f) * size), rgb(0.4f, 0.28f, 0.18f));
    const float yaw = dice.between(0, 360);
    tree.add(unit_snowy_crown(), placed({}, 1.8f * size, yaw, glm::vec3(2.4f * size)), glm::vec4(1.0f));
    engine::append_mesh(tree.far, far_crown(snow_white, rgb(0.34f, 0.3f, 0.27f)),
                        placed({}, 1.8f * size + 0.36f * size, yaw, glm::vec3(2.4f, 2.04f, 2.4f) * size));
    tree.plant(build, p);
}

void farm(WorldBuild& build, glm::vec2 centre, glm::vec2 along) {
    const glm::vec2 across{along.y, -along.x};
    const Rect house{centre, along, 5.5f, 4.5f};
    const Rect barn{centre + across * 16.0f, along, 9.0f, 6.0f};
    if (build.free(house.grown(2.0f), 10.0f)) building(build, house, {.floors = 2, .pitched = true});
    if (!build.free(barn.grown(2.0f), 10.0f)) return;
    // The barn: red walls, no windows.
    const bool snow = build.plan.environment == zo_EName::Snow;
    const float yaw = heading(along);
    build.pieces.add(Surface::Paint, unit_block(), placed(barn.centre, 0.0f, yaw, {12.0f, 5.0f, 18.0f}), rgb(0.62f, 0.18f, 0.14f));
    build.pieces.add(Surface::Paint, unit_block(), placed(barn.centre, 5.0f, yaw, {12.6f, 0.4f, 18.6f}),
                     snow ? snow_white : rgb(0.3f, 0.3f, 0.32f));
    build.pieces.add(Surface::Paint, unit_cylinder(), placed(barn.centre + along * 13.0f, 0.0f, 0.0f, {2.5f, 10.0f, 2.5f}),
                     rgb(0.75f, 0.76f, 0.78f));
    build.taken.push_back(barn);
    build.out.buildings.push_back(barn.corners());
    build.out.solids.push_back({barn.centre, {12.0f, 18.0f}, yaw, 5.4f});
}

void fields(WorldBuild& build, Land& land) {
    const bool snow = build.plan.environment == zo_EName::Snow;
    const bool forest = !snow;
    const glm::vec4 crops[] = {rgb(0.85f, 0.75f, 0.35f), rgb(0.45f, 0.62f, 0.25f), rgb(0.5f, 0.38f, 0.25f),
                               rgb(0.6f, 0.7f, 0.3f)};
    for (float x = land.low.x; x < land.high.x; x += field_cell)
        for (float z = land.low.y; z < land.high.y; z += field_cell) {
            const glm::vec2 centre{x + field_cell * 0.5f, z + field_cell * 0.5f};
            const float clearance = build.road_clearance(centre);
            if (clearance < 45.0f || clearance > 420.0f || in_town(land, centre) || build.near_feature(centre, 50.0f)) continue;
            if (!build.dice.chance(forest ? 0.35f : 0.55f)) continue;
            const glm::vec2 along = build.dice.chance(0.5f) ? glm::vec2(0, 1) : glm::vec2(1, 0);
            if (build.dice.chance(0.12f)) {
                farm(build, centre, along);
                continue;
            }
            const Rect field{centre, along, build.dice.between(22.0f, 32.0f), build.dice.between(20.0f, 30.0f)};
            glm::vec4 crop = crops[static_cast<std::size_t>(build.dice.whole(0, 3))];
            if (snow) crop = glm::mix(crop, snow_white, 0.85f);
            const auto c = field.corners();
            flat_polygon(build.pieces.at(Surface::Paint, centre), {c[0], c[1], c[2], c[3]}, field_y, crop);
            land.fields.push_back(field);
            // A hedge along two sides.
            const glm::vec4 hedge = snow ? glm::mix(rgb(0.15f, 0.3f, 0.15f), snow_white, 0.5f) : rgb(0.15f, 0.32f, 0.13f);
            for (auto [a, b] : {std::pair{c[0], c[1]}, std::pair{c[1], c[2]}})
                build.pieces.add(Surface::Paint, unit_block(),
                                 placed((a + b) * 0.5f, 0.0f, heading(b - a), {1.2f, 1.3f, glm::distance(a, b)}), hedge);
        }
}

/// What stands near a part of the land, looked up once for all the trees planted there.
struct Neighbours {
    std::vector<const Block*> town;
    std::vector<const Rect*> fields, taken;
    std::vector<const KeepClear*> features;
};

Neighbours neighbours(const WorldBuild& build, const Land& land, glm::vec2 centre, float reach) {
    Neighbours near;
    for (const Block* block : land.town)
        for (glm::vec2 c : block->corners)
            if (glm::distance(c, centre) < reach + 400.0f) {
                near.town.push_back(block);
                break;
            }
    for (const Rect& field : land.fields)
        if (glm::distance(field.centre, centre) < reach + field.half_length + field.half_width) near.fields.push_back(&field);
    for (const Rect& taken : build.taken)
        if (glm::distance(taken.centre, centre) < reach + taken.half_length + taken.half_width) near.taken.push_back(&taken);
    for (const KeepClear& feature : build.plan.features)
        if (glm::distance(feature.centre, centre) < reach + feature.radius) near.features.push_back(&feature);
    return near;
}

/// Whether a tree of crown radius `radius` at `p` keeps off the town, the fields, the level's
/// features and everything taken.
bool room_for_tree(const Neighbours& near, glm::vec2 p, float radius) {
    for (const Block* block : near.town)
        if (inside_polygon(p, block->corners)) return false;
    for (const Rect* field : near.fields) {
        const glm::vec2 local = p - field->centre;
        if (std::abs(glm::dot(local, field->along)) < field->half_length + radius &&
            std::abs(glm::dot(local, field->across())) < field->half_width + radius)
            return false;
    }
    for (const KeepClear* feature : near.features)
        if (glm::distance(p, feature->centre) < feature->radius + radius + 2.0f) return false;
    const Rect spot{p, {0, 1}, radius, radius};
    for (const Rect* taken : near.taken)
        if (overlap(spot, *taken)) return false;
    return true;
}

/// A forest conifer: a thin trunk under two tiers of needles, a fraction of the triangles of the
/// town's trees, for there are thousands of them; from afar one spire of needles.
void forest_conifer(WorldBuild& build, glm::vec2 p, float size) {
    Dice& dice = build.dice;
    const float yaw = dice.between(0.0f, 360.0f);
    TreeShapes tree;
    tree.add(unit_spire(), placed({}, 0.0f, yaw, glm::vec3(0.3f, 2.2f, 0.3f) * size), rgb(0.34f, 0.24f, 0.15f));
    const glm::vec4 needles = rgb(0.1f + dice.between(-0.03f, 0.04f), 0.27f + dice.between(-0.07f, 0.07f), 0.14f);
    tree.add(unit_spire(), placed({}, 0.9f * size, yaw, glm::vec3(2.1f, 4.4f, 2.1f) * size), needles);
    tree.add(unit_spire(), placed({}, 3.2f * size, yaw + 30.0f, glm::vec3(1.5f, 3.6f, 1.5f) * size), needles * 1.12f);
    engine::append_mesh(tree.far, unit_spire(), placed({}, 0.9f * size, yaw, glm::vec3(2.1f, 5.9f, 2.1f) * size), needles * 1.06f);
    tree.plant(build, p);
}

/// Undergrowth on the forest floor: a low bush or a young conifer, left out from afar.
void undergrowth(WorldBuild& build, glm::vec2 p) {
    Dice& dice = build.dice;
    const float yaw = dice.between(0.0f, 360.0f);
    TreeShapes bush;
    if (dice.chance(0.5f)) {
        const float size = dice.between(0.25f, 0.5f);
        bush.add(unit_spire(), placed({}, 0.0f, yaw, glm::vec3(2.0f, 4.6f, 2.0f) * size),
                 rgb(0.14f, 0.34f + dice.between(-0.05f, 0.05f), 0.16f));
    } else {
        const float size = dice.between(0.6f, 1.3f);
        bush.add(unit_spire(), placed({}, 0.0f, yaw, glm::vec3(1.4f, 0.9f, 1.4f) * size),
                 rgb(0.22f + dice.between(-0.04f, 0.06f), 0.38f + dice.between(-0.06f, 0.06f), 0.14f));
    }
    bush.plant(build, p);
}

/// The forest levels' woods: past the verge, wherever the town and the fields leave room, close
/// set conifers of every size and undergrowth between them, thinning out far from the roads where
/// only the fog sees them. The land is walked in cells, each looking up once what stands near it.
void forest(WorldBuild& build, const Land& land) {
    const float half_diagonal = forest_cell * 0.71f;
    for (float x = land.low.x; x < land.high.x; x += forest_cell)
        for (float z = land.low.y; z < land.high.y; z += forest_cell) {
            const glm::vec2 middle{x + forest_cell * 0.5f, z + forest_cell * 0.5f};
            const float middle_clearance = build.road_clearance(middle);
            if (middle_clearance + half_diagonal < forest_verge || middle_clearance - half_diagonal > forest_reach) continue;
            const Neighbours near = neighbours(build, land, middle, half_diagonal + 4.0f);
            const bool road_near = middle_clearance - half_diagonal < forest_verge + 4.0f;
            for (int i = 0; i < forest_rows; ++i)
                for (int k = 0; k < forest_rows; ++k) {
                    const float step = forest_cell / static_cast<float>(forest_rows);
                    const glm::vec2 p{x + step * (static_cast<float>(i) + build.dice.between(0.1f, 0.9f)),
                                      z + step * (static_cast<float>(k) + build.dice.between(0.1f, 0.9f))};
                    const float size = build.dice.between(0.0f, 1.0f);
                    const bool bush = build.dice.chance(0.3f);
                    const float clearance = road_near ? build.road_clearance(p) : middle_clearance;
                    // Close set from the verge; further off fewer and fewer.
                    const float density = clearance < forest_thick ? 0.6f : 0.6f - 0.5f * (clearance - forest_thick) / (forest_reach - forest_thick);
                    if (!build.dice.chance(density)) continue;
                    const float tree_size = 0.7f + 1.0f * size;
                    const float radius = bush ? 1.4f : 2.1f * tree_size;
                    // A crown may lean over the verge, never over the road.
                    if (clearance < forest_verge + radius * 0.6f || !room_for_tree(near, p, radius)) continue;
                    if (bush) {
                        undergrowth(build, p);
                    } else {
                        forest_conifer(build, p, tree_size);
                        const bool maybe_near = middle_clearance - half_diagonal < solid_trunk_reach;
                        build.solid_trunk(p, maybe_near ? build.road_clearance(p) : clearance, 0.45f * tree_size, 3.0f);
                    }
                    build.out.trees.push_back({p, radius});
                }
        }
}

/// The snow levels' trees, scattered: mostly conifers, some leafy trees, all snowy.
void snowy_trees(WorldBuild& build, const Land& land) {
    for (float x = land.low.x; x < land.high.x; x += tree_cell)
        for (float z = land.low.y; z < land.high.y; z += tree_cell) {
            const glm::vec2 p{x + build.dice.between(0.0f, tree_cell), z + build.dice.between(0.0f, tree_cell)};
            const float clearance = build.road_clearance(p);
            if (clearance < 7.0f || clearance > 330.0f) continue;
            const float near_road = clearance < 110.0f ? 1.0f : 0.25f;
            if (!build.dice.chance(0.3f * near_road)) continue;
            if (!room_for_tree(neighbours(build, land, p, 2.0f), p, 1.5f)) continue;
            const float size = build.dice.between(0.8f, 1.5f);
            if (build.dice.chance(0.8f))
                snowy_conifer(build, p, size);
            else
                snowy_leafy_tree(build, p, size);
            build.solid_trunk(p, clearance, 0.35f * size, 2.4f * size);
            build.out.trees.push_back({p, 1.5f});
        }
}

void hills(WorldBuild& build, const Land& land) {
    const bool snow = build.plan.environment == zo_EName::Snow;
    const glm::vec4 tint = snow ? rgb(1.0f, 1.0f, 1.0f) : rgb(0.7f, 0.9f, 0.55f);
    const glm::vec2 middle = (land.low + land.high) * 0.5f, half = (land.high - land.low) * 0.5f;
    for (int i = 0; i < 28; ++i) {
        const float angle = glm::radians(360.0f * static_cast<float>(i) / 28.0f + build.dice.between(-5.0f, 5.0f));
        const glm::vec2 d{std::cos(angle), std::sin(angle)};
        const float reach = std::min(half.x / std::max(std::abs(d.x), 1e-3f), half.y / std::max(std::abs(d.y), 1e-3f));
        const glm::vec2 p = middle + d * (reach - build.dice.between(0.0f, 80.0f));
        if (build.road_clearance(p) < 260.0f) continue;
        const float radius = build.dice.between(150.0f, 260.0f);
        build.pieces.add(Surface::Ground, unit_cone(), placed(p, -2.0f, build.dice.between(0, 360), {radius, build.dice.between(35, 80), radius}),
                         tint);
    }
}

}  // namespace

void build_nature(WorldBuild& build, const RoadGraph& graph) {
    Land land{glm::vec2(INFINITY), glm::vec2(-INFINITY), {}, {}};
    for (const Road& road : build.plan.roads)
        for (glm::vec2 p : road.points) {
            land.low = glm::min(land.low, p);
            land.high = glm::max(land.high, p);
        }
    land.low -= glm::vec2(land_margin);
    land.high += glm::vec2(land_margin);
    for (const Block& block : graph.blocks)
        if (block.town) land.town.push_back(&block);
    ground(build, land);
    fields(build, land);
    if (build.plan.environment == zo_EName::Snow)
        snowy_trees(build, land);
    else
        forest(build, land);
    hills(build, land);
}

}  // namespace busline::world
