// Roads: the asphalt of every piece and junction, the painted markings, the town's kerbs and
// sidewalks, the verges of the country roads, and on the motorway its crash barriers, lamps and
// direction signs.

#include <algorithm>
#include <cmath>

#include "src/world/road_graph.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {

namespace {

/// Heights of the flat layers, far enough apart not to fight over a pixel at any distance the fog
/// lets through.
constexpr float road_y = 0.02f;
constexpr float marking_y = 0.045f;
constexpr float verge_y = 0.01f;
/// Crash barriers stop this far before a junction, so every ramp is open.
constexpr float barrier_junction_gap = 30.0f;
/// And this far clear of every route, so the bus following one never meets them.
constexpr float barrier_route_gap = 2.0f;

constexpr glm::vec4 white = rgb(0.93f, 0.93f, 0.9f);
constexpr glm::vec4 yellow = rgb(0.95f, 0.78f, 0.15f);
constexpr glm::vec4 dry_paving = rgb(0.66f, 0.64f, 0.6f);
constexpr glm::vec4 snowy_paving = rgb(0.9f, 0.92f, 0.95f);
constexpr glm::vec4 ploughed_snow = rgb(0.93f, 0.94f, 0.97f);
/// In the snow the ploughs leave a band of snow this wide along each edge of the road.
constexpr float snow_band = 1.1f;
constexpr float snow_band_y = 0.05f;
constexpr glm::vec4 kerb_stone = rgb(0.8f, 0.79f, 0.76f);
constexpr glm::vec4 steel = rgb(0.72f, 0.74f, 0.76f);
constexpr glm::vec4 concrete = rgb(0.75f, 0.74f, 0.7f);
constexpr glm::vec4 sign_blue = rgb(0.1f, 0.3f, 0.7f);

/// The line `offset` metres to the left of `line`, mitred at its corners.
std::vector<glm::vec2> offset_line(const std::vector<glm::vec2>& line, float offset) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const glm::vec2 in = i > 0 ? glm::normalize(line[i] - line[i - 1]) : glm::normalize(line[1] - line[0]);
        const glm::vec2 on = i + 1 < line.size() ? glm::normalize(line[i + 1] - line[i]) : in;
        const glm::vec2 mitre = glm::normalize(left_of(in) + left_of(on));
        out.push_back(line[i] + mitre * (offset / std::max(glm::dot(mitre, left_of(on)), 0.5f)));
    }
    return out;
}

/// The band between `left` and `right` metres to the left of `line` (right < left), one quad a
/// segment, each recorded in `record` when given.
template <class Target>
void band_into(Target target, const std::vector<glm::vec2>& line, float right, float left, float y, glm::vec4 colour,
               std::vector<FlatPolygon>* record) {
    const auto a = offset_line(line, left), b = offset_line(line, right);
    for (std::size_t i = 1; i < line.size(); ++i) {
        std::vector<glm::vec2> quad{a[i - 1], a[i], b[i], b[i - 1]};
        flat_polygon(target(line[i - 1], line[i]), quad, y, colour);
        if (record) record->push_back({y, std::move(quad)});
    }
}

void band(WorldBuild& build, Surface surface, const std::vector<glm::vec2>& line, float right, float left, float y,
          glm::vec4 colour, std::vector<FlatPolygon>* record) {
    band_into([&](glm::vec2 a, glm::vec2 b) -> engine::MeshData& { return build.pieces.at(surface, (a + b) * 0.5f); },
              line, right, left, y, colour, record);
}

