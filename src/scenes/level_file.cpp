/*
 * Turns the levels JSON into a checked LevelFile, or into a message that lists the faults met.
 * load_level_file parses the text and read_document turns it into typed values through one Reader,
 * which gathers faults instead of stopping at the first. Only a document read without a fault goes
 * on to the check functions, since they measure along complete routes. After a fault in either
 * pass the caller gets a null file. default_level_file chooses the path and keeps the last load in
 * static storage.
 */
#include "src/scenes/level_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/install_paths.hpp"
#include "src/gameplay/level_table.hpp"

#ifndef BUSLINE_ASSETS_DIR
#error "BUSLINE_ASSETS_DIR must name the source tree's assets folder"
#endif

namespace busline::scenes {

namespace {

using nlohmann::json;

// Both counts are exact: read_document notes a fault for a file with fewer entries and for one
// with more.
constexpr std::size_t spawn_count = 15;
constexpr std::size_t level_count = 20;
// How far the route's first point may lie from the bus's start, in metres, and how far the route's
// first heading may differ from the bus's, in degrees.
constexpr float start_tolerance = 1.0f;
constexpr float heading_tolerance = 15.0f;
// These bounds, in km/h, hold for the route's segments and for traffic alike, and both ends are
// allowed.
constexpr float min_speed = 5.0f;
constexpr float max_speed = 110.0f;
/// The autopilot keeps the target speeds, so these keep it clear of the speed rules.
constexpr float limit_zone_kmh = 70.0f;
constexpr float camera_kmh = 80.0f;
/// Hazards stand this far to the side of the lane, and their volumes this far clear of it: a bus
/// keeping its lane is 1.25 m wide on each side of it.
constexpr float min_roadside_offset = 9.0f;
constexpr float hazard_clearance = 1.5f;
/// Traffic keeps this far from the lane centre (the opposite lane, say), so it never blocks the bus.
constexpr float min_traffic_distance = 3.5f;
constexpr int max_cars = 8;
/// No coordinate or distance in the file goes further, and no route is longer: it keeps the checks
/// that walk along a route short however the file is written.
constexpr double world_reach = 100000.0;
constexpr float max_route_length = 20000.0f;
/// The route is sampled this often when checking that it keeps to the roads.
constexpr float road_sample_step = 1.0f;

// A width of 0 means that the zone takes the width of the road under it: build_zones replaces that
// width only when size.x is above 0. The other two sizes are the height and the length along the
// route, in metres.
constexpr VolumeKind zone_kinds[] = {
    {"speedLimit", "SpeedLimitZone", {0.0f, 3.0f, 3.0f}},   {"motorwayExit", "MotorwayExit", {0.0f, 3.0f, 3.0f}},
    {"speedcheck", "SpeedCamera", {0.0f, 3.0f, 3.0f}},      {"tollplaza", "TollBarrierGate", {0.0f, 3.0f, 3.0f}},
    {"tollplaza2", "TollBarrier2Gate", {0.0f, 3.0f, 3.0f}}, {"refuelpoint", "RefuelPoint", {0.0f, 3.0f, 14.0f}},
};
// Hazards stand off the road, so each brings its full footprint. check_roadside works out from x
// and z how far one reaches towards the route.
constexpr VolumeKind hazard_kinds[] = {
    {"people1", "Crossing", {4.0f, 3.0f, 4.0f}},
    {"water", "Water", {10.0f, 2.0f, 10.0f}},
    {"failedddd", "FailZone", {6.0f, 3.0f, 6.0f}},
    {"stand", "ParkingBay", {6.0f, 3.0f, 10.0f}},
};

// Taking the array by reference lets the compiler deduce its length, so one search serves both
// tables. The result points into a static table and stays valid for the whole run; null means an
// unknown tag.
template <std::size_t N>
const VolumeKind* find_kind(const VolumeKind (&kinds)[N], std::string_view tag) {
    for (const VolumeKind& kind : kinds)
        if (kind.tag == tag) return &kind;
    return nullptr;
}

template <std::size_t N>
std::string tag_list(const VolumeKind (&kinds)[N]) {
    // Built from the table itself, so the tags named in a fault message follow the table when an
    // entry is added.
    std::string list;
    for (const VolumeKind& kind : kinds) list += (list.empty() ? "" : ", ") + std::string(kind.tag);
    return list;
}

/// A number for a message: whole metres stay whole, others get one decimal.
std::string show(double value) {
    std::ostringstream out;
    // The negated test also sends NaN and infinity down the first branch, because llround has no
    // usable result for them or for values beyond its range. Below that, 12.03 is shown as 12 and
    // 12.06 as 12.1.
    if (!(std::abs(value) < 1e12))
        out << value;
    else if (std::abs(value - std::round(value)) < 0.05)
        out << std::llround(value);
    else
        out << std::fixed << std::setprecision(1) << value;
    return out.str();
}

// The second component of a ground point is the world's z, as y is the height.
std::string show(glm::vec2 p) { return "(" + show(p.x) + ", " + show(p.y) + ")"; }

// Places are built up step by step into paths such as levels[3].route.points[0]. Members of the
// document itself have an empty place and so get no leading dot.
std::string key_place(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}
std::string index_place(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// --- geometry ------------------------------------------------------------------------------

using world::distance_to_line;
using world::point_segment_distance;
using world::polyline_length;
using world::right_of;
using world::segment_distance;
using world::spot_along;
using world::yaw_of;
using world::LineSpot;

// Only whether a road is found counts here, so the direction passed is a fixed one.
bool on_a_road(const LevelFile& file, glm::vec2 p) {
    return world::road_under(file.roads, p, {0.0f, 1.0f}).road != nullptr;
}

/// Calls `visit` with the index of each segment of `route` that overlaps [begin, end] (metres along it).
template <class Visit>
void segments_between(const std::vector<glm::vec2>& route, float begin, float end, Visit visit) {
    float from = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const float to = from + glm::distance(route[i - 1], route[i]);
        // The strict comparisons leave out a segment that merely touches the range. With segments
        // 0 to 100 m and 100 to 150 m, the range 99.5 to 100.5 visits both, while 100 to 120
        // visits only the second. The index handed on, i - 1, is also that segment's index in
        // speed_kmh.
        if (to > begin && from < end) visit(i - 1);
        from = to;
    }
}

// --- reading -------------------------------------------------------------------------------

/// Reads typed values out of the parsed document, noting each fault with its place.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Notes the fault and lets the caller go on, so one load can report several mistakes. It is
    // the caller's part to return an empty value or carry on with a default.
    void fault(const std::string& place, const std::string& why) {
        faults_.push_back(file_ + ": " + place + ": " + why);
    }
    // Some readers return a value although they noted a fault, read_level for one, so a returned
    // value alone does not show that reading went well. This has to be asked before the values are
    // relied on.
    bool clean() const { return faults_.empty(); }
    std::string message() const {
        std::string all;
        for (const std::string& f : faults_) all += (all.empty() ? "" : "\n") + f;
        return all;
    }

