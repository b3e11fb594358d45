// The town's street life: the lines people walk along the middle of every sidewalk, cut short
// where a level's feature stands (its stop, its zone, its crossing), who walks them, who waits at
// the corners to cross; the scenery cars' drives round the blocks whose lanes the level's traffic
// leaves free, with the lights they stop at and the stretches where they give way to the bus; and
// the cars parked at the other free kerbs.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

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
constexpr float lane_share = 0.5f, stop_before = 2.0f, lane_per_car = 45.0f;
/// On a motorway they keep to the outer lane, this far in from its edge.
constexpr float outer_lane_in = 2.0f;
/// A stretch of a drive is the route's lane where the route runs this close to it, the same way;
/// cars wait for the bus this far before the first such point, clear of the junction before it.
constexpr float shared_reach = 2.0f, give_way_before = 14.0f, drive_step = 2.0f;

/// How far from the middle of a road `half` wide the scenery cars' lane runs.
float lane_offset(float half) { return half >= motorway_half_width ? half - outer_lane_in : half * lane_share; }

/// Whether `line` comes within `reach` of `p` going `way`: it drives that lane.
bool drives_lane(const std::vector<glm::vec2>& line, glm::vec2 p, float reach, glm::vec2 way) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], b = line[i];
        if (a == b || point_segment_distance(p, a, b) > reach) continue;
        if (glm::dot(glm::normalize(b - a), way) > 0.3f) return true;
    }
    return false;
}

/// Whether one of the level's traffic loops drives the lane at `p` going `way`.
bool traffic_drives(const WorldBuild& build, glm::vec2 p, float reach, glm::vec2 way) {
    for (const auto& line : build.plan.traffic)
        if (drives_lane(line, p, reach, way)) return true;
    return false;
}

/// Whether the level's route or one of its traffic loops drives the lane at `p` going `way`.
bool on_a_drive(const WorldBuild& build, glm::vec2 p, float reach, glm::vec2 way) {
    return drives_lane(build.plan.route, p, reach, way) || traffic_drives(build, p, reach, way);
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

/// Whether a traffic loop drives the lane of `block`'s edge `i` that goes clockwise.
bool traffic_lane(const WorldBuild& build, const Block& block, std::size_t i) {
    const glm::vec2 a = block.corners[i], b = block.corners[(i + 1) % block.corners.size()];
    const float length = glm::distance(a, b), half = block.half_widths[i];
    const glm::vec2 d = (b - a) / length;
    for (float at = 3.0f; at < length - 3.0f; at += 4.0f)
        if (traffic_drives(build, a + d * at + left_of(d) * lane_offset(half), half, -d)) return true;
    return false;
}

/// The stretches of the closed `drive` that lie in the route's lane, each from where a car waits
/// for the bus before it; none at all when the route drives it all the way round.
std::optional<std::vector<SharedLane>> shared_stretches(const std::vector<glm::vec2>& route, const std::vector<glm::vec2>& drive) {
    std::vector<glm::vec2> loop = drive;
    loop.push_back(loop.front());
    const float length = polyline_length(loop);
    std::vector<float> shared;
    for (float at = 0.0f; at < length; at += drive_step) {
        const LineSpot spot = spot_along(loop, at);
        if (drives_lane(route, spot.point, shared_reach, spot.direction)) shared.push_back(at);
    }
    std::vector<SharedLane> stretches;
    if (shared.empty()) return stretches;
    // Runs of shared points, a run going on while the gap to the next is shorter than a car's
    // wait before it; the last run may go on round past the start into the first.
    auto gap = [&](std::size_t k) { return std::fmod(shared[(k + 1) % shared.size()] - shared[k] + length, length); };
    std::size_t first = 0;
    while (first < shared.size() && gap((first + shared.size() - 1) % shared.size()) <= give_way_before + drive_step) ++first;
    if (first == shared.size()) return std::nullopt;
    for (std::size_t k = 0; k < shared.size(); ++k) {
        const std::size_t start = (first + k) % shared.size();
        std::size_t end = start;
        while (k + 1 < shared.size() && gap(end) <= give_way_before + drive_step) {
            end = (end + 1) % shared.size();
            ++k;
        }
        stretches.push_back({std::fmod(shared[start] - give_way_before + length, length), std::fmod(shared[end] + drive_step, length)});
    }
    return stretches;
}

/// A drive round `block` when no traffic loop drives any of its clockwise lanes: cars keep to the
/// lane by the block and turn right at each corner, stopping at the lights before it, and give way
/// to the bus where the route drives their lane.
bool lay_drive(WorldBuild& build, const RoadGraph& graph, const Block& block) {
    const std::size_t n = block.corners.size();
    for (std::size_t i = 0; i < n; ++i)
        if (traffic_lane(build, block, i)) return false;
    std::vector<float> to_lane = block.half_widths;
    for (float& w : to_lane) w = lane_offset(w);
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
                const glm::vec2 line = junction->point - v * (junction->trim + stop_before) + right_of(v) * lane_offset(half);
                drive.stops.push_back({along - glm::distance(line, to), light.phase});
                break;
            }
    }
    auto shared = shared_stretches(build.plan.route, drive.points);
    if (!shared) return false;
    drive.shared = std::move(*shared);
    build.out.drives.push_back(std::move(drive));
    return true;
}

