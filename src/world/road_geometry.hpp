#pragma once
/// Geometry on the flat ground that the level file, the level builder, the world generator and the
/// autopilot share: roads as centre lines with a width, and reading along polylines.
///
/// The world: +X right, +Y up, +Z forward; the ground is flat at y = 0, so roads and routes are
/// points (x, z). A yaw is in degrees about +Y, 0 facing +Z and 90 facing +X.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace busline::world {

/// A road of the network: its centre line and its width; traffic keeps to the right-hand lane.
struct Road {
    std::string name;
    float width = 0.0f;
    std::vector<glm::vec2> points;
};

/// A point of a polyline and the way the polyline runs there.
struct LineSpot {
    glm::vec2 point{0.0f};
    glm::vec2 direction{0.0f, 1.0f};
};

float polyline_length(const std::vector<glm::vec2>& line);
/// The point `at` metres along `line` (held to its ends).
LineSpot spot_along(const std::vector<glm::vec2>& line, float at);
/// How far along `line` each of its points is: the table the cursor form below reads.
std::vector<float> running_lengths(const std::vector<glm::vec2>& line);
/// spot_along for something moving a little each frame: `segment` is where it was last time and
/// is moved to where it is now, so the walk costs a step or two, not the whole line.
LineSpot spot_along(const std::vector<glm::vec2>& line, const std::vector<float>& starts, float at, std::size_t& segment);
/// The right-hand side of `direction` on the ground.
glm::vec2 right_of(glm::vec2 direction);
/// The left-hand side of `direction` on the ground.
glm::vec2 left_of(glm::vec2 direction);
/// The heading of `direction` in degrees, 0..360.
float yaw_of(glm::vec2 direction);
/// The unit direction on the ground of heading `yaw` degrees: yaw_of turned back.
glm::vec2 direction_of(float yaw);
glm::vec3 on_ground(glm::vec2 point);

/// The point of the segment a–b nearest to `p`.
glm::vec2 closest_on_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b);
float point_segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b);
/// The least distance between the segments a–b and c–d (0 when they cross).
float segment_distance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
/// The least distance from `p` to the polyline `line`.
float distance_to_line(glm::vec2 p, const std::vector<glm::vec2>& line);

/// A straight stretch of a road: from points[first] to points[last]. Points where a road only
/// meets another one do not break a stretch.
struct Stretch {
    std::size_t first = 0, last = 1;
};
std::vector<Stretch> straight_stretches(const Road& road);

/// The road under `point` that runs most nearly along `direction`, and the point of its centre
/// line beside `point`; null when `point` is on no road.
struct RoadSpot {
    const Road* road = nullptr;
    glm::vec2 centre{0.0f};
};
RoadSpot road_under(const std::vector<Road>& roads, glm::vec2 point, glm::vec2 direction);

/// The roads' segments sorted into square cells of the ground, so that asking for the road under
/// a point looks at the few segments near it instead of every one in town: checking a level's
/// route asks at every metre of it. Answers as `road_under` does; holds pointers into `roads`,
/// which must outlive it unchanged.
class RoadIndex {
public:
    explicit RoadIndex(const std::vector<Road>& roads);
    RoadSpot under(glm::vec2 point, glm::vec2 direction) const;

private:
    struct Segment {
        const Road* road;
        std::size_t end;  // the segment from points[end - 1] to points[end]
    };
    glm::vec2 low_{0.0f};
    float cell_ = 1.0f;
    int columns_ = 0, rows_ = 0;
    // Each cell's segments in the roads' own order, so that ties go as `road_under` breaks them.
    std::vector<std::vector<Segment>> cells_;
};

}  // namespace busline::world