    /// Notes the members of `object` that are not in `known`: a misspelt name would else be dropped.
    void only(const json& object, const std::string& place, std::initializer_list<const char*> known) {
        // `object` has to be a JSON object, since key() throws for an iterator over anything else.
        // Callers therefore test with object() first.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                fault(key_place(place, it.key()), "unknown field");
    }
    // The pointer leads into the parsed document and is valid only as long as that lives. With
    // `required` false an absent key is no fault, but a key written with the value null counts as
    // present and then fails the caller's type test.
    const json* member(const json& object, const std::string& place, const char* key, bool required = true) {
        auto it = object.find(key);
        if (it != object.end()) return &*it;
        if (required) fault(key_place(place, key), "missing");
        return nullptr;
    }
    // The caller has done the test already and passes its outcome; this only adds the message,
    // such as "should be a number, not string", and hands the outcome back for use in a condition.
    bool is(bool holds, const json& value, const std::string& place, const char* what) {
        if (!holds) fault(place, std::string("should be ") + what + ", not " + value.type_name());
        return holds;
    }
    bool object(const json& v, const std::string& place) { return is(v.is_object(), v, place, "an object"); }
    bool array(const json& v, const std::string& place) { return is(v.is_array(), v, place, "an array"); }
    /// A number within the world's reach: nothing the file places is 100 km away.
    std::optional<float> number(const json& v, const std::string& place) {
        if (!is(v.is_number(), v, place, "a number")) return std::nullopt;
        const double value = v.get<double>();
        // Tested as a double, before the narrowing, so that 1e300 is reported rather than
        // overflowing a float. Exactly 100000 either way still passes.
        if (!(std::abs(value) <= world_reach)) {
            fault(place, show(value) + " is out of reach (" + show(world_reach) + " at most either way)");
            return std::nullopt;
        }
        return static_cast<float>(value);
    }
    /// A whole number from `low` to `high`.
    std::optional<int> whole(const json& v, const std::string& place, int low, int high) {
        // The library reads 3.0 as a floating-point number, so a whole number has to be written
        // without a decimal point.
        if (!is(v.is_number_integer(), v, place, "a whole number")) return std::nullopt;
        // Compared in the wider type first: 3000000000 is refused with its own value in the
        // message instead of being cut to fit an int.
        const long long value = v.get<long long>();
        if (value >= low && value <= high) return static_cast<int>(value);
        fault(place, std::to_string(value) + " is not from " + std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    std::optional<std::string> text(const json& v, const std::string& place) {
        if (!is(v.is_string(), v, place, "a string")) return std::nullopt;
        return v.get<std::string>();
    }
    // An empty result covers both a missing and an ill-typed member, and the fault is noted by
    // then, so callers need not add one.
    std::optional<float> number_member(const json& object, const std::string& place, const char* key) {
        const json* v = member(object, place, key);
        return v ? number(*v, key_place(place, key)) : std::nullopt;
    }
    std::optional<std::string> text_member(const json& object, const std::string& place, const char* key) {
        const json* v = member(object, place, key);
        return v ? text(*v, key_place(place, key)) : std::nullopt;
    }
    std::optional<glm::vec2> point(const json& v, const std::string& place) {
        if (!array(v, place)) return std::nullopt;
        if (v.size() != 2) {
            fault(place, "should be a point [x, z], not " + std::to_string(v.size()) + " numbers");
            return std::nullopt;
        }
        // Both coordinates are read before either is tested, so a point with two bad numbers gives
        // two faults.
        auto x = number(v[0], index_place(place, 0));
        auto z = number(v[1], index_place(place, 1));
        if (!x || !z) return std::nullopt;
        return glm::vec2(*x, *z);
    }
    /// A list of at least `least` points.
    std::optional<std::vector<glm::vec2>> points(const json& object, const std::string& place, const char* key,
                                                 std::size_t least) {
        const json* v = member(object, place, key);
        const std::string at = key_place(place, key);
        if (!v || !array(*v, at)) return std::nullopt;
        if (v->size() < least) {
            fault(at, "needs at least " + std::to_string(least) + " points, has " + std::to_string(v->size()));
            return std::nullopt;
        }
        std::vector<glm::vec2> out;
        bool ok = true;
        for (std::size_t i = 0; i < v->size(); ++i) {
            auto p = point((*v)[i], index_place(at, i));
            ok = ok && p;
            if (p) out.push_back(*p);
            // Points less than 0.1 m apart are refused because a segment needs a length to have a
            // direction: check_route, for one, takes a heading from the difference of the first
            // two points. The comparison is with the last point that could be read.
            if (p && out.size() > 1 && glm::distance(out[out.size() - 2], *p) < 0.1f) {
                fault(index_place(at, i), "repeats the point before it");
                ok = false;
            }
        }
        // One bad entry makes the whole list empty. Leaving just that point out would shift the
        // later ones against the speeds, which are matched to them by index.
        return ok ? std::optional(std::move(out)) : std::nullopt;
    }

private:
    std::string file_;
    std::vector<std::string> faults_;
};

std::optional<Placement> read_placement(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"position", "yaw"});
    // Position and yaw are both asked for before the first return, so that one pass reports both
    // when both are missing.
    const json* position = r.member(v, place, "position");
    auto yaw = r.number_member(v, place, "yaw");
    if (!position) return std::nullopt;
    const std::string at = key_place(place, "position");
    if (!r.array(*position, at)) return std::nullopt;
    if (position->size() != 3) {
        r.fault(at, "should be [x, y, z], not " + std::to_string(position->size()) + " numbers");
        return std::nullopt;
    }
    glm::vec3 p{0.0f};
    // Starting from yaw rather than returning early lets the three coordinates still be read and
    // their faults noted.
    bool ok = static_cast<bool>(yaw);
    for (int i = 0; i < 3; ++i) {
        auto c = r.number((*position)[i], index_place(at, i));
        ok = ok && c;
        if (c) p[i] = *c;
    }
    if (!ok) return std::nullopt;
    // An exact comparison is enough: a written 0 or 0.0 is read as precisely zero, and a height
    // such as 0.01 is a fault.
    if (p.y != 0.0f) {
        r.fault(index_place(at, 1), "the ground is flat at y = 0, not " + show(p.y));
        return std::nullopt;
    }
    return Placement{p, *yaw};
}

std::optional<Road> read_road(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"name", "width", "points"});
    auto name = r.text_member(v, place, "name");
    auto width = r.number_member(v, place, "width");
    auto points = r.points(v, place, "points", 2);
    // An empty name or a width out of range leaves a fault but not an empty result, so
    // read_document can still compare the road's name with the earlier ones.
    if (name && name->empty()) r.fault(key_place(place, "name"), "is empty");
    if (width && !(*width > 0.0f && *width <= 50.0f))
        r.fault(key_place(place, "width"), show(*width) + " m is not a road's width (0 to 50 m)");
    if (!name || !width || !points) return std::nullopt;
    return Road{*name, *width, std::move(*points)};
}

