#include "src/scenes/level_builder.hpp"

#include "src/scenes/props.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/physics/collider.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/pickup_points.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/route_plan.hpp"
#include "src/scenes/zone_props.hpp"
#include "src/world/guide_marks.hpp"
#include "src/route/route_guide.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

/// The solid ground reaches this far past everything the file places: a bus driven straight out
/// of the network (the scenarios do) still has ground under it for minutes.
constexpr float ground_margin = 6000.0f;
/// Route markers float this high over what they lead to.
constexpr float marker_height = 4.0f;
/// A turn's sign stands this far before the corner, its bottom edge this high over the road.
constexpr float sign_before_turn = 10.0f;
constexpr float sign_height = 4.2f;

/// The first of a kind keeps the plain name; the next ones are numbered from 2.
std::string numbered(const std::string& name, std::size_t index) {
    return index == 0 ? name : name + std::to_string(index + 1);
}

void build_spawn_points(GameObject& spawns, const LevelFile& file) {
    for (std::size_t i = 0; i < file.spawn_points.size(); ++i)
        place(spawns.add_child("Spawn" + std::to_string(i)), file.spawn_points[i]);
}

/// One section a straight stretch, which keeps the scene's solid boxes few; the world builder
/// draws each one's asphalt on it.
void build_road_network(GameObject& network, const LevelFile& file) {
    for (const Road& road : file.roads) {
        auto& group = network.add_child(road.name);
        int sections = 0;
        for (const world::Stretch& stretch : world::straight_stretches(road)) {
            const glm::vec2 a = road.points[stretch.first], b = road.points[stretch.last];
            auto& section = group.add_child("Section" + std::to_string(++sections));
            place(section, {world::on_ground((a + b) * 0.5f), world::yaw_of(b - a)});
            road_section(section, road.width, glm::distance(a, b));
        }
    }
}

void build_ground(GameObject& ground, const LevelFile& file) {
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    auto take = [&](glm::vec2 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    };
    take({file.depot.position.x, file.depot.position.z});
    for (const Road& road : file.roads)
        for (glm::vec2 p : road.points) take(p);
    const glm::vec2 middle = (low + high) * 0.5f;
    ground.transform().local_position = world::on_ground(middle);
    auto& box = ground.add_component<engine::Collider>();
    box.is_static = true;
    box.center = {0.0f, -0.5f, 0.0f};
    box.size = {high.x - low.x + 2.0f * ground_margin, 1.0f, high.y - low.y + 2.0f * ground_margin};
}

/// Puts `child` of `object` back at the world's origin, unturned, so that what it draws is drawn
/// in world coordinates.
void at_world_origin(GameObject& child, const GameObject& object) {
    const glm::quat turn = glm::inverse(object.transform().local_rotation);
    child.transform().local_rotation = turn;
    child.transform().local_position = turn * -object.transform().local_position;
}

const engine::MaterialRef& guide_paint() {
    static const engine::MaterialRef material = [] {
        auto made = paint("RouteGuide", {1.0f, 1.0f, 1.0f, 1.0f});
        // A glow of its own: as bright in the dark as by day.
        made->emission = {0.35f, 0.35f, 0.35f, 1.0f};
        return made;
    }();
    return material;
}

/// The turn signs' boards glow less than their arrows: a dark board makes the arrow stand out.
const engine::MaterialRef& guide_board_paint() {
    static const engine::MaterialRef material = [] {
        auto made = paint("RouteGuideBoard", {1.0f, 1.0f, 1.0f, 1.0f});
        made->emission = {0.06f, 0.08f, 0.15f, 1.0f};
        return made;
    }();
    return material;
}

/// The arrow the guide shows over the bus when it has left the route, hidden until then.
GameObject& route_pointer(GameObject& route) {
    auto& pointer = route.add_child("RoutePointer");
    auto& arrow = pointer.add_child("RoutePointerArrow");
    arrow.transform().local_scale = glm::vec3(1.6f);
    add_mesh(arrow, guidance_arrow_mesh(), guide_paint());
    pointer.set_active(false);
    return pointer;
}

