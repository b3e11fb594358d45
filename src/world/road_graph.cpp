/*
 * Turns a set of roads into junctions, trimmed pieces and enclosed blocks. road_graph finds the
 * meeting points, cuts the roads there and gathers at the junctions the directions and half widths
 * of the pieces leaving them, from which shape_junction derives trim and outline. find_blocks then
 * walks from junction to junction along the untrimmed lines, and the pieces are shortened last.
 * Pieces and untrimmed lines share indices, so no piece may be removed before the blocks are
 * traced. Pieces point at the caller's roads, which must outlive the graph.
 */
#include "src/world/road_graph.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace busline::world {

namespace {

/// Points closer than this are one junction.
constexpr float same_point = 1.0f;
/// A point this close to a road's centre line lies on it.
constexpr float on_line = 0.6f;
/// Junctions with roads meeting at sharper angles are trimmed as if they met at this one.
constexpr float sharpest_angle = 30.0f;
/// Blocks larger than this are countryside, however straight their roads.
constexpr float largest_town_block = 100000.0f;

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

/// Metres along `line` to the point of it nearest `p`.
float along_line(const std::vector<glm::vec2>& line, glm::vec2 p) {
    float best = INFINITY, at = 0.0f, from = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 c = closest_on_segment(p, line[i - 1], line[i]);
        const float d = glm::distance(c, p);
        if (d < best) {
            best = d;
            at = from + glm::distance(line[i - 1], c);
        }
        from += glm::distance(line[i - 1], line[i]);
    }
    return at;
}

/// The part of `line` from `begin` to `end` metres along it.
std::vector<glm::vec2> sub_line(const std::vector<glm::vec2>& line, float begin, float end) {
    // Both ends are placed by spot_along, so the result has at least two points, which callers
    // rely on when they read its first and last segments. Corners within 1 cm of a cut are left
    // out to avoid tiny segments with unreliable directions.
    std::vector<glm::vec2> out{spot_along(line, begin).point};
    float from = 0.0f;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        from += glm::distance(line[i - 1], line[i]);
        if (from > begin + 0.01f && from < end - 0.01f) out.push_back(line[i]);
    }
    out.push_back(spot_along(line, end).point);
    return out;
}

void add_point(std::vector<glm::vec2>& points, glm::vec2 p) {
    for (glm::vec2 q : points)
        if (glm::distance(p, q) < same_point) return;
    points.push_back(p);
}

/// Where two roads meet: a corner of one on the other, or their centre lines crossing.
std::vector<glm::vec2> meeting_points(const std::vector<Road>& roads) {
    std::vector<glm::vec2> points;
    for (std::size_t r = 0; r < roads.size(); ++r)
        for (std::size_t q = 0; q < roads.size(); ++q) {
            if (q == r) continue;
            for (glm::vec2 p : roads[r].points)
                if (distance_to_line(p, roads[q].points) < on_line) add_point(points, p);
            // The corner test above runs for both orders of a pair, as either road's corner may
            // lie on the other; crossings are symmetric and need testing once.
            if (q < r) continue;
            for (std::size_t i = 1; i < roads[r].points.size(); ++i)
                for (std::size_t j = 1; j < roads[q].points.size(); ++j) {
                    const glm::vec2 a = roads[r].points[i - 1], b = roads[r].points[i];
                    const glm::vec2 c = roads[q].points[j - 1], d = roads[q].points[j];
                    const float denominator = cross(b - a, d - c);
                    if (std::abs(denominator) < 1e-6f) continue;
                    // Solves a + t(b - a) = c + u(d - c). For a = (0,0), b = (0,10), c = (-5,4), d
                    // = (5,4) the denominator is -100, t = 0.4 and u = 0.5, so the roads meet at
                    // (0,4). The strict bounds leave meetings at a segment's end to the corner
                    // test.
                    const float t = cross(c - a, d - c) / denominator, u = cross(c - a, b - a) / denominator;
                    if (t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f) add_point(points, a + (b - a) * t);
                }
        }
    return points;
}