// Reads stations and zones alike. A station may leave its tag out and then gets "stand", while a
// zone has to name one. Whether the tag is a known one is left to check_stops and check_zones.
std::optional<RouteFeature> read_feature(Reader& r, const json& v, const std::string& place, bool tag_required) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"tag", "at"});
    auto at = r.number_member(v, place, "at");
    std::optional<std::string> tag = std::string("stand");
    if (tag_required || v.contains("tag")) tag = r.text_member(v, place, "tag");
    if (!at || !tag) return std::nullopt;
    return RouteFeature{*tag, *at};
}

// Reads hazards and the path7 entry alike. The latter carries no tag in the file, so one written
// there is an unknown field and the fixed tag is filled in.
std::optional<RoadsideFeature> read_roadside(Reader& r, const json& v, const std::string& place, bool tagged) {
    if (!r.object(v, place)) return std::nullopt;
    if (tagged)
        r.only(v, place, {"tag", "at", "offset"});
    else
        r.only(v, place, {"at", "offset"});
    auto at = r.number_member(v, place, "at");
    auto offset = r.number_member(v, place, "offset");
    std::optional<std::string> tag = std::string("path7");
    if (tagged) tag = r.text_member(v, place, "tag");
    if (!at || !offset || !tag) return std::nullopt;
    return RoadsideFeature{*tag, *at, *offset};
}

