/*
 * Measures and walks polylines on the ground plane and finds which road lies under a point. The
 * polyline functions build on distances between neighbouring points and take care with points that
 * repeat. Road lookup has two ways in, a plain scan and a grid built once, and both pass their
 * candidates through `consider`, in the same order, so that they agree. A `RoadIndex` stores
 * addresses of the roads it was built from, so it has to be rebuilt when they change or move.
 */
#include "src/world/road_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace busline::world {

namespace {

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

float polyline_length(const std::vector<glm::vec2>& line) {
    float total = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) total += glm::distance(line[i - 1], line[i]);
    return total;
}

// Walks the segments, adding up their lengths, until `at` falls within one. On (0,0), (0,10),
// (5,10) with `at` 12, the first uses up 10 and the second gives (2,10) with direction (1,0). A
// single point is returned as it is and an empty line gives the origin, both facing +Z.
LineSpot spot_along(const std::vector<glm::vec2>& line, float at) {
    if (line.size() < 2) return {line.empty() ? glm::vec2(0.0f) : line.front(), {0.0f, 1.0f}};
    float from = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const float segment = glm::distance(line[i - 1], line[i]);
        // A repeated point would divide by zero below.
        if (segment <= 0.0f) continue;
        const glm::vec2 direction = (line[i] - line[i - 1]) / segment;
        // A corner belongs to the segment that arrives at it. The last segment takes whatever is
        // left, and the clamp then holds it to the line's end.
        if (at <= from + segment || i + 1 == line.size()) {
            const float t = std::clamp(at - from, 0.0f, segment);
            return {line[i - 1] + direction * t, direction};
        }
        from += segment;
    }
    return {line.back(), {0.0f, 1.0f}};
}

// Starts at 0, never falls and has one entry per point: 0, 10, 15 for the line above. It has to be
// made again when the line changes.
std::vector<float> running_lengths(const std::vector<glm::vec2>& line) {
    std::vector<float> starts(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) starts[i] = starts[i - 1] + glm::distance(line[i - 1], line[i]);
    return starts;
}

// The cursor is only a hint: it is held within the line and walked either way, so a wrong one
// costs steps, not the answer. A table of the wrong size falls back to the full walk and leaves
// the cursor alone.
LineSpot spot_along(const std::vector<glm::vec2>& line, const std::vector<float>& starts, float at, std::size_t& segment) {
    if (line.size() < 2 || starts.size() != line.size()) return spot_along(line, at);
    const std::size_t last = line.size() - 2;
    std::size_t s = std::min(segment, last);
    while (s < last && at > starts[s + 1]) ++s;
    while (s > 0 && at <= starts[s]) --s;
    // Points that repeat make segments of no length, which have no direction: step past them.
    while (s < last && starts[s + 1] <= starts[s]) ++s;
    while (s > 0 && starts[s + 1] <= starts[s]) --s;
    // Taken from the table, so a segment too short to change a large running total counts as
    // having no length.
    const float length = starts[s + 1] - starts[s];
    if (length <= 0.0f) return {line.back(), {0.0f, 1.0f}};
    segment = s;
    // Divides by the true distance: the table's difference carries rounding from the whole line,
    // and the direction would not be of unit length.
    const glm::vec2 direction = (line[s + 1] - line[s]) / glm::distance(line[s], line[s + 1]);
    return {line[s] + direction * std::clamp(at - starts[s], 0.0f, length), direction};
}

// With x right and y forward, (0,1) gives (1,0) here and (-1,0) in `left_of`.
glm::vec2 right_of(glm::vec2 direction) { return {direction.y, -direction.x}; }
glm::vec2 left_of(glm::vec2 direction) { return {-direction.y, direction.x}; }

// The arguments of atan2 are swapped from the usual order, so that 0 is +Z and 90 is +X. Direction
// (-1,0) gives -90 and so 270.
float yaw_of(glm::vec2 direction) {
    const float degrees = glm::degrees(std::atan2(direction.x, direction.y));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

glm::vec2 direction_of(float yaw) {
    const float radians = glm::radians(yaw);
    return {std::sin(radians), std::cos(radians)};
}

glm::vec3 on_ground(glm::vec2 point) { return {point.x, 0.0f, point.y}; }

// Projects `p` onto the line and clamps to the ends: for (13,4) and the segment (0,0) to (10,0), t
// is 1.3, held to 1, which gives (10,0). A segment of no length gives `a`.
glm::vec2 closest_on_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float squared = glm::dot(ab, ab);
    const float t = squared > 0.0f ? std::clamp(glm::dot(p - a, ab) / squared, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

float point_segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    return glm::distance(p, closest_on_segment(p, a, b));
}

// The segments cross when each one's ends lie strictly on opposite sides of the other. Otherwise
// the nearest pair includes an end point, so four point distances suffice; they also give 0 for
// segments that merely touch.
float segment_distance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float o1 = cross(b - a, c - a), o2 = cross(b - a, d - a);
    const float o3 = cross(d - c, a - c), o4 = cross(d - c, b - c);
    if (((o1 > 0.0f && o2 < 0.0f) || (o1 < 0.0f && o2 > 0.0f)) &&
        ((o3 > 0.0f && o4 < 0.0f) || (o3 < 0.0f && o4 > 0.0f)))
        return 0.0f;
    return std::min({point_segment_distance(a, c, d), point_segment_distance(b, c, d), point_segment_distance(c, a, b),
                     point_segment_distance(d, a, b)});
}

// Infinity when the line has fewer than two points, so such a line never wins a search for the
// nearest.
float distance_to_line(glm::vec2 p, const std::vector<glm::vec2>& line) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i)
        best = std::min(best, point_segment_distance(p, line[i - 1], line[i]));
    return best;
}

