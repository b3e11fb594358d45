// The rules a level read from the level file must keep to be playable, and the kinds of zones
// and hazards a level may name.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "src/gameplay/level_table.hpp"
#include "src/scenes/level_reader.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/world_generator.hpp"

namespace busline::scenes {

using namespace level_reading;

namespace {

// In metres. A route whose first point is exactly this far from the bus's start still passes, as
// only a greater distance is a fault.
constexpr float start_tolerance = 1.0f;
// In degrees, to either side of the way the bus faces.
constexpr float heading_tolerance = 15.0f;
/// The autopilot keeps the target speeds, so these keep it clear of the speed rules.
constexpr float limit_zone_kmh = 70.0f;
// A segment at exactly this speed passes under a camera; only a faster one is a fault.
constexpr float camera_kmh = 80.0f;
/// Hazards stand this far to the side of the lane, and their volumes this far clear of it: a bus
/// keeping its lane is 1.25 m wide on each side of it.
constexpr float min_roadside_offset = 9.0f;
// Measured from the route's line to the circle around the volume, so it leaves 0.25 m beyond the
// bus's own 1.25 m.
constexpr float hazard_clearance = 1.5f;
/// Traffic keeps this far from the lane centre (the opposite lane, say), so it never blocks the bus.
constexpr float min_traffic_distance = 3.5f;
/// No route is longer: it keeps the checks that walk along a route short however the file is written.
constexpr float max_route_length = 20000.0f;
/// The route is sampled this often when checking that it keeps to the roads.
constexpr float road_sample_step = 1.0f;

// The tags here are the ones the level file may use for a zone, and they are also listed in the
// fault for an unknown tag. check_zones compares the tolls, the camera, the speed limit and its
// exit by their literal tags, so a tag renamed here must be renamed there too.
constexpr VolumeKind zone_kinds[] = {
    {"speedLimit", "SpeedLimitZone", {0.0f, 3.0f, 3.0f}},   {"motorwayExit", "MotorwayExit", {0.0f, 3.0f, 3.0f}},
    {"speedcheck", "SpeedCamera", {0.0f, 3.0f, 3.0f}},      {"tollplaza", "TollBarrierGate", {0.0f, 3.0f, 3.0f}},
    {"tollplaza2", "TollBarrier2Gate", {0.0f, 3.0f, 3.0f}}, {"refuelpoint", "RefuelPoint", {0.0f, 3.0f, 14.0f}},
};
// The x and z sizes set how much room check_roadside demands, so enlarging a volume can make a
// level fail that passed before.
constexpr VolumeKind hazard_kinds[] = {
    {"people1", "Crossing", {4.0f, 3.0f, 4.0f}},
    {"water", "Water", {10.0f, 2.0f, 10.0f}},
    {"failedddd", "FailZone", {6.0f, 3.0f, 6.0f}},
    {"stand", "ParkingBay", {6.0f, 3.0f, 10.0f}},
};

// Taking the table by reference keeps its length N, so one function serves both tables. The match
// is exact, case included, and the pointer returned goes into the table itself, which lasts as
// long as the program.
template <std::size_t N>
const VolumeKind* find_kind(const VolumeKind (&kinds)[N], std::string_view tag) {
    for (const VolumeKind& kind : kinds)
        if (kind.tag == tag) return &kind;
    return nullptr;
}

template <std::size_t N>
std::string tag_list(const VolumeKind (&kinds)[N]) {
    std::string list;
    // The comma goes before each tag but the first, so the list has none at its end.
    for (const VolumeKind& kind : kinds) list += (list.empty() ? "" : ", ") + std::string(kind.tag);
    return list;
}

// --- geometry ------------------------------------------------------------------------------

using world::distance_to_line;
using world::point_segment_distance;
using world::polyline_length;
using world::right_of;
using world::segment_distance;
using world::spot_along;
using world::yaw_of;
using world::LineSpot;


/// Calls `visit` with the index of each segment of `route` that overlaps [begin, end] (metres along it).
template <class Visit>
void segments_between(const std::vector<glm::vec2>& route, float begin, float end, Visit visit) {
    float from = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const float to = from + glm::distance(route[i - 1], route[i]);
        // Both comparisons are strict, so a segment that only touches the range at an end is left
        // out: with segments 0..50 and 50..100, the range 50..100 visits index 1 alone. The index
        // is that of the segment's first point, which is also its index in `speed_kmh`.
        if (to > begin && from < end) visit(i - 1);
        from = to;
    }
}

}  // namespace