std::optional<TrafficLoop> read_traffic(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"points", "cars", "speed_kmh"});
    // A loop needs three points, as it closes from the last back to the first; with two, the cars
    // would go out and back along one line.
    auto points = r.points(v, place, "points", 3);
    auto speed = r.number_member(v, place, "speed_kmh");
    const json* cars = r.member(v, place, "cars");
    // A plain count, not an optional: GCC 12 warns wrongly about an optional<int> read here.
    const int count = cars ? r.whole(*cars, key_place(place, "cars"), 1, max_cars).value_or(0) : 0;
    if (speed && (*speed < min_speed || *speed > max_speed))
        r.fault(key_place(place, "speed_kmh"),
                show(*speed) + " km/h is outside " + show(min_speed) + ".." + show(max_speed));
    // whole() accepts nothing below 1 here, so a count of 0 can only mean a missing or refused
    // one. A speed out of range keeps its fault and does not empty the result.
    if (!points || !speed || count == 0) return std::nullopt;
    return TrafficLoop{std::move(*points), count, *speed};
}

/// Reads the optional list `key` of `level`, each entry by `read`.
template <class T, class Read>
std::vector<T> read_list(Reader& r, const json& level, const std::string& place, const char* key, bool required,
                         Read read) {
    std::vector<T> out;
    const json* list = r.member(level, place, key, required);
    const std::string at = key_place(place, key);
    if (!list || !r.array(*list, at)) return out;
    // Refused entries are left out, so the result can be shorter than the list in the file and its
    // indexes can differ. The checks name places by those indexes, which is sound only because a
    // refused entry ends the load before they run.
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto item = read((*list)[i], index_place(at, i))) out.push_back(std::move(*item));
    return out;
}