/// What `marker` shows of the route from `from` to `to` metres along it, so that it shows and
/// hides with the marker: chevrons on the lane, a sign before each turn, and the stretch as the
/// bright line on the minimap. Returns the leg the guide follows.
RouteGuide::Leg add_leg_guide(GameObject& marker, const std::vector<glm::vec2>& route, float from, float to,
                              std::string stop) {
    RouteGuide::Leg leg{marker, to, std::move(stop), {}, {}};
    auto& chevrons = marker.add_child(marker.name() + "Chevrons");
    at_world_origin(chevrons, marker);
    add_mesh(chevrons, std::make_shared<const engine::MeshData>(world::route_chevrons(route, from, to)), guide_paint());
    auto& line = marker.add_child(marker.name() + "MapLine");
    at_world_origin(line, marker);
    add_route_leg_line(line, route, from, to);
    for (const RouteTurn& turn : route_turns(route)) {
        if (turn.at <= from || turn.at > to) continue;
        leg.turns.push_back(turn);
        // Over the lane before the corner, high enough for the bus to pass under it and to be seen
        // over its roof from the chase view.
        const world::LineSpot spot = world::spot_along(route, std::max(turn.at - sign_before_turn, from));
        auto& sign = marker.add_child(marker.name() + "Turn" + std::to_string(leg.turns.size()));
        const glm::mat4 to_marker = glm::inverse(marker.transform().local_to_world());
        const glm::vec3 at = world::on_ground(spot.point) + glm::vec3(0.0f, sign_height, 0.0f);
        sign.transform().local_position = glm::vec3(to_marker * glm::vec4(at, 1.0f));
        sign.transform().local_rotation = glm::inverse(marker.transform().local_rotation) *
                                          glm::angleAxis(glm::radians(world::yaw_of(spot.direction)), glm::vec3(0, 1, 0));
        static const MeshRef left_sign = std::make_shared<const engine::MeshData>(world::turn_sign(true));
        static const MeshRef right_sign = std::make_shared<const engine::MeshData>(world::turn_sign(false));
        add_mesh(sign, turn.left ? left_sign : right_sign, guide_board_paint());
        sign.get_component<engine::Renderer>()->materials.push_back(guide_paint());
        leg.signs.emplace_back(sign);
    }
    return leg;
}

/// The marker leading to each station in turn and then to the stand (in level 1, to the end of
/// its route); only the first is shown. The route's guide follows them.
std::vector<GameObject*> build_markers(GameObject& route, const Level& level, RouteGuide& guide) {
    std::vector<GameObject*> markers;
    auto marker = [&](std::string name, float at) {
        auto& object = route.add_child(std::move(name));
        const world::LineSpot spot = world::spot_along(level.route, at);
        place(object, {world::on_ground(spot.point) + glm::vec3(0.0f, marker_height, 0.0f), world::yaw_of(spot.direction)});
        object.set_active(markers.empty());
        markers.push_back(&object);
    };
    std::vector<float> targets;
    for (const RouteFeature& station : level.stations) targets.push_back(station.at);
    targets.push_back(level.stand.value_or(world::polyline_length(level.route)));
    for (std::size_t i = 0; i < level.stations.size(); ++i)
        marker(numbered(level.prefix + "MarkerToStation", i), targets[i]);
    marker(level.prefix + "MarkerToStand", targets.back());
    for (std::size_t i = 0; i < markers.size(); ++i)
        guide.legs.push_back(add_leg_guide(*markers[i], level.route, i == 0 ? 0.0f : targets[i - 1], targets[i],
                                           i < level.stations.size() ? "station" : "stand"));
    return markers;
}

void build_stations(GameObject& group, const LevelFile& file, const Level& level,
                    const std::vector<GameObject*>& markers, const RoadWiring& wiring) {
    for (std::size_t i = 0; i < level.stations.size(); ++i) {
        const RouteFeature& stop = level.stations[i];
        const AcrossRoad site = across(file, level, stop.at);
        const std::string name = numbered(level.prefix + "Station", i);
        auto& station = build_station(group, name, i == 0 ? level.prefix : name, site, level.number, wiring);
        station.currentpoint = *markers[i];
        station.nextpoint = *markers[i + 1];
        station.game_object().set_tag(stop.tag);
        add_stop_pin(station.game_object(), false);
        if (stop.tag == "newtrigger") build_talking_passenger(station.game_object(), level.prefix, site);
    }
    if (level.stand)
        add_stop_pin(build_stand(group, level.prefix, across(file, level, *level.stand), level.number, wiring).game_object(),
                     true);
}

TollBarriers build_zones(GameObject& group, const LevelFile& file, const Level& level) {
    TollBarriers barriers;
    std::map<std::string, std::size_t> seen;
    for (const RouteFeature& zone : level.zones) {
        const VolumeKind& kind = *zone_kind(zone.tag);
        AcrossRoad site = across(file, level, zone.at);
        if (kind.size.x > 0.0f) site.width = kind.size.x;
        // A level has one toll of each kind at most: the bus holds one barrier of each.
        if (zone.tag == "tollplaza") {
            barriers.first = &toll_barrier(group, level.prefix + "TollBarrier", zone.tag, site, kind.size.z);
            dress_zone(*barriers.first->parent(), zone.tag, site, kind.size.z);
            continue;
        }
        if (zone.tag == "tollplaza2") {
            barriers.second = &toll_barrier(group, level.prefix + "TollBarrier2", zone.tag, site, kind.size.z);
            dress_zone(*barriers.second->parent(), zone.tag, site, kind.size.z);
            continue;
        }
        auto& zone_volume = volume(group, numbered(level.prefix + std::string(kind.name), seen[zone.tag]++), zone.tag,
                                   site.lane, {site.width, kind.size.y, kind.size.z}, site.middle);
        dress_zone(zone_volume, zone.tag, site, kind.size.z);
    }
    return barriers;
}