/// A piece's asphalt, segment by segment in the mesh of the road's straight stretch it lies on.
void asphalt_of(WorldBuild& build, const RoadPiece& piece) {
    const Road& road = *piece.road;
    const auto road_index = static_cast<std::size_t>(piece.road - build.plan.roads.data());
    const std::vector<Stretch> stretches = straight_stretches(road);
    auto target = [&](glm::vec2 a, glm::vec2 b) -> engine::MeshData& {
        const glm::vec2 middle = (a + b) * 0.5f;
        std::size_t segment = 0;
        float best = INFINITY;
        for (std::size_t i = 1; i < road.points.size(); ++i)
            if (const float d = point_segment_distance(middle, road.points[i - 1], road.points[i]); d < best) {
                best = d;
                segment = i - 1;
            }
        std::size_t stretch = 0;
        while (stretch + 1 < stretches.size() && stretches[stretch].last <= segment) ++stretch;
        for (StretchSurface& surface : build.out.stretches)
            if (surface.road == road_index && surface.stretch == stretch) return surface.mesh;
        build.out.stretches.push_back({road_index, stretch, {}});
        return build.out.stretches.back().mesh;
    };
    band_into(target, piece.points, -piece.half_width, piece.half_width, road_y, rgb(1.0f, 1.0f, 1.0f),
              &build.out.road_polygons);
}

/// Dashes `on` metres long every `every` metres along `line`, `offset` to its left.
void dashes(WorldBuild& build, const std::vector<glm::vec2>& line, float offset, float half_width, float on,
            float every, glm::vec4 colour) {
    const float length = polyline_length(line);
    for (float at = every * 0.5f - on * 0.5f; at + on < length; at += every) {
        const LineSpot from = spot_along(line, at), to = spot_along(line, at + on);
        band(build, Surface::Paint, {from.point + left_of(from.direction) * offset, to.point + left_of(to.direction) * offset},
             -half_width, half_width, marking_y, colour, &build.out.marking_polygons);
    }
}

void solid_line(WorldBuild& build, const std::vector<glm::vec2>& line, float offset, float half_width, glm::vec4 colour) {
    band(build, Surface::Paint, line, offset - half_width, offset + half_width, marking_y, colour,
         &build.out.marking_polygons);
}

void markings(WorldBuild& build, const RoadPiece& piece) {
    const float w = piece.half_width;
    if (w >= motorway_half_width) {
        for (float side : {-1.0f, 1.0f}) {
            solid_line(build, piece.points, side * (w - 0.5f), 0.1f, white);
            dashes(build, piece.points, side * w * 0.5f, 0.08f, 4.0f, 12.0f, white);
            solid_line(build, piece.points, side * 0.35f, 0.08f, yellow);
        }
        return;
    }
    dashes(build, piece.points, 0.0f, 0.08f, 3.0f, 8.0f, white);
    for (float side : {-1.0f, 1.0f}) solid_line(build, piece.points, side * (w - 0.3f), 0.06f, white);
}

/// A run of barrier from `a` to `b`: a steel rail on posts at the road's edge, or the median's
/// concrete wall; a solid box the bus glances off.
void barrier_run(WorldBuild& build, glm::vec2 a, glm::vec2 b, bool median) {
    const glm::vec2 middle = (a + b) * 0.5f;
    const float length = glm::distance(a, b);
    const float yaw = heading(b - a);
    const float height = median ? 0.8f : 0.75f;
    if (median) {
        build.pieces.add(Surface::Paint, unit_block(), placed(middle, 0.0f, yaw, {0.5f, height, length}), concrete);
    } else {
        build.pieces.add(Surface::Paint, unit_box(), placed(middle, 0.45f, yaw, {0.08f, 0.3f, length}), steel);
        const glm::vec2 d = (b - a) / length;
        for (float at = 0.0f; at <= length; at += 4.0f)
            build.pieces.add(Surface::Paint, unit_block(), placed(a + d * at, 0.0f, yaw, {0.1f, 0.7f, 0.1f}), steel);
    }
    build.out.solids.push_back({middle, {median ? 0.5f : 0.3f, length}, yaw, height});
}

bool barrier_allowed(const WorldBuild& build, const RoadGraph& graph, glm::vec2 p) {
    for (const RoadJunction& junction : graph.junctions)
        if (glm::distance(p, junction.point) < junction.trim + barrier_junction_gap) return false;
    for (const auto& route : build.plan.routes)
        if (distance_to_line(p, route) < barrier_route_gap) return false;
    for (const auto& line : build.plan.open_lines)
        if (distance_to_line(p, line) < barrier_route_gap) return false;
    return !build.near_feature(p, 6.0f);
}