std::optional<Level> read_level(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place,
           {"level", "prefix", "environment", "seed", "route", "stations", "stand", "zones", "hazards", "traffic", "path7"});
    // As long as the entry is an object a level comes back, with an empty or default value
    // wherever a member was faulty, so one pass covers the whole level. Its route may be empty at
    // this point, so nothing may measure along it until the Reader is known to have no faults.
    Level level;
    if (const json* n = r.member(v, place, "level"))
        level.number = r.whole(*n, key_place(place, "level"), 1, static_cast<int>(level_count)).value_or(0);
    if (auto prefix = r.text_member(v, place, "prefix")) level.prefix = *prefix;
    if (auto environment = r.text_member(v, place, "environment")) {
        if (*environment == "forest" || *environment == "snow")
            level.environment = *environment == "snow" ? zo_EName::Snow : zo_EName::Forest;
        else
            r.fault(key_place(place, "environment"), "\"" + *environment + "\" is neither \"forest\" nor \"snow\"");
    }
    // whole() works in int, so the seed stops at int's largest value and the cast to unsigned
    // cannot change it.
    if (const json* seed = r.member(v, place, "seed"))
        level.seed = static_cast<std::uint32_t>(
            r.whole(*seed, key_place(place, "seed"), 0, std::numeric_limits<int>::max()).value_or(0));
    if (const json* route = r.member(v, place, "route"); route && r.object(*route, key_place(place, "route"))) {
        const std::string at = key_place(place, "route");
        r.only(*route, at, {"points", "speed_kmh"});
        if (auto points = r.points(*route, at, "points", 2)) level.route = std::move(*points);
        // The speeds are only gathered here; check_route compares their number and range once the
        // route is known to be complete.
        const json* speeds = r.member(*route, at, "speed_kmh");
        if (speeds && r.array(*speeds, key_place(at, "speed_kmh")))
            for (std::size_t i = 0; i < speeds->size(); ++i)
                if (auto s = r.number((*speeds)[i], index_place(key_place(at, "speed_kmh"), i)))
                    level.speed_kmh.push_back(*s);
    }
    level.stations = read_list<RouteFeature>(r, v, place, "stations", true, [&](const json& s, const std::string& at) {
        return read_feature(r, s, at, false);
    });
    // A missing stand is no fault yet, because level 1 must not have one and the others must.
    // check_stops decides that by the level's number, as check_level does for path7.
    if (const json* stand = r.member(v, place, "stand", false)) {
        const std::string at = key_place(place, "stand");
        if (r.object(*stand, at)) {
            r.only(*stand, at, {"at"});
            level.stand = r.number_member(*stand, at, "at");
        }
    }
    level.zones = read_list<RouteFeature>(r, v, place, "zones", false, [&](const json& z, const std::string& at) {
        return read_feature(r, z, at, true);
    });
    level.hazards =
        read_list<RoadsideFeature>(r, v, place, "hazards", false,
                                   [&](const json& h, const std::string& at) { return read_roadside(r, h, at, true); });
    level.traffic = read_list<TrafficLoop>(
        r, v, place, "traffic", false, [&](const json& t, const std::string& at) { return read_traffic(r, t, at); });
    if (const json* path7 = r.member(v, place, "path7", false))
        level.path7 = read_roadside(r, *path7, key_place(place, "path7"), false);
    return level;
}

// --- checking ------------------------------------------------------------------------------

void check_route(Reader& r, const LevelFile& file, const Level& level, const std::string& place) {
    const std::string at = key_place(place, "route");
    // Reading has ended without a fault by now, so the route has at least two points and this
    // subtraction cannot wrap round.
    const std::size_t segments = level.route.size() - 1;
    // speed_kmh[i] belongs to the stretch from point i to point i + 1, so three points need two
    // speeds.
    if (level.speed_kmh.size() != segments)
        r.fault(key_place(at, "speed_kmh"), "has " + std::to_string(level.speed_kmh.size()) + " speeds for " +
                                                std::to_string(segments) + " segments (one per segment)");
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
    const float heading = yaw_of(level.route[1] - level.route[0]);
    // remainder folds the difference into -180 to 180 degrees. A route heading 350 with a bus
    // facing 5 differs by 345, which folds to -15; that is 15 apart and just passes.
    const float turn = std::abs(std::remainder(heading - start.yaw, 360.0f));
    if (turn > heading_tolerance)
        r.fault(index_place(key_place(at, "points"), 1), "the route leaves heading " + show(heading) +
                                                             " degrees, but the bus starts facing " + show(start.yaw) +
                                                             " (more than " + show(heading_tolerance) + " apart)");

    const float length = polyline_length(level.route);
    // This has to come before the sampling below, which takes a step a metre and looks up the spot
    // anew each time. At the limit that makes about 20000 lookups.
    if (length > max_route_length) {
        r.fault(at, "is " + show(length) + " m long; a route is " + show(max_route_length) + " m at most");
        return;
    }
    for (float s = 0.0f; s <= length; s += road_sample_step) {
        const glm::vec2 p = spot_along(level.route, s).point;
        // The walk ends at the first spot off the roads, because a long gap would otherwise give
        // one fault for each metre of it.
        if (on_a_road(file, p)) continue;
        r.fault(at, "leaves the roads " + show(s) + " m along it, at " + show(p));
        break;
    }
}

