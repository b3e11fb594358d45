// The town: each block between the streets is paved, lined with buildings along its streets and
// given a courtyard or a park in the middle. A building is a mass of 2 to 12 floors on a varied
// footprint, walls of window bays in one of the town's colours, shop fronts on the street, a
// flat or a pitched roof.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/world/road_graph.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {

namespace {

/// The blocks are paved level with the sidewalks round them.
constexpr float plate_y = sidewalk_y;
/// Buildings keep this far behind the sidewalk (so the bus stop shelters stand free).
constexpr float setback = 1.5f;
constexpr float floor_height = 3.0f;
constexpr float bay_width = 3.2f;

constexpr glm::vec4 wall_colours[] = {
    rgb(0.93f, 0.88f, 0.76f), rgb(0.78f, 0.42f, 0.32f), rgb(0.86f, 0.7f, 0.45f), rgb(0.7f, 0.76f, 0.8f),
    rgb(0.76f, 0.84f, 0.7f),  rgb(0.95f, 0.94f, 0.9f),  rgb(0.82f, 0.56f, 0.4f), rgb(0.65f, 0.62f, 0.7f),
};
constexpr glm::vec4 shop_colours[] = {
    rgb(0.8f, 0.2f, 0.2f), rgb(0.2f, 0.45f, 0.75f), rgb(0.2f, 0.6f, 0.35f), rgb(0.9f, 0.65f, 0.15f), rgb(0.55f, 0.3f, 0.6f),
};
constexpr glm::vec4 roof_colours[] = {rgb(0.45f, 0.22f, 0.18f), rgb(0.3f, 0.3f, 0.33f), rgb(0.55f, 0.35f, 0.25f)};
constexpr glm::vec4 snow_white = rgb(0.94f, 0.95f, 0.98f);

template <class T, std::size_t N>
const T& pick(Dice& dice, const T (&options)[N]) {
    return options[static_cast<std::size_t>(dice.whole(0, static_cast<int>(N) - 1))];
}

/// Where the pane of a window lies in its bay of the facade: across, and up from the floor.
constexpr glm::vec2 pane_min{0.27f, 0.3f}, pane_max{0.73f, 0.82f};
/// How far the lit panes stand proud of their wall, so that they never fight it for the depth.
constexpr float pane_proud = 0.05f;
/// About this share of the windows is lit at night, and of the shop windows.
constexpr float lit_share = 0.35f, lit_shop_share = 0.6f;
/// Where a shop's window lies in its bay of the shop front (across, and up from the street); its
/// glass is the facade's, a little brighter.
constexpr glm::vec2 shop_window_min{0.37f, 0.14f}, shop_window_max{0.93f, 0.66f};
constexpr float shop_glass = 1.2f;

/// Whether the window `bay` across and `floor` up of the wall starting at `a` is lit: a hash of
/// where it is, so the town's other dice throws stay as they are.
bool lit(glm::vec2 a, int bay, int floor, float share = lit_share) {
    std::uint32_t h = 2166136261u;
    for (int v : {static_cast<int>(std::floor(a.x * 4.0f)), static_cast<int>(std::floor(a.y * 4.0f)), bay, floor})
        h = (h ^ static_cast<std::uint32_t>(v)) * 16777619u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 1000u) < share * 1000.0f;
}