/// How many metres of `block`'s clockwise lanes the route drives the other way, in the street's other lane.
float oncoming_metres(const std::vector<glm::vec2>& route, const Block& block) {
    float metres = 0.0f;
    for (std::size_t i = 0; i < block.corners.size(); ++i) {
        const glm::vec2 a = block.corners[i], b = block.corners[(i + 1) % block.corners.size()];
        const float length = glm::distance(a, b), offset = lane_offset(block.half_widths[i]);
        const glm::vec2 d = (b - a) / length;
        for (float at = 0.0f; at < length; at += drive_step)
            if (drives_lane(route, a + d * at + left_of(d) * offset, 2.0f * offset + shared_reach, d)) metres += drive_step;
    }
    return metres;
}

/// Whether blocks `a` and `b` have a street between them: an edge of each joins the same two corners.
bool neighbours(const Block& a, const Block& b) {
    auto same = [](glm::vec2 p, glm::vec2 q) { return glm::distance(p, q) < 0.5f; };
    for (std::size_t i = 0; i < a.corners.size(); ++i)
        for (std::size_t k = 0; k < b.corners.size(); ++k)
            if (same(a.corners[i], b.corners[(k + 1) % b.corners.size()]) && same(a.corners[(i + 1) % a.corners.size()], b.corners[k]))
                return true;
    return false;
}

/// Scenery cars on every drive, spaced round the part of it they drive alone: a car enters a lane
/// of the route only when the bus lets it.
void send_cars(WorldBuild& build, Dice& dice) {
    for (std::size_t d = 0; d < build.out.drives.size(); ++d) {
        const Drive& drive = build.out.drives[d];
        std::vector<glm::vec2> loop = drive.points;
        loop.push_back(loop.front());
        const float length = polyline_length(loop);
        auto alone = [&](float at) {
            return std::none_of(drive.shared.begin(), drive.shared.end(), [&](const SharedLane& stretch) { return stretch.holds(at, length); });
        };
        // Round from a random start a metre at a time, counting only the metres driven alone.
        const float start = dice.between(0.0f, length);
        std::vector<float> free;
        for (float at = 0.0f; at < length; at += 1.0f)
            if (alone(std::fmod(start + at, length))) free.push_back(std::fmod(start + at, length));
        if (free.empty()) continue;
        const int count = std::max(1, static_cast<int>(static_cast<float>(free.size()) / lane_per_car));
        for (int k = 0; k < count; ++k)
            build.out.cars.push_back({d, free[free.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count)], dice.next()});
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
    // Traffic goes where the bus sees it: first round the blocks whose lanes come towards the bus
    // on its route, then the nearest.
    std::vector<std::pair<std::pair<float, float>, const Block*>> town;
    for (const Block& block : graph.blocks) {
        if (!block.town) continue;
        float nearest = std::numeric_limits<float>::infinity();
        for (const glm::vec2 corner : block.corners) nearest = std::min(nearest, distance_to_line(corner, build.plan.route));
        town.push_back({{-oncoming_metres(build.plan.route, block), nearest}, &block});
    }
    std::stable_sort(town.begin(), town.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Block*> driven;
    for (const auto& placed : town) {
        const Block* block = placed.second;
        lay_walks(build, *block);
        wait_at_corners(build, dice, *block);
        // Traffic round a block and cars parked round its neighbours: each street has a lane that
        // moves and a kerb that is parked along. A block driven round has no cars parked in its lanes.
        const bool beside_traffic = std::any_of(driven.begin(), driven.end(), [&](const Block* other) { return neighbours(*block, *other); });
        if (!beside_traffic && lay_drive(build, graph, *block)) driven.push_back(block);
        else park_cars(build, dice, *block);
    }
    send_walkers(build, dice);
    send_cars(build, dice);
}

}  // namespace busline::world