/// Barriers along `line` (`offset` to its left) wherever they are allowed, in straight runs.
void barriers(WorldBuild& build, const RoadGraph& graph, const std::vector<glm::vec2>& line, float offset, bool median) {
    constexpr float step = 2.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 d = glm::normalize(line[i] - line[i - 1]);
        const glm::vec2 a = line[i - 1] + left_of(d) * offset;
        const float length = glm::distance(line[i - 1], line[i]);
        float run = -1.0f;
        for (float at = 0.0f;; at += step) {
            const bool end = at > length;
            const bool ok = !end && barrier_allowed(build, graph, a + d * at);
            if (ok && run < 0.0f) run = at;
            if ((!ok || end) && run >= 0.0f) {
                const float stop = std::min(at - step, length);
                if (stop - run >= 6.0f) barrier_run(build, a + d * run, a + d * stop, median);
                run = -1.0f;
            }
            if (end) break;
        }
    }
}

void lamp(WorldBuild& build, glm::vec2 foot, glm::vec2 towards_road, float height) {
    const float yaw = heading(towards_road);
    const glm::vec4 pole = rgb(0.3f, 0.32f, 0.34f);
    build.pieces.add(Surface::Paint, unit_cylinder(), placed(foot, 0.0f, yaw, {0.09f, height, 0.09f}), pole);
    const glm::vec2 head = foot + towards_road * 1.4f;
    build.pieces.add(Surface::Paint, unit_box(), placed((foot + head) * 0.5f, height - 0.1f, yaw, {0.08f, 0.08f, 1.5f}), pole);
    build.pieces.add(Surface::Paint, unit_box(), placed(head, height - 0.25f, yaw, {0.35f, 0.15f, 0.6f}),
                     rgb(1.0f, 0.95f, 0.8f));
    build.out.lamps.push_back({head.x, height - 0.3f, head.y});
}

/// Lamps every `every` metres along `line`, alternating sides, `reach` metres from its centre.
void lamps_along(WorldBuild& build, const std::vector<glm::vec2>& line, float reach, float every, float height) {
    const float length = polyline_length(line);
    int n = 0;
    for (float at = every * 0.5f; at < length; at += every, ++n) {
        const LineSpot spot = spot_along(line, at);
        const float side = n % 2 == 0 ? 1.0f : -1.0f;
        const glm::vec2 foot = spot.point + left_of(spot.direction) * (side * reach);
        if (build.near_feature(foot, 2.0f)) continue;
        lamp(build, foot, left_of(spot.direction) * -side, height);
    }
}

void direction_signs(WorldBuild& build, const RoadGraph& graph, const RoadPiece& piece) {
    const float length = polyline_length(piece.points);
    for (float at = 60.0f; at + 60.0f < length; at += 250.0f) {
        const LineSpot spot = spot_along(piece.points, at);
        const glm::vec2 foot = spot.point + left_of(spot.direction) * -(piece.half_width + 5.5f);
        if (!barrier_allowed(build, graph, foot) || build.near_feature(foot, 8.0f)) continue;
        const float yaw = heading(spot.direction) + 180.0f;
        for (float side : {-1.6f, 1.6f})
            build.pieces.add(Surface::Paint, unit_block(),
                             placed(foot + left_of(spot.direction) * side, 0.0f, yaw, {0.15f, 3.6f, 0.15f}), steel);
        build.pieces.add(Surface::Paint, unit_box(), placed(foot, 2.4f, yaw, {4.2f, 1.8f, 0.1f}), sign_blue);
        // Lines of lettering and an arrow, in white.
        for (int row = 0; row < 2; ++row)
            build.pieces.add(Surface::Paint, unit_box(),
                             placed(foot - spot.direction * 0.06f + left_of(spot.direction) * 0.4f,
                                    3.55f - 0.5f * static_cast<float>(row), yaw, {2.4f, 0.18f, 0.02f}),
                             white);
        build.pieces.add(Surface::Paint, unit_cone(),
                         placed(foot - spot.direction * 0.06f - left_of(spot.direction) * 1.4f, 2.6f, yaw, {0.4f, 0.9f, 0.05f}),
                         white);
        build.out.solids.push_back({foot, {3.4f, 0.3f}, yaw, 3.6f});
    }
}