/// The lit windows' panes over a facade from a to b, `bottom` to `top`, `bays` by `floors`.
void lit_windows(WorldBuild& build, glm::vec2 a, glm::vec2 b, float bottom, float top, float bays, int floors,
                 glm::vec4 colour) {
    if (floors <= 0) return;
    const glm::vec2 d = (b - a) / bays;
    const glm::vec2 out = glm::vec2(d.y, -d.x) * (pane_proud / glm::length(d));
    const float storey = (top - bottom) / static_cast<float>(floors);
    engine::MeshData& mesh = build.pieces.at(Surface::LitWindow, (a + b) * 0.5f);
    for (int floor = 0; floor < floors; ++floor)
        for (int bay = 0; bay < static_cast<int>(bays); ++bay) {
            if (!lit(a, bay, floor)) continue;
            const glm::vec2 cell{static_cast<float>(bay), static_cast<float>(floor)};
            const float y0 = bottom + storey * (cell.y + pane_min.y), y1 = bottom + storey * (cell.y + pane_max.y);
            // The same uv as the facade under it (see `wall`), so by day the pane is the facade's.
            const float top_v = static_cast<float>(floors) - cell.y;
            wall_quad(mesh, a + out + d * (cell.x + pane_min.x), a + out + d * (cell.x + pane_max.x), y0, y1,
                      {cell.x + pane_min.x, top_v - pane_min.y}, {cell.x + pane_max.x, top_v - pane_max.y}, colour);
        }
}

/// The lit shop windows over the shop fronts from a to b, up to `top`: panes of the facade's glass
/// (the same in the shop front's texture) in the shop's colour, on the same surface as the windows.
void lit_shop_windows(WorldBuild& build, glm::vec2 a, glm::vec2 b, float top, float bays, glm::vec4 shop) {
    const glm::vec2 d = (b - a) / bays;
    const glm::vec2 out = glm::vec2(d.y, -d.x) * (pane_proud / glm::length(d));
    engine::MeshData& mesh = build.pieces.at(Surface::LitWindow, (a + b) * 0.5f);
    for (int bay = 0; bay < static_cast<int>(bays); ++bay) {
        if (!lit(a, bay, -1, lit_shop_share)) continue;
        const float x = static_cast<float>(bay);
        wall_quad(mesh, a + out + d * (x + shop_window_min.x), a + out + d * (x + shop_window_max.x),
                  top * shop_window_min.y, top * shop_window_max.y, {x + pane_min.x, 1.0f - pane_min.y},
                  {x + pane_max.x, 1.0f - pane_max.y}, glm::vec4(glm::vec3(shop) * shop_glass, 1.0f));
    }
}

/// One wall of a building, a to b with the street (or the yard) on its right: shop fronts or plain
/// bays at street level, window bays above, some of them lit.
void wall(WorldBuild& build, glm::vec2 a, glm::vec2 b, int floors, bool shops, glm::vec4 colour, glm::vec4 shop) {
    const float length = glm::distance(a, b);
    const float bays = std::max(1.0f, std::round(length / bay_width));
    const float height = static_cast<float>(floors) * floor_height;
    const glm::vec2 middle = (a + b) * 0.5f;
    const float windows_from = shops ? floor_height + 0.5f : 0.0f;
    const int window_floors = shops ? floors - 1 : floors;
    // The textures' rows run down from the top of a floor, so v does too: each floor's top at a
    // whole number.
    if (shops) {
        wall_quad(build.pieces.at(Surface::ShopFront, middle), a, b, 0.0f, windows_from, {0, 1}, {bays, 0}, shop);
        lit_shop_windows(build, a, b, windows_from, bays, shop);
    }
    wall_quad(build.pieces.at(Surface::Facade, middle), a, b, windows_from, height,
              {0, static_cast<float>(window_floors)}, {bays, 0}, colour);
    lit_windows(build, a, b, windows_from, height, bays, window_floors, colour);
}

