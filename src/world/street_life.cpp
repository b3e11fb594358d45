// The town's street life: the lines people walk along the middle of every sidewalk, cut short
// where a level's feature stands (its stop, its zone, its crossing), who walks them, who waits at
// the corners to cross; the scenery cars' drives round the blocks whose lanes the level's route
// and traffic leave free, with the lights they stop at; and the cars parked at the other free kerbs.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "src/world/road_graph.hpp"
#include "src/world/vehicles.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {

namespace {

/// How far people keep from a level's feature, and cars from a junction's middle.
constexpr float feature_margin = 2.0f;
constexpr float junction_room = 14.0f;
/// A parked car's place along the kerb, and how far its middle stands off the kerb.
constexpr float parking_pitch = 6.5f;
constexpr float parking_off_kerb = 1.2f;
/// Walks are sampled this often, and shorter pieces are left empty.
constexpr float walk_step = 2.0f;
constexpr float shortest_walk = 10.0f;

/// The cars' looks, each one merged mesh made once, near and far.
const engine::MeshData& car_look(std::uint32_t look, bool far = false) {
    static const std::array<std::array<engine::MeshData, car_looks>, 2> cars = [] {
        std::array<std::array<engine::MeshData, car_looks>, 2> made;
        for (std::uint32_t i = 0; i < car_looks; ++i) {
            made[0][i] = whole_car(i);
            made[1][i] = far_car(i);
        }
        return made;
    }();
    return cars[far ? 1 : 0][look % car_looks];
}

/// A scenery car's way round a block: in the lane by it, this far out from the road's middle
/// (a share of the half width), how far before a junction's middle it stops at a light beyond
/// the junction's own reach, and how much lane a car takes.
constexpr float lane_share = 0.5f, stop_before = 2.0f, lane_per_car = 55.0f;

/// Whether `line` comes within `reach` of `p` going `way`: it drives that lane.
bool drives_lane(const std::vector<glm::vec2>& line, glm::vec2 p, float reach, glm::vec2 way) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], b = line[i];
        if (a == b || point_segment_distance(p, a, b) > reach) continue;
        if (glm::dot(glm::normalize(b - a), way) > 0.3f) return true;
    }
    return false;
}

/// Whether the level's route or one of its traffic loops drives the lane at `p` going `way`.
bool on_a_drive(const WorldBuild& build, glm::vec2 p, float reach, glm::vec2 way) {
    if (drives_lane(build.plan.route, p, reach, way)) return true;
    for (const auto& line : build.plan.traffic)
        if (drives_lane(line, p, reach, way)) return true;
    return false;
}

/// Cars along the left kerb of each street round `block` (its corners counter-clockwise, so the
/// block lies to the left), heading the way that lane drives (on the right), where neither the
/// level's route nor its traffic drives that lane.
void park_cars(WorldBuild& build, Dice& dice, const Block& block) {
    const std::size_t n = block.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = block.corners[i], b = block.corners[(i + 1) % n];
        const float length = glm::distance(a, b), half = block.half_widths[i];
        if (half >= motorway_half_width || length < 2 * junction_room + parking_pitch) continue;
        const glm::vec2 d = (b - a) / length, kerb = left_of(d) * (half - parking_off_kerb);
        for (float at = junction_room; at < length - junction_room; at += parking_pitch) {
            if (!dice.chance(0.6f)) continue;
            const glm::vec2 spot = a + d * at + kerb;
            if (on_a_drive(build, spot, half + 2.0f, -d) || build.near_feature(spot, feature_margin + 2.0f)) continue;
            const float yaw = heading(-d);
            const std::uint32_t look = dice.next();
            build.pieces.add_detail(Surface::Paint, car_look(look), car_look(look, true), placed(spot, 0.0f, yaw), glm::vec4(1.0f));
            build.out.parked.push_back({spot, yaw});
        }
    }
}