namespace level_reading {

// The route must have two points or more: the segment count and the first heading are worked out
// without a test for that. Faults are gathered rather than stopping at the first, except that a
// route over the length limit is not walked.
void check_route(Reader& r, const LevelFile& file, const world::RoadIndex& roads, const Level& level,
                 const std::string& place) {
    const std::string at = key_place(place, "route");
    const std::size_t segments = level.route.size() - 1;
    if (level.speed_kmh.size() != segments)
        r.fault(key_place(at, "speed_kmh"), "has " + std::to_string(level.speed_kmh.size()) + " speeds for " +
                                                std::to_string(segments) + " segments (one per segment)");
    // This goes by the number of speeds, not of segments, so it stays in range when the two counts
    // differ.
    for (std::size_t i = 0; i < level.speed_kmh.size(); ++i)
        if (level.speed_kmh[i] < min_speed || level.speed_kmh[i] > max_speed)
            r.fault(index_place(key_place(at, "speed_kmh"), i),
                    show(level.speed_kmh[i]) + " km/h is outside " + show(min_speed) + ".." + show(max_speed));

    const Placement start = bus_start(file, level.number);
    const glm::vec2 start_point{start.position.x, start.position.z};
    const auto* setup = level_setup(level.number);
    const std::string where = setup->spawn_child ? "spawn point " + std::to_string(*setup->spawn_child) : "the depot";
    const float off = glm::distance(level.route.front(), start_point);
    if (off > start_tolerance)
        r.fault(index_place(key_place(at, "points"), 0),
                show(level.route.front()) + " is " + show(off) + " m from where the bus starts in level " +
                    std::to_string(level.number) + ": " + where + " at " + show(start_point));
    // Only the first segment counts for the heading.
    const float heading = yaw_of(level.route[1] - level.route[0]);
    // The remainder takes the shorter way round the circle: a route at 355 degrees and a bus at 5
    // differ by 350, which becomes -10 and then 10, within the tolerance. A plain difference would
    // refuse it.
    const float turn = std::abs(std::remainder(heading - start.yaw, 360.0f));
    if (turn > heading_tolerance)
        r.fault(index_place(key_place(at, "points"), 1), "the route leaves heading " + show(heading) +
                                                             " degrees, but the bus starts facing " + show(start.yaw) +
                                                             " (more than " + show(heading_tolerance) + " apart)");

    const float length = polyline_length(level.route);
    if (length > max_route_length) {
        r.fault(at, "is " + show(length) + " m long; a route is " + show(max_route_length) + " m at most");
        // Leaving here is what bounds the walk below to about 20000 samples.
        return;
    }
    const std::vector<float> starts = world::running_lengths(level.route);
    std::size_t segment = 0;
    for (float s = 0.0f; s <= length; s += road_sample_step) {
        const glm::vec2 p = spot_along(level.route, starts, s, segment).point;
        if (roads.under(p, {0.0f, 1.0f}).road) continue;
        r.fault(at, "leaves the roads " + show(s) + " m along it, at " + show(p));
        // One fault is enough: a route that runs beside the road would otherwise give one for each
        // metre.
        break;
    }
}

// Both ends of the route count as on it. It reports the fault itself, so a caller needs the result
// only to skip checks that make no sense for a place off the route.
bool within_route(Reader& r, float at, float length, const std::string& place) {
    if (at < 0.0f) {
        r.fault(place, show(at) + " m lies before the route's start");
        return false;
    }
    if (at > length) {
        r.fault(place, show(at) + " m lies beyond the route's end at " + show(length) + " m");
        return false;
    }
    return true;
}

void check_stops(Reader& r, const Level& level, float length, const std::string& place) {
    const std::string stations = key_place(place, "stations");
    if (level.number == 1 && level.stations.size() != 1)
        r.fault(stations,
                "level 1 has exactly one station, which ends it; this has " + std::to_string(level.stations.size()));
    // A level 1 without stations gets this fault as well as the one above.
    if (level.stations.empty()) r.fault(stations, "needs at least one station");
    for (std::size_t i = 0; i < level.stations.size(); ++i) {
        const RouteFeature& s = level.stations[i];
        const std::string at = index_place(stations, i);
        // The result is not needed here, as the tag and the order can be judged wherever the
        // station lies.
        within_route(r, s.at, length, key_place(at, "at"));
        if (s.tag != "stand" && s.tag != "newtrigger")
            r.fault(key_place(at, "tag"), "\"" + s.tag + "\" is not a station's tag (stand, newtrigger)");
        // Each station is compared with the one just before it in the file, and two at the same
        // distance are refused too.
        if (i > 0 && s.at <= level.stations[i - 1].at)
            r.fault(key_place(at, "at"), show(s.at) + " m does not come after the station before it at " +
                                             show(level.stations[i - 1].at) + " m (stations go in route order)");
    }
    const std::string stand = key_place(place, "stand");
    if (level.number == 1) {
        if (level.stand) r.fault(stand, "level 1 ends at its station and has no stand");
        return;
    }
    if (!level.stand) {
        r.fault(stand, "missing: every level after the first ends at a drop-off stand");
        return;
    }
    // The range check comes first so that a stand off the route is reported even when there are no
    // stations. The test for empty must stay before `back()`, which needs an element.
    if (!within_route(r, *level.stand, length, key_place(stand, "at")) || level.stations.empty()) return;
    // A stand at the very distance of the last station is refused as well.
    if (*level.stand <= level.stations.back().at)
        r.fault(key_place(stand, "at"), "the stand at " + show(*level.stand) + " m comes before the last station at " +
                                            show(level.stations.back().at) + " m");
}

void check_zones(Reader& r, const Level& level, float length, const std::string& place) {
    // Counted by tag, so a level may have one of each toll but not two of the same.
    std::map<std::string, int> tolls;
    for (std::size_t i = 0; i < level.zones.size(); ++i) {
        const RouteFeature& z = level.zones[i];
        const std::string at = index_place(key_place(place, "zones"), i);
        if (!zone_kind(z.tag)) {
            r.fault(key_place(at, "tag"), "\"" + z.tag + "\" is not a zone's tag (" + tag_list(zone_kinds) + ")");
            continue;
        }
        if (!within_route(r, z.at, length, key_place(at, "at"))) continue;
        // The count goes up only for a toll that lies on the route, since the others have left the
        // loop by now.
        if ((z.tag == "tollplaza" || z.tag == "tollplaza2") && ++tolls[z.tag] > 1)
            r.fault(key_place(at, "tag"), "a second \"" + z.tag + "\": the bus holds one barrier of each toll");
        // The checks below use segment indices to look up speeds, which would run past the end if
        // there were too few. check_route has already reported the wrong count.
        if (level.speed_kmh.size() + 1 != level.route.size()) continue;
        const std::string speeds = key_place(key_place(place, "route"), "speed_kmh");
        // The metre around the camera takes in both segments when it stands at a joint: a camera
        // at 200 m, where one segment ends and the next begins, checks the speeds of both.
        if (z.tag == "speedcheck")
            segments_between(level.route, z.at - 0.5f, z.at + 0.5f, [&](std::size_t s) {
                if (level.speed_kmh[s] > camera_kmh)
                    r.fault(index_place(speeds, s), show(level.speed_kmh[s]) + " km/h at the speed camera at " +
                                                        show(z.at) + " m would be fined (" + show(camera_kmh) +
                                                        " at most)");
            });
        if (z.tag == "speedLimit") {
            // The zone runs to the nearest exit after it, whatever order the file lists them in,
            // or else to the route's end. For a zone at 500 m with exits at 400, 1200 and 900 m,
            // the end is 900 m. A segment that lies only partly inside is held to the limit too,
            // as it has a single speed.
            float end = length;
            for (const RouteFeature& exit : level.zones)
                if (exit.tag == "motorwayExit" && exit.at > z.at) end = std::min(end, exit.at);
            segments_between(level.route, z.at, end, [&](std::size_t s) {
                if (level.speed_kmh[s] > limit_zone_kmh)
                    r.fault(index_place(speeds, s),
                            show(level.speed_kmh[s]) + " km/h inside the speed-limit zone from " + show(z.at) +
                                " m to " + show(end) + " m (" + show(limit_zone_kmh) + " at most)");
            });
        }
    }
}

// `kind` may be null, for an object without a known volume; then only its place along the route
// and its offset are checked.
void check_roadside(Reader& r, const Level& level, const RoadsideFeature& f, const VolumeKind* kind, float length,
                    const std::string& at) {
    if (!within_route(r, f.at, length, key_place(at, "at"))) return;
    // The sign of the offset only picks the side, so the distance is taken without it.
    if (std::abs(f.offset) < min_roadside_offset) {
        r.fault(key_place(at, "offset"), show(f.offset) + " m puts it on the road; it stands " +
                                             show(min_roadside_offset) + " m or more to the side of the lane");
        return;
    }
    if (!kind) return;
    const LineSpot spot = spot_along(level.route, f.at);
    const glm::vec2 centre = spot.point + right_of(spot.direction) * f.offset;
    // Half the diagonal is the radius of a circle around the volume's footprint, which covers it
    // however it is turned. A 10 x 10 m volume reaches 7.07 m, so its centre must be at least 8.57
    // m from the route.
    const float reach = 0.5f * std::hypot(kind->size.x, kind->size.z);
    // The distance is to the whole route, not just to the spot the hazard was placed from. On a
    // straight route an offset of 9 m is enough for every hazard in the table, but where the route
    // bends back another segment may come nearer. The result is negative when the circle crosses
    // the route.
    const float clear = distance_to_line(centre, level.route) - reach;
    if (clear < hazard_clearance)
        r.fault(at, "its " + show(kind->size.x) + " x " + show(kind->size.z) + " m volume comes within " + show(clear) +
                        " m of the route (a bus keeping its lane needs " + show(hazard_clearance) + " m)");
}

// Each group of checks runs whatever the ones before it found, so a single reading reports the
// faults of the whole level.
void check_level(Reader& r, const LevelFile& file, const world::RoadIndex& roads, const Level& level,
                 const std::string& place) {
    check_route(r, file, roads, level, place);
    const float length = polyline_length(level.route);
    check_stops(r, level, length, place);
    check_zones(r, level, length, place);
    for (std::size_t i = 0; i < level.hazards.size(); ++i) {
        const RoadsideFeature& h = level.hazards[i];
        const std::string at = index_place(key_place(place, "hazards"), i);
        const VolumeKind* kind = hazard_kind(h.tag);
        if (!kind)
            r.fault(key_place(at, "tag"), "\"" + h.tag + "\" is not a hazard's tag (" + tag_list(hazard_kinds) + ")");
        // An unknown tag leaves `kind` null, and the hazard's place is still checked.
        check_roadside(r, level, h, kind, length, at);
    }
    for (std::size_t i = 0; i < level.traffic.size(); ++i) {
        const auto& loop = level.traffic[i].points;
        float nearest = std::numeric_limits<float>::infinity();
        // The remainder closes the loop: with four points, the last segment runs from point 3 back
        // to point 0. Every side of the loop is measured against every segment of the route, as
        // either may pass near the other anywhere.
        for (std::size_t a = 0; a < loop.size(); ++a)
            for (std::size_t s = 1; s < level.route.size(); ++s)
                nearest = std::min(nearest, segment_distance(loop[a], loop[(a + 1) % loop.size()], level.route[s - 1],
                                                             level.route[s]));
        if (nearest < min_traffic_distance)
            r.fault(key_place(index_place(key_place(place, "traffic"), i), "points"),
                    "the loop comes within " + show(nearest) + " m of the route (" + show(min_traffic_distance) +
                        " m at least, so traffic never blocks the bus)");
    }
    const std::string path7 = key_place(place, "path7");
    if (level.number == 4 && !level.path7)
        r.fault(path7, "missing: level 4 hides its object tagged \"path7\" when it starts");
    if (level.number != 4 && level.path7) r.fault(path7, "only level 4 has an object tagged \"path7\"");
    // No volume is given, so only the place and the offset count.
    if (level.path7) check_roadside(r, level, *level.path7, nullptr, length, path7);
}

}  // namespace level_reading