void roof(WorldBuild& build, const Rect& rect, float height, bool pitched, glm::vec4 colour) {
    const float yaw = heading(rect.along);
    if (!pitched || rect.half_width > 9.0f) {
        // A flat roof with a parapet and a plant room.
        build.pieces.add(Surface::Paint, unit_block(),
                         placed(rect.centre, height, yaw, {rect.half_width * 2 + 0.3f, 0.5f, rect.half_length * 2 + 0.3f}),
                         colour);
        build.pieces.add(Surface::Paint, unit_block(),
                         placed(rect.centre + rect.along * (rect.half_length * 0.3f), height + 0.5f, yaw,
                                {std::min(3.0f, rect.half_width), 1.6f, std::min(4.0f, rect.half_length)}),
                         rgb(0.6f, 0.6f, 0.62f));
        return;
    }
    // A gable along the building's length: two sloping faces and two gable ends.
    const float rise = std::min(rect.half_width * 0.8f, 4.5f);
    const auto c = rect.corners();  // back-left, front-left, front-right, back-right (in `along`)
    const glm::vec2 ridge_back = rect.centre - rect.along * rect.half_length, ridge_front = rect.centre + rect.along * rect.half_length;
    engine::MeshData& mesh = build.pieces.at(Surface::Paint, rect.centre);
    auto face = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec4 tint) {
        const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (glm::vec3 p : {p0, p1, p2, p3}) mesh.vertices.push_back({p, n, {0, 0}, tint});
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    const auto at = [&](glm::vec2 p, float y) { return glm::vec3(p.x, y, p.y); };
    const float top = height + rise;
    // Slopes, wound so their normals point up and out.
    auto slope = [&](glm::vec2 e0, glm::vec2 e1) {
        glm::vec3 p0 = at(e0, height), p1 = at(e1, height), p2 = at(e1 == c[1] || e1 == c[2] ? ridge_front : ridge_back, top);
        glm::vec3 p3 = at(e0 == c[1] || e0 == c[2] ? ridge_front : ridge_back, top);
        if (glm::cross(p1 - p0, p2 - p0).y < 0.0f) {
            std::swap(p0, p1);
            std::swap(p2, p3);
        }
        face(p0, p1, p2, p3, colour);
    };
    slope(c[0], c[1]);
    slope(c[2], c[3]);
    for (auto [e0, e1, r] : {std::tuple{c[1], c[2], ridge_front}, std::tuple{c[3], c[0], ridge_back}}) {
        glm::vec3 p0 = at(e0, height), p1 = at(e1, height), p2 = at(r, top);
        const glm::vec3 outward = glm::vec3(r.x - rect.centre.x, 0.0f, r.y - rect.centre.y);
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), outward) < 0.0f) std::swap(p0, p1);
        const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (glm::vec3 p : {p0, p1, p2}) mesh.vertices.push_back({p, n, {0, 0}, rgb(0.85f, 0.82f, 0.75f)});
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
    }
}

}  // namespace

void building(WorldBuild& build, const Rect& rect, BuildingLook look) {
    const auto [floors, shops, pitched] = look;
    Dice& dice = build.dice;
    const glm::vec4 colour = pick(dice, wall_colours);
    const glm::vec4 shop = pick(dice, shop_colours);
    const bool snow = build.plan.environment == zo_EName::Snow;
    const glm::vec4 top_colour = snow ? snow_white : (pitched ? pick(dice, roof_colours) : rgb(0.42f, 0.42f, 0.44f));
    const auto c = rect.corners();
    const float height = static_cast<float>(floors) * floor_height;
    // The front (toward the street, at -along) gets the shops; the others plain bays.
    wall(build, c[0], c[3], floors, shops, colour, shop);
    wall(build, c[3], c[2], floors, false, colour, shop);
    wall(build, c[2], c[1], floors, false, colour, shop);
    wall(build, c[1], c[0], floors, false, colour, shop);
    roof(build, rect, height, pitched, top_colour);
    build.taken.push_back(rect);
    build.out.buildings.push_back(c);
    build.out.solids.push_back({rect.centre, {rect.half_width * 2, rect.half_length * 2}, heading(rect.along), height});
}