/// The middle of `block`'s sidewalk, cut where a feature stands: one loop when nothing stands on
/// it, otherwise the pieces between.
void lay_walks(WorldBuild& build, const Block& block) {
    std::vector<float> to_middle = block.half_widths;
    for (float& w : to_middle) w += sidewalk_width * 0.5f;
    const auto ring = inset_polygon(block.corners, to_middle);
    if (ring.size() < 3) return;
    std::vector<glm::vec2> samples;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / walk_step));
        for (int k = 0; k < steps; ++k) samples.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
    }
    std::vector<bool> open(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) open[i] = !build.near_feature(samples[i], feature_margin);
    const auto first_closed = std::find(open.begin(), open.end(), false);
    if (first_closed == open.end()) {
        build.out.walks.push_back({ring, true});
        return;
    }
    // Round from a closed sample, so that every open piece is whole.
    const std::size_t start = static_cast<std::size_t>(first_closed - open.begin());
    std::vector<glm::vec2> piece;
    auto finish = [&] {
        if (piece.size() > 1 && polyline_length(piece) >= shortest_walk) build.out.walks.push_back({piece, false});
        piece.clear();
    };
    for (std::size_t k = 1; k <= samples.size(); ++k) {
        const std::size_t i = (start + k) % samples.size();
        if (open[i]) piece.push_back(samples[i]);
        else finish();
    }
    finish();
}

/// The junction whose middle is at `point`, if any.
const RoadJunction* junction_at(const RoadGraph& graph, glm::vec2 point) {
    for (const RoadJunction& junction : graph.junctions)
        if (glm::distance(junction.point, point) < 0.5f) return &junction;
    return nullptr;
}

/// Whether the route or a traffic loop drives the lane of `block`'s edge `i` that goes clockwise.
bool lane_in_use(const WorldBuild& build, const Block& block, std::size_t i) {
    const glm::vec2 a = block.corners[i], b = block.corners[(i + 1) % block.corners.size()];
    const float length = glm::distance(a, b), half = block.half_widths[i];
    const glm::vec2 d = (b - a) / length;
    for (float at = 3.0f; at < length - 3.0f; at += 4.0f)
        if (on_a_drive(build, a + d * at + left_of(d) * (half * lane_share), half, -d)) return true;
    return false;
}

/// A drive round `block` when neither the route nor a loop drives any of its clockwise lanes: cars keep to
/// the lane by the block and turn right at each corner, stopping at the lights before it.
bool lay_drive(WorldBuild& build, const RoadGraph& graph, const Block& block) {
    const std::size_t n = block.corners.size();
    for (std::size_t i = 0; i < n; ++i)
        if (block.half_widths[i] >= motorway_half_width || lane_in_use(build, block, i)) return false;
    std::vector<float> to_lane = block.half_widths;
    for (float& w : to_lane) w *= lane_share;
    const auto lane = inset_polygon(block.corners, to_lane);
    if (lane.size() != n) return false;
    Drive drive;
    // Clockwise: corner n - 1, n - 2 … 0, then back to the last.
    for (std::size_t k = 0; k < n; ++k) drive.points.push_back(lane[n - 1 - k]);
    float along = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const glm::vec2 from = drive.points[k], to = drive.points[(k + 1) % n];
        along += glm::distance(from, to);
        // Arriving at the corner `to`: the junction of block corner n - 2 - k, its light for this
        // arm on the right-hand sidewalk before it.
        const std::size_t corner = (2 * n - 2 - k) % n;
        const RoadJunction* junction = junction_at(graph, block.corners[corner]);
        if (!junction) continue;
        const glm::vec2 v = glm::normalize(to - from);
        const float half = block.half_widths[corner];
        const glm::vec2 foot = junction->point - v * (junction->trim + 1.0f) + right_of(v) * (half + 0.7f);
        for (const TrafficLight& light : build.out.traffic_lights)
            if (glm::distance(glm::vec2(light.at.x, light.at.z), foot) < 1.0f) {
                const glm::vec2 line = junction->point - v * (junction->trim + stop_before) + right_of(v) * (half * lane_share);
                drive.stops.push_back({along - glm::distance(line, to), light.phase});
                break;
            }
    }
    build.out.drives.push_back(std::move(drive));
    return true;
}