void build_hazards(GameObject& group, const Level& level) {
    if (level.hazards.empty()) return;
    auto& roadside = group.add_child(level.prefix + "Roadside");
    std::map<std::string, std::size_t> seen;
    for (const RoadsideFeature& hazard : level.hazards) {
        const VolumeKind& kind = *hazard_kind(hazard.tag);
        auto& hazard_volume = volume(roadside, numbered(level.prefix + std::string(kind.name), seen[hazard.tag]++),
                                     hazard.tag, beside(level, hazard.at, hazard.offset), kind.size);
        dress_hazard(hazard_volume, hazard.tag, kind.size);
    }
}

/// The loop driven from `at` metres along it, back round to there.
std::vector<glm::vec3> loop_from(const std::vector<glm::vec2>& loop, float at) {
    std::vector<glm::vec2> closed = loop;
    closed.push_back(loop.front());
    float from = 0.0f;
    std::size_t next = 1;
    for (; next < closed.size(); ++next) {
        const float to = from + glm::distance(closed[next - 1], closed[next]);
        if (to > at) break;
        from = to;
    }
    next = std::min(next, loop.size());
    std::vector<glm::vec3> path{world::on_ground(world::spot_along(closed, at).point)};
    for (std::size_t i = 0; i < loop.size(); ++i) path.push_back(world::on_ground(loop[(next + i) % loop.size()]));
    return path;
}

void build_traffic(GameObject& group, const Level& level) {
    if (level.traffic.empty()) return;
    auto& traffic = group.add_child(level.prefix + "Traffic");
    int number = 0;
    for (const TrafficLoop& loop : level.traffic) {
        std::vector<glm::vec2> closed = loop.points;
        closed.push_back(loop.points.front());
        const float lap = world::polyline_length(closed);
        // Evenly spaced round the loop, the first car at its first point.
        for (int car = 0; car < loop.cars; ++car)
            traffic_car(traffic, level.prefix + "TrafficCar" + std::to_string(++number),
                        loop_from(loop.points, lap * static_cast<float>(car) / static_cast<float>(loop.cars)),
                        loop.speed_kmh / 3.6f);
    }
}

TollBarriers build_level(GameObject& group, const LevelFile& file, const Level& level, const RoadWiring& wiring) {
    auto& route = group.add_child("Route");
    auto& plan = route.add_component<RoutePlan>();
    for (glm::vec2 p : level.route) plan.points.push_back(world::on_ground(p));
    add_route_line(route, level.route);
    plan.speed_kmh = level.speed_kmh;
    auto& guide = route.add_component<RouteGuide>();
    guide.route = level.route;
    guide.readout = wiring.guide_readout;
    guide.rides = wiring.ride_readout;
    guide.pointer = route_pointer(route);
    build_stations(group, file, level, build_markers(route, level, guide), wiring);
    const TollBarriers barriers = build_zones(group, file, level);
    build_hazards(group, level);
    build_traffic(group, level);
    return barriers;
}

}  // namespace

AcrossRoad across(const LevelFile& file, const Level& level, float at) {
    const world::LineSpot spot = world::spot_along(level.route, at);
    AcrossRoad site{{world::on_ground(spot.point), world::yaw_of(spot.direction)}};
    if (const world::RoadSpot road = world::road_under(file.roads, spot.point, spot.direction); road.road) {
        site.width = road.road->width;
        site.middle = glm::dot(road.centre - spot.point, world::right_of(spot.direction));
    }
    return site;
}

Placement beside(const Level& level, float at, float offset) {
    const world::LineSpot spot = world::spot_along(level.route, at);
    return {world::on_ground(spot.point + world::right_of(spot.direction) * offset), world::yaw_of(spot.direction)};
}

BuiltLevels build_levels(engine::Engine& engine, const LevelFile& file, int current_level, const RoadWiring& wiring) {
    BuiltLevels built;
    auto& spawns = engine.create_object("PlayerPositions");
    build_spawn_points(spawns, file);
    built.spawn_points = &spawns;
    place(engine.create_object("Depot"), file.depot);
    auto& ground = engine.create_object("Ground");
    build_ground(ground, file);
    build_road_network(engine.create_object("RoadNetwork"), file);

    // Outside the level groups: the controller hides it as it is created, before any level
    // group but the first is shown.
    if (const Level* fourth = file.level(4); fourth && fourth->path7) {
        auto& path7 = engine.create_object("Path7");
        path7.set_tag("path7");
        place(path7, beside(*fourth, fourth->path7->at, fourth->path7->offset));
        dress_detour(path7);
    }

    auto& levels = engine.create_object("LevelsData");
    for (const Level& level : file.levels) {
        auto& group = levels.add_child("Level" + std::to_string(level.number));
        group.set_active(level.number == 1);
        const TollBarriers barriers = build_level(group, file, level, wiring);
        if (level.number == current_level) built.barriers = barriers;
    }
    built.levels_data = &levels;
    return built;
}

}  // namespace busline::scenes