/// The town's sidewalks: a raised ring round every block, the kerb on its road side.
void sidewalks(WorldBuild& build, const Block& block) {
    const bool snow = build.plan.environment == zo_EName::Snow;
    const glm::vec4 paving = snow ? snowy_paving : dry_paving;
    std::vector<float> to_kerb = block.half_widths, to_back = block.half_widths;
    for (float& w : to_back) w += sidewalk_width;
    const auto kerb = inset_polygon(block.corners, to_kerb), back = inset_polygon(block.corners, to_back);
    build.out.pavements.push_back(kerb);
    const std::size_t n = kerb.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        engine::MeshData& mesh = build.pieces.at(Surface::Paint, (kerb[i] + kerb[j]) * 0.5f);
        flat_polygon(mesh, {kerb[i], kerb[j], back[j], back[i]}, sidewalk_y, paving);
        wall_quad(mesh, kerb[j], kerb[i], 0.0f, sidewalk_y, {0, 0}, {1, 1}, kerb_stone);
    }
    // Lamps at the kerb.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 d = glm::normalize(kerb[j] - kerb[i]);
        const float length = glm::distance(kerb[i], kerb[j]);
        for (float at = 18.0f; at < length - 10.0f; at += 32.0f) {
            const glm::vec2 foot = kerb[i] + d * at + left_of(d) * 0.6f;
            if (build.near_feature(foot, 2.5f)) continue;
            lamp(build, foot, -left_of(d), 6.0f);
        }
    }
}

/// A traffic light on the sidewalk at each corner of a town junction, facing the traffic; its
/// lamps are the scene's, lit in turn.
void traffic_lights(WorldBuild& build, const RoadJunction& junction) {
    if (junction.arms.size() < 3) return;
    for (std::size_t i = 0; i < junction.arms.size(); ++i) {
        const glm::vec2 d = junction.arms[i];
        const float w = junction.half_widths[i];
        if (w >= motorway_half_width) return;
        const glm::vec2 foot = junction.point + d * (junction.trim + 1.0f) + left_of(d) * (w + 0.7f);
        if (build.near_feature(foot, 1.5f)) continue;
        const float yaw = heading(d) + 180.0f;
        const glm::vec4 dark = rgb(0.15f, 0.15f, 0.16f);
        build.pieces.add(Surface::Paint, unit_pole(), placed(foot, 0.0f, yaw, {0.07f, 3.0f, 0.07f}), dark);
        build.pieces.add(Surface::Paint, unit_box(), placed(foot, 2.9f, yaw, {0.35f, 0.95f, 0.3f}), dark);
        // The arms round a junction come in turn round it: every other one is across the last.
        const glm::vec2 lamp = foot + d * 0.16f;
        build.out.traffic_lights.push_back({{lamp.x, 3.4f, lamp.y}, yaw, static_cast<int>(i % 2)});
    }
}