namespace {

/// Half the bus's width: a solid nearer the route's line than this stops it.
constexpr float bus_half_width = 1.25f;
// In metres. A smaller step finds the point of contact more closely but takes more samples for
// each solid near the route.
constexpr float solid_sample_step = 0.25f;

/// Where the segment from `a` to `b` first comes within `bus_half_width` of `solid`, if it does.
std::optional<glm::vec2> first_touch(const world::Solid& solid, glm::vec2 a, glm::vec2 b) {
    // A quick test that spares most of the sampling: beyond half the solid's diagonal plus half
    // the bus's width, no part of the solid can be near enough. For a 6 x 8 m solid that is 5 +
    // 1.25 = 6.25 m from its centre.
    const float reach = 0.5f * std::hypot(solid.size.x, solid.size.y) + bus_half_width;
    if (point_segment_distance(solid.centre, a, b) > reach) return std::nullopt;
    // These are the solid's own axes, at right angles to each other, so a turned solid can be
    // tested as an upright box. `size.x` is measured across and `size.y` along.
    const glm::vec2 along = world::direction_of(solid.yaw), across{along.y, -along.x};
    // Growing the box by half the bus's width lets the bus be treated as a point on the route.
    const float half_across = solid.size.x * 0.5f + bus_half_width, half_along = solid.size.y * 0.5f + bus_half_width;
    const float length = glm::distance(a, b);
    // The last step is cut short so that the end of the segment is tested too: a length of 1.1 m
    // gives 0, 0.25, 0.5, 0.75, 1 and 1.1.
    for (float s = 0.0f;; s = std::min(length, s + solid_sample_step)) {
        // Two equal points make a segment of no length; it is tested once at `a`, without dividing
        // by zero.
        const glm::vec2 p = length > 0.0f ? glm::mix(a, b, s / length) : a;
        const glm::vec2 d = p - solid.centre;
        if (std::abs(glm::dot(d, across)) < half_across && std::abs(glm::dot(d, along)) < half_along) return p;
        if (s >= length) return std::nullopt;
    }
}

}  // namespace