namespace {

/// How tall the town stands at `p`: highest round its middle.
int floors_at(WorldBuild& build, glm::vec2 p, glm::vec2 town_middle, float town_reach) {
    const float centrality = std::clamp(1.0f - glm::distance(p, town_middle) / town_reach, 0.0f, 1.0f);
    const int most = 3 + static_cast<int>(std::round(centrality * 9.0f));
    return std::clamp(build.dice.whole(2, most), 2, 12);
}

void park(WorldBuild& build, const std::vector<glm::vec2>& yard) {
    const bool snow = build.plan.environment == zo_EName::Snow;
    glm::vec2 low(INFINITY), high(-INFINITY);
    for (glm::vec2 p : yard) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Trees on the lawn, paths across it, benches beside the paths, a low fence round it.
    const glm::vec2 middle = (low + high) * 0.5f;
    for (int axis = 0; axis < 2; ++axis) {
        const glm::vec2 a = axis == 0 ? glm::vec2(low.x, middle.y) : glm::vec2(middle.x, low.y);
        const glm::vec2 b = axis == 0 ? glm::vec2(high.x, middle.y) : glm::vec2(middle.x, high.y);
        const glm::vec2 d = glm::normalize(b - a), n{-d.y, d.x};
        flat_polygon(build.pieces.at(Surface::Paint, middle), {a - n * 1.2f, b - n * 1.2f, b + n * 1.2f, a + n * 1.2f},
                     plate_y + 0.01f + 0.005f * static_cast<float>(axis), rgb(0.78f, 0.72f, 0.6f));
        for (float t = 0.2f; t < 0.9f; t += 0.3f) {
            const glm::vec2 spot = glm::mix(a, b, t) + n * 2.2f;
            build.pieces.add(Surface::Paint, unit_box(), placed(spot, plate_y + 0.4f, heading(d), {0.5f, 0.08f, 1.8f}),
                             rgb(0.55f, 0.35f, 0.2f));
            build.pieces.add(Surface::Paint, unit_block(), placed(spot, plate_y, heading(d), {0.4f, 0.4f, 0.1f}),
                             rgb(0.25f, 0.25f, 0.25f));
        }
    }
    for (std::size_t i = 0; i < yard.size(); ++i) {
        const glm::vec2 a = yard[i], b = yard[(i + 1) % yard.size()];
        const float length = glm::distance(a, b);
        // Too thin to see from afar.
        build.pieces.add_detail(Surface::Paint, unit_box(), {},
                                placed((a + b) * 0.5f, plate_y + 0.6f, heading(b - a), {0.06f, 0.06f, length}), rgb(0.2f, 0.3f, 0.2f));
        for (float t = 0.0f; t < length; t += 3.0f)
            build.pieces.add_detail(Surface::Paint, unit_block(), {},
                                    placed(a + (b - a) * (t / length), plate_y, heading(b - a), {0.07f, 0.7f, 0.07f}),
                                    rgb(0.2f, 0.3f, 0.2f));
    }
    const int trees = build.dice.whole(10, 22);
    for (int t = 0; t < trees; ++t) {
        const glm::vec2 p{build.dice.between(low.x + 4, high.x - 4), build.dice.between(low.y + 4, high.y - 4)};
        if (std::abs(p.x - middle.x) < 3.0f || std::abs(p.y - middle.y) < 3.0f || !inside_polygon(p, yard)) continue;
        const float size = build.dice.between(0.8f, 1.3f);
        TreeShapes tree;
        tree.add(unit_pole(), placed({}, plate_y, 0.0f, glm::vec3(0.2f, 2.2f, 0.2f) * size), rgb(0.4f, 0.28f, 0.18f));
        build.solid_trunk(p, build.road_clearance(p), 0.4f * size, 2.2f * size);
        build.out.trees.push_back({p, 1.1f * size});
        const float yaw = build.dice.between(0, 360);
        const glm::vec4 leaves = snow ? glm::vec4(1.0f) : rgb(0.25f, 0.5f + build.dice.between(-0.08f, 0.08f), 0.2f);
        const glm::mat4 crown = placed({}, plate_y + 1.6f * size, yaw, glm::vec3(2.2f * size));
        tree.add(snow ? unit_snowy_crown() : unit_ball(), crown, leaves);
        engine::append_mesh(tree.far, snow ? far_crown(snow_white, rgb(0.34f, 0.3f, 0.27f)) : far_crown(leaves, leaves * 0.85f), crown);
        tree.plant(build, p);
    }
}

void town_block(WorldBuild& build, const Block& block, glm::vec2 town_middle, float town_reach) {
    std::vector<float> to_plate = block.half_widths, to_lots = block.half_widths;
    for (float& w : to_plate) w += sidewalk_width;
    for (float& w : to_lots) w += sidewalk_width + setback;
    const auto plate = inset_polygon(block.corners, to_plate);
    const auto lots = inset_polygon(block.corners, to_lots);
    const bool snow = build.plan.environment == zo_EName::Snow;
    glm::vec2 middle(0.0f);
    for (glm::vec2 p : plate) middle += p / static_cast<float>(plate.size());
    flat_polygon(build.pieces.at(Surface::Paint, middle), plate, plate_y, snow ? rgb(0.9f, 0.92f, 0.95f) : rgb(0.42f, 0.55f, 0.28f));

    // Buildings along each street, from corner to corner.
    float deepest = 0.0f;
    for (std::size_t i = 0; i < lots.size(); ++i) {
        const glm::vec2 a = lots[i], b = lots[(i + 1) % lots.size()];
        const glm::vec2 d = glm::normalize(b - a), inward{-d.y, d.x};
        const float length = glm::distance(a, b);
        for (float at = 0.0f; at < length;) {
            const float width = build.dice.between(9.0f, 22.0f);
            const float depth = build.dice.between(10.0f, 18.0f);
            if (at + width > length) break;
            const Rect rect{a + d * (at + width * 0.5f) + inward * (depth * 0.5f), inward, depth * 0.5f, width * 0.5f};
            if (build.free(rect.grown(0.4f), sidewalk_width + setback - 0.5f)) {
                const int floors = floors_at(build, rect.centre, town_middle, town_reach);
                const bool shops = build.dice.chance(0.55f);
                building(build, rect, {.floors = floors, .shops = shops, .pitched = floors <= 4 && build.dice.chance(0.6f)});
                deepest = std::max(deepest, depth);
            }
            at += width + (build.dice.chance(0.2f) ? build.dice.between(2.0f, 8.0f) : 0.6f);
        }
    }
    // The middle: a park, or a yard with a couple of low buildings.
    std::vector<float> to_yard = to_lots;
    for (float& w : to_yard) w += 20.0f;
    const auto yard = inset_polygon(block.corners, to_yard);
    if (signed_area(yard) < 400.0f) return;
    if (build.dice.chance(0.6f)) {
        park(build, yard);
        return;
    }
    glm::vec2 centre(0.0f);
    for (glm::vec2 p : yard) centre += p / static_cast<float>(yard.size());
    for (int k = 0; k < 3; ++k) {
        const Rect rect{centre + glm::vec2(build.dice.between(-20, 20), build.dice.between(-20, 20)),
                        glm::normalize(yard[1] - yard[0]), build.dice.between(6, 12), build.dice.between(5, 9)};
        if (!build.free(rect.grown(1.0f), 20.0f)) continue;
        const int floors = build.dice.whole(2, 4);
        building(build, rect, {.floors = floors, .pitched = build.dice.chance(0.5f)});
    }
}

}  // namespace

void build_town(WorldBuild& build, const RoadGraph& graph) {
    glm::vec2 low(INFINITY), high(-INFINITY);
    for (const Block& block : graph.blocks)
        if (block.town)
            for (glm::vec2 p : block.corners) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
    const glm::vec2 middle = (low + high) * 0.5f;
    const float reach = glm::distance(low, high) * 0.5f;
    for (const Block& block : graph.blocks)
        if (block.town) town_block(build, block, middle, reach);
}

}  // namespace busline::world