/// The convex hull of `points` (Andrew's monotone chain), counter-clockwise, without collinear corners.
std::vector<glm::vec2> convex_hull(std::vector<glm::vec2> points) {
    // Corners a hair apart would make near-collinear turns that the chain misjudges: snap to mm.
    for (glm::vec2& p : points) p = glm::round(p * 1000.0f) / 1000.0f;
    std::sort(points.begin(), points.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto chain = [](auto begin, auto end) {
        std::vector<glm::vec2> half;
        for (auto it = begin; it != end; ++it) {
            // Drops the middle point while the last three make a right turn or run straight on.
            while (half.size() >= 2 && cross(half.back() - half[half.size() - 2], *it - half[half.size() - 2]) <= 1e-4f)
                half.pop_back();
            half.push_back(*it);
        }
        // The chain's last point is the first of the opposite chain and would appear twice in the
        // joined hull.
        half.pop_back();
        return half;
    };
    std::vector<glm::vec2> hull = chain(points.begin(), points.end());
    const std::vector<glm::vec2> upper = chain(points.rbegin(), points.rend());
    hull.insert(hull.end(), upper.begin(), upper.end());
    return hull;
}

void shape_junction(RoadJunction& junction) {
    float widest = 0.0f;
    for (float w : junction.half_widths) widest = std::max(widest, w);
    float sharpest = 180.0f;
    for (std::size_t i = 0; i < junction.arms.size(); ++i)
        for (std::size_t j = i + 1; j < junction.arms.size(); ++j)
            sharpest = std::min(sharpest, glm::degrees(std::acos(std::clamp(glm::dot(junction.arms[i], junction.arms[j]),
                                                                            -1.0f, 1.0f))));
    // Two roads at 90 degrees with half width 4 give a trim of 4 / tan(45) = 4. Below 30 degrees
    // the trim stays at 4 / tan(15), about 15, instead of growing without bound; roads running
    // straight on come out near 0 and are raised to 0.5.
    sharpest = std::max(sharpest, sharpest_angle);
    // Strips of half width w leaving at an angle a apart overlap up to w / tan(a / 2) from the
    // point; stopping every piece there keeps them apart and the hull below clear of them.
    junction.trim = std::max(widest / std::tan(glm::radians(sharpest) * 0.5f), 0.5f);
    std::vector<glm::vec2> points;
    for (std::size_t i = 0; i < junction.arms.size(); ++i) {
        const glm::vec2 d = junction.arms[i], n = left_of(d);
        const float w = junction.half_widths[i];
        for (float side : {-1.0f, 1.0f}) {
            points.push_back(junction.point + d * junction.trim + n * (side * w));
            // Points beside the centre keep the outer side of a bend. With two arms at right
            // angles, half width 4 and trim 4, the points at the trim alone would give a hull
            // whose edge runs through the junction point.
            points.push_back(junction.point + n * (side * w));
        }
    }
    junction.outline = convex_hull(std::move(points));
}

/// Joins consecutive edges that run on in one line along roads of one width.
void simplify(Block& block) {
    for (bool changed = true; changed && block.corners.size() > 3;) {
        changed = false;
        const std::size_t n = block.corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t before = (i + n - 1) % n, after = (i + 1) % n;
            const glm::vec2 a = block.corners[before], b = block.corners[i], c = block.corners[after];
            const bool straight = std::abs(cross(glm::normalize(b - a), glm::normalize(c - b))) < 1e-3f &&
                                  glm::dot(b - a, c - b) > 0.0f;
            if (!straight || std::abs(block.half_widths[before] - block.half_widths[i]) > 0.01f) continue;
            block.corners.erase(block.corners.begin() + static_cast<std::ptrdiff_t>(i));
            // The edge before the removed corner now reaches to the next one and keeps its own
            // half width, which is within 1 cm of the one erased.
            block.half_widths.erase(block.half_widths.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            break;
        }
    }
}

/// The faces of the graph the pieces make between junctions, each traced keeping it on the left.
std::vector<Block> find_blocks(const RoadGraph& graph, const std::vector<std::vector<glm::vec2>>& lines) {
    // One piece travelled in one direction. A piece between two different junctions yields two of
    // these, so it can border the land on both its sides.
    struct Half {
        int piece;
        bool forward;
        int from, to;
        float angle;  // of its direction leaving `from`
    };
    std::vector<Half> halves;
    for (std::size_t p = 0; p < graph.pieces.size(); ++p) {
        const RoadPiece& piece = graph.pieces[p];
        // Open-ended pieces and loops back to the same junction cannot carry the walk on to
        // another junction, so they are left out.
        if (piece.from < 0 || piece.to < 0 || piece.from == piece.to) continue;
        const auto& line = lines[p];
        const glm::vec2 out = line[1] - line[0], back = line[line.size() - 2] - line.back();
        halves.push_back({static_cast<int>(p), true, piece.from, piece.to, std::atan2(out.y, out.x)});
        halves.push_back({static_cast<int>(p), false, piece.to, piece.from, std::atan2(back.y, back.x)});
    }
    std::vector<std::vector<int>> leaving(graph.junctions.size());
    for (std::size_t h = 0; h < halves.size(); ++h) leaving[static_cast<std::size_t>(halves[h].from)].push_back(static_cast<int>(h));
    std::vector<bool> used(halves.size(), false);
    std::vector<Block> blocks;
    for (std::size_t start = 0; start < halves.size(); ++start) {
        if (used[start]) continue;
        Block block;
        bool straight = true;
        int h = static_cast<int>(start);
        for (std::size_t guard = 0; !used[static_cast<std::size_t>(h)] && guard < halves.size(); ++guard) {
            used[static_cast<std::size_t>(h)] = true;
            const Half& half = halves[static_cast<std::size_t>(h)];
            std::vector<glm::vec2> line = lines[static_cast<std::size_t>(half.piece)];
            if (!half.forward) std::reverse(line.begin(), line.end());
            straight = straight && line.size() == 2;
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                block.corners.push_back(line[i]);
                block.half_widths.push_back(graph.pieces[static_cast<std::size_t>(half.piece)].half_width);
            }
            // At the far junction turn as far left as the roads allow: the face stays on the left.
            const glm::vec2 back = line[line.size() - 2] - line.back();
            const float arrival = std::atan2(back.y, back.x);
            int next = -1;
            float best = INFINITY;
            for (int candidate : leaving[static_cast<std::size_t>(half.to)]) {
                const Half& c = halves[static_cast<std::size_t>(candidate)];
                // Turning back along the same piece is ruled out; a junction with no other way on
                // ends the walk.
                if (c.piece == half.piece && c.forward != half.forward) continue;
                // `turn` is the clockwise angle from the way back to the candidate. Arriving
                // towards +y, the way back is at -90 degrees: a road to -x at 180 gives 90,
                // straight on gives 180 and a road to +x gives 270, so the one to -x is taken.
                float turn = arrival - c.angle;
                while (turn <= 0.0f) turn += 2.0f * std::numbers::pi_v<float>;
                if (turn < best) {
                    best = turn;
                    next = candidate;
                }
            }
            if (next < 0) break;
            h = next;
        }
        // signed_area returns twice the area, hence the half. A walk round the outside of the
        // network runs clockwise and comes out negative, so it is dropped below.
        block.area = 0.5f * signed_area(block.corners);
        if (block.corners.size() < 3 || block.area <= 0.0f) continue;
        simplify(block);
        // `straight` was settled on the pieces' own points, so a corner between two junctions
        // rules out a town block even if simplify has since removed it.
        block.town = straight && block.area <= largest_town_block;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace

float signed_area(const std::vector<glm::vec2>& corners) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) twice += cross(corners[i], corners[(i + 1) % corners.size()]);
    return twice;
}