// Generates the world of each level and drives its route through the solids, giving at most one
// fault for each segment, for the solid met first. An empty result means no route was found
// blocked.
std::vector<std::string> blocked_routes(const LevelFile& file) {
    std::vector<std::string> faults;
    for (const Level& level : file.levels) {
        // `blocker` below points into this world's solids, so the world must outlive the fault's
        // text.
        const world::GeneratedWorld world = world::generate_world(world_plan(file, level));
        float start = 0.0f;
        for (std::size_t i = 1; i < level.route.size(); ++i) {
            const glm::vec2 a = level.route[i - 1], b = level.route[i];
            std::optional<glm::vec2> hit;
            const world::Solid* blocker = nullptr;
            float nearest = std::numeric_limits<float>::infinity();
            for (const world::Solid& solid : world.solids) {
                const std::optional<glm::vec2> p = first_touch(solid, a, b);
                // Solids come in no particular order of distance, so the nearest contact is kept;
                // on a tie the earlier solid stays.
                if (!p || glm::distance(a, *p) >= nearest) continue;
                nearest = glm::distance(a, *p);
                hit = p;
                blocker = &solid;
            }
            if (hit)
                faults.push_back("level " + std::to_string(level.number) + ", route point " + std::to_string(i - 1) +
                                 " to " + std::to_string(i) + ": at " + show(*hit) + ", " + show(start + nearest) +
                                 " m along the route, the bus runs into a solid " + show(blocker->size.x) + " x " +
                                 show(blocker->size.y) + " m (" + show(blocker->height) + " m high) at " +
                                 show(blocker->centre));
            // Added only after the fault is written, so that `start + nearest` counts from the
            // route's beginning: a hit 12.5 m into the second segment, after a first of 40 m, is
            // given as 52.5 m.
            start += glm::distance(a, b);
        }
    }
    return faults;
}

// Null for a tag not in the table, which callers must test before using the result.
const VolumeKind* zone_kind(std::string_view tag) { return find_kind(zone_kinds, tag); }
const VolumeKind* hazard_kind(std::string_view tag) { return find_kind(hazard_kinds, tag); }

}  // namespace busline::scenes