// Both ends belong to the route, so 0 and the full length pass. The fault is noted here; the
// result tells callers whether measuring at that distance makes sense.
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
    if (level.stations.empty()) r.fault(stations, "needs at least one station");
    for (std::size_t i = 0; i < level.stations.size(); ++i) {
        const RouteFeature& s = level.stations[i];
        const std::string at = index_place(stations, i);
        // The result can be ignored, as the order check below compares plain distances and looks
        // up no spot on the route.
        within_route(r, s.at, length, key_place(at, "at"));
        if (s.tag != "stand" && s.tag != "newtrigger")
            r.fault(key_place(at, "tag"), "\"" + s.tag + "\" is not a station's tag (stand, newtrigger)");
        // Two stations at the same distance are refused as well. build_stations links station i to
        // markers i and i + 1, so the order of the list has to be the order of driving.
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
    // The comparison below needs a stand on the route and at least one station, since back() on an
    // empty list is undefined. Both failures have their own fault by then. A stand at the last
    // station's very distance is refused too.
    if (!within_route(r, *level.stand, length, key_place(stand, "at")) || level.stations.empty()) return;
    if (*level.stand <= level.stations.back().at)
        r.fault(key_place(stand, "at"), "the stand at " + show(*level.stand) + " m comes before the last station at " +
                                            show(level.stations.back().at) + " m");
}