bool inside_polygon(glm::vec2 p, const std::vector<glm::vec2>& corners) {
    bool in = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const glm::vec2 a = corners[i], b = corners[j];
        // Counts the edges crossed by a ray from p towards +x; an odd number means inside. The
        // first test counts a corner shared by two edges consistently and skips level edges, which
        // would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

std::vector<glm::vec2> inset_polygon(const std::vector<glm::vec2>& corners, const std::vector<float>& inset) {
    const std::size_t n = corners.size();
    std::vector<glm::vec2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = (i + n - 1) % n;
        const glm::vec2 d0 = glm::normalize(corners[i] - corners[before]);
        const glm::vec2 d1 = glm::normalize(corners[(i + 1) % n] - corners[i]);
        const glm::vec2 p0 = corners[before] + left_of(d0) * inset[before];
        const glm::vec2 p1 = corners[i] + left_of(d1) * inset[i];
        const float denominator = cross(d0, d1);
        // Corner i is where the moved edges before and after it meet. In the square (0,0),
        // (100,0), (100,100), (0,100) with inset[3] = 3 and inset[0] = 5, p0 = (3,100) and p1 =
        // (0,5), and corner 0 lands at (3,5). Edges in one line have no single crossing, so p1 is
        // used.
        out[i] = std::abs(denominator) < 1e-5f ? p1 : p0 + d0 * (cross(p1 - p0, d1) / denominator);
    }
    return out;
}