/// A zebra crossing painted flat where pedestrians cross: a square of asphalt on whatever lies
/// there (a town block is paved at the sidewalks' height), white stripes along it.
void zebra_crossing(WorldBuild& build, const RoadGraph& graph, const Crossing& crossing) {
    float base = 0.0f;
    for (const Block& block : graph.blocks)
        if (block.town && inside_polygon(crossing.centre, block.corners)) base = sidewalk_y;
    // Each piece laid flat, and noted where the overlap checks look.
    auto lay = [&](Surface surface, std::vector<FlatPolygon>& noted, const Rect& r, float y, glm::vec4 colour) {
        const auto corners = r.corners();
        const std::vector<glm::vec2> polygon(corners.begin(), corners.end());
        flat_polygon(build.pieces.at(surface, crossing.centre), polygon, y, colour);
        noted.push_back({y, polygon});
    };
    const float half = crossing.size * 0.5f;
    const Rect square{crossing.centre, crossing.along, half, half};
    lay(Surface::Road, build.out.road_polygons, square, base + road_y, rgb(1.0f, 1.0f, 1.0f));
    const glm::vec2 across = square.across();
    for (float x = -half + 0.5f; x + 0.25f < half; x += 0.9f)
        lay(Surface::Paint, build.out.marking_polygons, {crossing.centre + across * x, crossing.along, half - 0.2f, 0.25f},
            base + marking_y, white);
}

}  // namespace

void build_roads(WorldBuild& build, const RoadGraph& graph) {
    const glm::vec4 asphalt = rgb(1.0f, 1.0f, 1.0f);
    for (const RoadJunction& junction : graph.junctions) {
        flat_polygon(build.pieces.at(Surface::Road, junction.point), junction.outline, road_y, asphalt);
        build.out.road_polygons.push_back({road_y, junction.outline});
    }
    const bool snow = build.plan.environment == zo_EName::Snow;
    const glm::vec4 verge = snow ? rgb(0.92f, 0.94f, 0.97f) : rgb(0.42f, 0.56f, 0.26f);
    for (const RoadPiece& piece : graph.pieces) {
        const float w = piece.half_width;
        asphalt_of(build, piece);
        markings(build, piece);
        if (snow)
            for (float side : {-1.0f, 1.0f})
                band(build, Surface::Paint, piece.points, side < 0 ? -w : w - snow_band, side < 0 ? -w + snow_band : w,
                     snow_band_y, ploughed_snow, nullptr);
        if (w >= motorway_half_width) {
            // Behind a hard shoulder: a bus that strays from its lane has room to come back.
            for (float side : {-1.0f, 1.0f}) barriers(build, graph, piece.points, side * (w + 3.0f), false);
            barriers(build, graph, piece.points, 0.0f, true);
            lamps_along(build, piece.points, w + 4.0f, 70.0f, 9.0f);
            direction_signs(build, graph, piece);
        }
    }
    // Verges where no town block has a sidewalk: a strip of grass (or snow) beside the asphalt,
    // stopped short of the junctions so that two never lie over each other.
    for (const RoadPiece& piece : graph.pieces) {
        const glm::vec2 middle = spot_along(piece.points, polyline_length(piece.points) * 0.5f).point;
        bool in_town = false;
        for (const Block& block : graph.blocks)
            if (block.town && distance_to_line(middle, block.corners) < piece.half_width + 1.0f) in_town = true;
        if (in_town) continue;
        const float length = polyline_length(piece.points);
        const float begin = piece.from >= 0 ? 12.0f : 0.0f, end = length - (piece.to >= 0 ? 12.0f : 0.0f);
        if (end - begin < 5.0f) continue;
        std::vector<glm::vec2> line{spot_along(piece.points, begin).point};
        float from = 0.0f;
        for (std::size_t i = 1; i + 1 < piece.points.size(); ++i) {
            from += glm::distance(piece.points[i - 1], piece.points[i]);
            if (from > begin && from < end) line.push_back(piece.points[i]);
        }
        line.push_back(spot_along(piece.points, end).point);
        for (float side : {-1.0f, 1.0f}) {
            const float inner = side * piece.half_width, outer = side * (piece.half_width + 2.5f);
            band(build, Surface::Paint, line, std::min(inner, outer), std::max(inner, outer), verge_y, verge, nullptr);
        }
    }
    for (const Block& block : graph.blocks)
        if (block.town) sidewalks(build, block);
    for (const RoadJunction& junction : graph.junctions) traffic_lights(build, junction);
    for (const Crossing& crossing : build.plan.crossings) zebra_crossing(build, graph, crossing);
}

}  // namespace busline::world