/// Scenery cars on every drive, spaced round it.
void send_cars(WorldBuild& build, Dice& dice) {
    for (std::size_t d = 0; d < build.out.drives.size(); ++d) {
        std::vector<glm::vec2> loop = build.out.drives[d].points;
        loop.push_back(loop.front());
        const float length = polyline_length(loop);
        const int count = std::max(1, static_cast<int>(length / lane_per_car));
        const float start = dice.between(0.0f, length);
        for (int k = 0; k < count; ++k)
            build.out.cars.push_back({d, std::fmod(start + length * static_cast<float>(k) / static_cast<float>(count), length), dice.next()});
    }
}

/// People on every walk, as many as the crowd asks for its length.
void send_walkers(WorldBuild& build, Dice& dice) {
    for (std::size_t w = 0; w < build.out.walks.size(); ++w) {
        const Walk& walk = build.out.walks[w];
        std::vector<glm::vec2> line = walk.points;
        if (walk.loop) line.push_back(line.front());
        const float length = polyline_length(line);
        const float wanted = length / 100.0f * build.plan.crowd;
        const int count = static_cast<int>(wanted) + (dice.chance(wanted - std::floor(wanted)) ? 1 : 0);
        for (int k = 0; k < count; ++k) {
            const float speed = dice.between(1.0f, 1.6f) * (dice.chance(0.5f) ? 1.0f : -1.0f);
            build.out.walkers.push_back({w, dice.between(0.0f, length), speed, dice.next()});
        }
    }
}

/// At the corners of `block`'s sidewalk, by the kerb, people waiting to cross one of the two
/// streets that meet there.
void wait_at_corners(WorldBuild& build, Dice& dice, const Block& block) {
    std::vector<float> to_middle = block.half_widths;
    for (float& w : to_middle) w += sidewalk_width * 0.5f;
    const auto ring = inset_polygon(block.corners, to_middle);
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 corner = ring[i];
        if (build.near_feature(corner, feature_margin + 1.0f) || !dice.chance(std::min(1.0f, build.plan.crowd / 5.0f))) continue;
        const glm::vec2 before = glm::normalize(corner - ring[(i + n - 1) % n]);
        const glm::vec2 after = glm::normalize(ring[(i + 1) % n] - corner);
        // Straight on from the street before crosses the one after, and back along the one after
        // crosses the one before.
        const glm::vec2 facing = dice.chance(0.5f) ? before : -after;
        const int people = dice.whole(1, build.plan.crowd > 4.0f ? 4 : 2);
        for (int k = 0; k < people; ++k) {
            const glm::vec2 beside = right_of(facing) * (static_cast<float>(k) - 0.5f * static_cast<float>(people - 1)) * 0.7f;
            const glm::vec2 at = corner + facing * dice.between(0.3f, 0.9f) + beside;
            build.out.waiting.push_back({at, heading(facing) + dice.between(-15.0f, 15.0f), dice.next()});
        }
    }
}

}  // namespace

void build_street_life(WorldBuild& build, const RoadGraph& graph) {
    // Dice of their own: the people and the parked cars move nothing else of the world.
    Dice dice = build.dice.fork(0x5eedu);
    for (const Block& block : graph.blocks) {
        if (!block.town) continue;
        lay_walks(build, block);
        wait_at_corners(build, dice, block);
        // A block the scenery traffic drives round has no cars parked in its lanes.
        if (!lay_drive(build, graph, block)) park_cars(build, dice, block);
    }
    send_walkers(build, dice);
    send_cars(build, dice);
}

}  // namespace busline::world