RoadGraph road_graph(const std::vector<Road>& roads) {
    RoadGraph graph;
    for (glm::vec2 p : meeting_points(roads)) graph.junctions.push_back({p, {}, {}, 0.0f, {}});

    // Each road cut at the junctions on it.
    std::vector<std::vector<glm::vec2>> untrimmed;
    for (const Road& road : roads) {
        const float length = polyline_length(road.points);
        std::vector<std::pair<float, int>> cuts;
        for (std::size_t j = 0; j < graph.junctions.size(); ++j)
            if (distance_to_line(graph.junctions[j].point, road.points) < on_line)
                cuts.emplace_back(along_line(road.points, graph.junctions[j].point), static_cast<int>(j));
        std::sort(cuts.begin(), cuts.end());
        std::vector<std::pair<float, int>> stops;
        // A junction within half a metre of the road's end stands in for that end, so no tiny stub
        // arises. A 100 m road with junctions at 0.2 and 60 gets the stops 0.2, 60 and 100, hence
        // two pieces, the last with an open end.
        if (cuts.empty() || cuts.front().first > 0.5f) stops.emplace_back(0.0f, -1);
        stops.insert(stops.end(), cuts.begin(), cuts.end());
        if (cuts.empty() || cuts.back().first < length - 0.5f) stops.emplace_back(length, -1);
        for (std::size_t s = 1; s < stops.size(); ++s) {
            RoadPiece piece{&road, stops[s - 1].second, stops[s].second, {}, road.width * 0.5f};
            piece.points = sub_line(road.points, stops[s - 1].first, stops[s].first);
            untrimmed.push_back(piece.points);
            const glm::vec2 out = glm::normalize(piece.points[1] - piece.points[0]);
            // Taken from the last point backwards, so that arms point away from the junction at
            // either end of a piece.
            const glm::vec2 back = glm::normalize(piece.points[piece.points.size() - 2] - piece.points.back());
            if (piece.from >= 0) {
                graph.junctions[static_cast<std::size_t>(piece.from)].arms.push_back(out);
                graph.junctions[static_cast<std::size_t>(piece.from)].half_widths.push_back(piece.half_width);
            }
            if (piece.to >= 0) {
                graph.junctions[static_cast<std::size_t>(piece.to)].arms.push_back(back);
                graph.junctions[static_cast<std::size_t>(piece.to)].half_widths.push_back(piece.half_width);
            }
            graph.pieces.push_back(std::move(piece));
        }
    }
    for (RoadJunction& junction : graph.junctions) shape_junction(junction);

    // Blocks are traced on the centre lines; the pieces are then trimmed back from the junctions.
    graph.blocks = find_blocks(graph, untrimmed);
    for (RoadPiece& piece : graph.pieces) {
        const float length = polyline_length(piece.points);
        const float begin = piece.from >= 0 ? graph.junctions[static_cast<std::size_t>(piece.from)].trim : 0.0f;
        const float end = length - (piece.to >= 0 ? graph.junctions[static_cast<std::size_t>(piece.to)].trim : 0.0f);
        // A 100 m piece with trims of 4 at both ends keeps the part from 4 to 96. One of 7 m would
        // run from 4 to 3, so its points are emptied and it is removed below.
        piece.points = end - begin > 0.1f ? sub_line(piece.points, begin, end) : std::vector<glm::vec2>{};
    }
    // Erasing shifts the piece indices; blocks hold copied corners and widths instead of indices,
    // so they stay valid.
    std::erase_if(graph.pieces, [](const RoadPiece& piece) { return piece.points.size() < 2; });
    return graph;
}

}  // namespace busline::world