// Each stretch starts at the point where the one before ended. For (0,0), (0,10), (0,20), (10,20)
// the result is 0 to 2 and 2 to 3.
std::vector<Stretch> straight_stretches(const Road& road) {
    std::vector<Stretch> stretches;
    for (std::size_t first = 0, last = 1; last < road.points.size(); first = last++) {
        const glm::vec2 direction = glm::normalize(road.points[last] - road.points[first]);
        while (last + 1 < road.points.size()) {
            const glm::vec2 next = glm::normalize(road.points[last + 1] - road.points[last]);
            // About 0.8 degrees. The comparison is with the stretch's first segment, so a gentle
            // curve is also broken once its small turns add up.
            if (glm::dot(direction, next) < 0.9999f) break;
            ++last;
        }
        stretches.push_back({first, last});
    }
    return stretches;
}

namespace {

/// Takes segment `end` of `road` as the road under `point` when it covers it and runs more nearly
/// along `direction` than the best so far.
void consider(const Road& road, std::size_t end, glm::vec2 point, glm::vec2 direction, RoadSpot& best,
              float& best_alignment) {
    const glm::vec2 a = road.points[end - 1], b = road.points[end];
    const glm::vec2 centre = closest_on_segment(point, a, b);
    if (glm::distance(point, centre) > road.width * 0.5f + 0.01f) return;
    // The absolute value makes a road count equally whichever way its points run.
    const float alignment = std::abs(glm::dot(glm::normalize(b - a), direction));
    // On a tie the earlier segment stays, so the order of calls decides.
    if (alignment <= best_alignment) return;
    best_alignment = alignment;
    best = {&road, centre};
}

// Cells of about a block's side; a town too large for the cap gets larger cells.
constexpr float road_cell = 16.0f;
// The cap takes effect beyond 16 * 512 = 8192 m: a town 10000 m across gets cells of about 19.5 m.
constexpr int max_cells_across = 512;

}  // namespace

RoadSpot road_under(const std::vector<Road>& roads, glm::vec2 point, glm::vec2 direction) {
    RoadSpot best;
    // Below the least possible alignment of 0, so that a road square to `direction` can still be
    // found.
    float best_alignment = -1.0f;
    for (const Road& road : roads)
        for (std::size_t i = 1; i < road.points.size(); ++i) consider(road, i, point, direction, best, best_alignment);
    return best;
}

// Finds the bounds of all roads, lays the grid over them and enters each segment in the cells near
// it. The reach is 1 cm more than `consider` allows, so rounding at a cell's edge does not lose a
// segment.
RoadIndex::RoadIndex(const std::vector<Road>& roads) {
    // A little beyond each road's edge, as far as `consider` still takes a point.
    auto reach = [](const Road& road) { return road.width * 0.5f + 0.02f; };
    glm::vec2 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (const Road& road : roads)
        for (const glm::vec2 p : road.points) {
            low = glm::min(low, p - reach(road));
            high = glm::max(high, p + reach(road));
        }
    // Without any points the bounds stay inside out and the grid stays empty, which `under`
    // answers with no road.
    if (!(low.x <= high.x && low.y <= high.y)) return;
    const glm::vec2 extent = high - low;
    columns_ = rows_ = 1;
    // Coordinates beyond any town's (a file's nonsense) leave one cell that holds every segment.
    if (std::isfinite(extent.x) && std::isfinite(extent.y)) {
        low_ = low;
        cell_ = std::max({road_cell, extent.x / max_cells_across, extent.y / max_cells_across});
        // The added one gives the far edge a cell too: 100 by 40 m makes 7 columns and 3 rows.
        columns_ = static_cast<int>(extent.x / cell_) + 1;
        rows_ = static_cast<int>(extent.y / cell_) + 1;
    }
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    auto column = [&](float x) { return std::clamp(static_cast<int>((x - low_.x) / cell_), 0, columns_ - 1); };
    auto row = [&](float y) { return std::clamp(static_cast<int>((y - low_.y) / cell_), 0, rows_ - 1); };
    for (const Road& road : roads)
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const glm::vec2 a = road.points[i - 1], b = road.points[i];
            // The segment's bounding box, widened by the reach. A slanting road also enters cells
            // it does not touch, which costs a check but no wrong answer, since `consider`
            // measures the real distance.
            const glm::vec2 from = glm::min(a, b) - reach(road), to = glm::max(a, b) + reach(road);
            for (int y = row(from.y); y <= row(to.y); ++y)
                for (int x = column(from.x); x <= column(to.x); ++x)
                    cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)]
                        .push_back({&road, i});
        }
}

RoadSpot RoadIndex::under(glm::vec2 point, glm::vec2 direction) const {
    RoadSpot best;
    if (cells_.empty()) return best;
    std::size_t cell = 0;
    // A single cell needs no lookup and may stand for a grid without usable bounds, so the
    // position is not tested against it.
    if (cells_.size() > 1) {
        const glm::vec2 at = (point - low_) / cell_;
        // Outside the grid lies no road; the comparison also turns away a point that is not a number.
        if (!(at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(columns_) && at.y < static_cast<float>(rows_)))
            return best;
        // Cutting off the fraction rounds down only because negatives were turned away above. One
        // cell is enough, as each segment was entered in every cell its widened box meets.
        cell = static_cast<std::size_t>(at.y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(at.x);
    }
    float best_alignment = -1.0f;
    for (const Segment& s : cells_[cell]) consider(*s.road, s.end, point, direction, best, best_alignment);
    return best;
}

}  // namespace busline::world