void check_zones(Reader& r, const Level& level, float length, const std::string& place) {
    std::map<std::string, int> tolls;
    for (std::size_t i = 0; i < level.zones.size(); ++i) {
        const RouteFeature& z = level.zones[i];
        const std::string at = index_place(key_place(place, "zones"), i);
        if (!zone_kind(z.tag)) {
            r.fault(key_place(at, "tag"), "\"" + z.tag + "\" is not a zone's tag (" + tag_list(zone_kinds) + ")");
            continue;
        }
        if (!within_route(r, z.at, length, key_place(at, "at"))) continue;
        if ((z.tag == "tollplaza" || z.tag == "tollplaza2") && ++tolls[z.tag] > 1)
            r.fault(key_place(at, "tag"), "a second \"" + z.tag + "\": the bus holds one barrier of each toll");
        // The checks below look speeds up by segment index, which could run past the end if there
        // were fewer speeds than segments. check_route has noted that mismatch already.
        if (level.speed_kmh.size() + 1 != level.route.size()) continue;
        const std::string speeds = key_place(key_place(place, "route"), "speed_kmh");
        if (z.tag == "speedcheck")
            segments_between(level.route, z.at - 0.5f, z.at + 0.5f, [&](std::size_t s) {
                if (level.speed_kmh[s] > camera_kmh)
                    r.fault(index_place(speeds, s), show(level.speed_kmh[s]) + " km/h at the speed camera at " +
                                                        show(z.at) + " m would be fined (" + show(camera_kmh) +
                                                        " at most)");
            });
        if (z.tag == "speedLimit") {
            // The limit lasts until the nearest exit after it, or to the route's end if there is
            // none. Zones need not be listed in route order, so the whole list is searched: a
            // limit at 200 m with exits at 900 m and 500 m ends at 500 m.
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

void check_roadside(Reader& r, const Level& level, const RoadsideFeature& f, const VolumeKind* kind, float length,
                    const std::string& at) {
    if (!within_route(r, f.at, length, key_place(at, "at"))) return;
    if (std::abs(f.offset) < min_roadside_offset) {
        r.fault(key_place(at, "offset"), show(f.offset) + " m puts it on the road; it stands " +
                                             show(min_roadside_offset) + " m or more to the side of the lane");
        return;
    }
    // There is no kind for path7, which is checked by distance and offset alone, nor for an
    // unknown tag, which check_level has reported.
    if (!kind) return;
    const LineSpot spot = spot_along(level.route, f.at);
    const glm::vec2 centre = spot.point + right_of(spot.direction) * f.offset;
    // Half the diagonal of the footprint is the farthest a corner can reach, whichever way the
    // volume is turned. For water, 10 by 10 m, that is 7.07 m, so at 9 m beside a straight route
    // it stays 1.93 m clear and passes.
    const float reach = 0.5f * std::hypot(kind->size.x, kind->size.z);
    // Measured against the whole route and not only the spot at f.at: on the inside of a bend, a
    // volume with a good offset can still come close to another stretch.
    const float clear = distance_to_line(centre, level.route) - reach;
    if (clear < hazard_clearance)
        r.fault(at, "its " + show(kind->size.x) + " x " + show(kind->size.z) + " m volume comes within " + show(clear) +
                        " m of the route (a bus keeping its lane needs " + show(hazard_clearance) + " m)");
}

void check_level(Reader& r, const LevelFile& file, const Level& level, const std::string& place) {
    check_route(r, file, level, place);
    const float length = polyline_length(level.route);
    check_stops(r, level, length, place);
    check_zones(r, level, length, place);
    for (std::size_t i = 0; i < level.hazards.size(); ++i) {
        const RoadsideFeature& h = level.hazards[i];
        const std::string at = index_place(key_place(place, "hazards"), i);
        const VolumeKind* kind = hazard_kind(h.tag);
        if (!kind)
            r.fault(key_place(at, "tag"), "\"" + h.tag + "\" is not a hazard's tag (" + tag_list(hazard_kinds) + ")");
        check_roadside(r, level, h, kind, length, at);
    }
    for (std::size_t i = 0; i < level.traffic.size(); ++i) {
        const auto& loop = level.traffic[i].points;
        float nearest = std::numeric_limits<float>::infinity();
        // Each side of the loop is measured against each segment of the route. The remainder adds
        // the closing side: with four points the last one runs from point 3 to point 0.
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
    if (level.path7) check_roadside(r, level, *level.path7, nullptr, length, path7);
}

/// Line and column (both from 1) of byte `offset` of `text`.
std::string line_and_column(const std::string& text, std::size_t offset) {
    // Cutting the offset to the text's size gives an error at the very end of the file a place as
    // well.
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    // Counts the bytes before the offset. In a text of the two lines "a" and "bc", offset 3 is the
    // c and gives 2:2. A character of several bytes counts as several columns.
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// The null file marks a failed load. The message is filled only in that case; a successful load
// leaves it empty.
LevelFileLoad fail(std::string message) { return {nullptr, std::move(message)}; }

LevelFileLoad read_document(const std::filesystem::path& path, const json& doc) {
    Reader r(path.string());
    // Reading ends at once here, as there are no members to look up and only() needs an object.
    if (!r.object(doc, "the document")) return fail(r.message());
    r.only(doc, "", {"depot", "spawn_points", "roads", "levels"});
    auto file = std::make_shared<LevelFile>();
    file->source = path;
    if (const json* depot = r.member(doc, "", "depot"))
        if (auto d = read_placement(r, *depot, "depot")) file->depot = *d;

    if (const json* spawns = r.member(doc, "", "spawn_points"); spawns && r.array(*spawns, "spawn_points")) {
        // The number matters because bus_start finds a spawn point by its index, which comes from
        // the level table.
        if (spawns->size() != spawn_count)
            r.fault("spawn_points", "has " + std::to_string(spawns->size()) + " spawn points; the level table needs " +
                                        std::to_string(spawn_count));
        for (std::size_t i = 0; i < spawns->size(); ++i)
            if (auto s = read_placement(r, (*spawns)[i], index_place("spawn_points", i)))
                file->spawn_points.push_back(*s);
    }

    std::set<std::string> names;
    if (const json* roads = r.member(doc, "", "roads"); roads && r.array(*roads, "roads")) {
        if (roads->empty()) r.fault("roads", "needs at least one road");
        for (std::size_t i = 0; i < roads->size(); ++i) {
            auto road = read_road(r, (*roads)[i], index_place("roads", i));
            if (!road) continue;
            // build_road_network names a scene object after each road, so a repeated name is
            // refused.
            if (!names.insert(road->name).second)
                r.fault(key_place(index_place("roads", i), "name"), "\"" + road->name + "\" names an earlier road too");
            file->roads.push_back(std::move(*road));
        }
    }

    if (const json* levels = r.member(doc, "", "levels"); levels && r.array(*levels, "levels")) {
        if (levels->size() != level_count)
            r.fault("levels", "has " + std::to_string(levels->size()) + " levels, not " + std::to_string(level_count));
        std::map<std::string, int> prefixes;
        // Entries beyond the expected number are not read; the fault about the count covers them.
        for (std::size_t i = 0; i < levels->size() && i < level_count; ++i) {
            const std::string place = index_place("levels", i);
            auto level = read_level(r, (*levels)[i], place);
            if (!level) continue;
            const int expected = static_cast<int>(i) + 1;
            // A 0 means that the number has its fault already, so it gets no second one. From here
            // on the number comes from the place in the list, entry 0 being level 1, and
            // LevelFile::level relies on that to find a level by index.
            if (level->number != 0 && level->number != expected)
                r.fault(key_place(place, "level"), "says " + std::to_string(level->number) + ", but entry " +
                                                       std::to_string(i) + " is level " + std::to_string(expected));
            level->number = expected;
            // emplace keeps the earlier entry and returns an iterator to it, which lets the
            // message name the level that took the prefix first.
            if (auto [it, fresh] = prefixes.emplace(level->prefix, expected); !fresh)
                r.fault(key_place(place, "prefix"), "\"" + level->prefix + "\" is level " + std::to_string(it->second) +
                                                        "'s already (object names must stay unique)");
            file->levels.push_back(std::move(*level));
        }
    }
    // The checks below measure along the routes and need the whole file read without a fault.
    if (!r.clean()) return fail(r.message());
    for (std::size_t i = 0; i < file->levels.size(); ++i)
        check_level(r, *file, file->levels[i], index_place("levels", i));
    if (!r.clean()) return fail(r.message());
    return {std::move(file), {}};
}

}  // namespace

const Level* LevelFile::level(int number) const {
    // Levels count from 1 and the list from 0, so level 4 is levels[3]; a number outside the list
    // gives null. The pointer leads into this file's own list and must not outlive it.
    if (number < 1 || number > static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(number - 1)];
}

LevelFileLoad load_level_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An empty file passes this test and is reported by the parser instead.
    if (!in) return fail(path.string() + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    // The whole text is kept, as line_and_column needs it to turn the parser's byte position into
    // a line.
    const std::string text = content.str();
    try {
        const json doc = json::parse(text);
        return read_document(path, doc);
    } catch (const json::parse_error& e) {
        // The library's text starts with its own code and position; ours says where in the file.
        std::string why = e.what();
        // Keeps what follows the first ": " after the word "column". If that word is not there,
        // both searches find nothing and the library's full text stays.
        if (const auto colon = why.find(": ", why.find("column")); colon != std::string::npos)
            why = why.substr(colon + 2);
        // The parser counts bytes from 1 and line_and_column from 0. The test for 0 keeps the
        // unsigned subtraction from wrapping round.
        return fail(path.string() + ":" + line_and_column(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + why);
    } catch (const std::exception& e) {
        // Takes in other errors raised while parsing or reading, such as a failed allocation, so
        // they reach the caller as a message too.
        return fail(path.string() + ": " + e.what());
    }
}

// The environment variable goes first, then the installed data folder, then the folder fixed by
// the macro at compile time. A variable set to an empty string counts as unset. Whether
// levels.json can be opened shows only in load_level_file.
std::filesystem::path default_level_file_path() {
    const char* dir = std::getenv("BUSLINE_ASSETS_DIR");
    if (dir && *dir) return std::filesystem::path(dir) / "levels.json";
    if (const auto installed = engine::installed_data_dir(data_folder); !installed.empty())
        return installed / "levels.json";
    return std::filesystem::path(BUSLINE_ASSETS_DIR) / "levels.json";
}

// The path is worked out at each call and the file loaded again only when the path differs, so a
// changed environment variable takes effect but an edit to the same file does not. A failed load
// is kept just the same. The reference leads to static storage, whose content a later call may
// replace.
const LevelFileLoad& default_level_file() {
    static std::filesystem::path cached_path;
    static LevelFileLoad cached;
    const std::filesystem::path path = default_level_file_path();
    if (path != cached_path) {
        cached = load_level_file(path);
        // Noted after the load, so that a load ended by an exception is tried again at the next
        // call.
        cached_path = path;
    }
    return cached;
}

// The depot is the answer for an unknown level, for one without a spawn point in the table and for
// an index beyond the list. When takes_rotation is false, the bus stands at the spawn point but
// keeps the depot's heading. check_route holds the route's beginning against this placement.
Placement bus_start(const LevelFile& file, int level) {
    const LevelSetup* setup = level_setup(level);
    if (!setup || !setup->spawn_child) return file.depot;
    const auto index = static_cast<std::size_t>(*setup->spawn_child);
    if (index >= file.spawn_points.size()) return file.depot;
    const Placement& spawn = file.spawn_points[index];
    return {spawn.position, setup->takes_rotation ? spawn.yaw : file.depot.yaw};
}

// Null means an unknown tag. The level builder uses the result of both lookups without testing it,
// and can do so because check_zones and check_level refuse unknown tags before a file is handed
// out.
const VolumeKind* zone_kind(std::string_view tag) { return find_kind(zone_kinds, tag); }
const VolumeKind* hazard_kind(std::string_view tag) { return find_kind(hazard_kinds, tag); }

}  // namespace busline::scenes
