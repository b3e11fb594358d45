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

namespace busline::scenes {

namespace {

using engine::GameObject;

/// The solid ground reaches this far past everything the file places: a bus driven straight out
/// of the network (the scenarios do) still has ground under it for minutes.
constexpr float ground_margin = 6000.0f;
/// Route markers float this high over what they lead to.
constexpr float marker_height = 4.0f;
/// The guidance arrows float this high over the road, at every turn sharper than this.
constexpr float arrow_height = 3.2f;
constexpr float min_turn_degrees = 20.0f;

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

/// An arrow over the road at every turn of `route` between `from` and `to` metres along it,
/// pointing the way the route goes on, as children of `marker` (placed in the world).
void add_turn_arrows(GameObject& marker, const std::vector<glm::vec2>& route, float from, float to) {
    const glm::mat4 to_marker = glm::inverse(marker.transform().local_to_world());
    const glm::quat marker_turn = glm::inverse(marker.transform().local_rotation);
    // A corner is drawn as a few short segments: a turn is where the way 15 m before and the way
    // 15 m after part by more than the angle, taken once per corner.
    auto way = [&](float a, float b) { return glm::normalize(world::spot_along(route, b).point - world::spot_along(route, a).point); };
    float along = 0.0f, last_turn = -INFINITY;
    int arrows = 0;
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        along += glm::distance(route[i - 1], route[i]);
        if (along <= from || along > to || along - last_turn < 30.0f) continue;
        if (glm::dot(way(along - 15.0f, along), way(along, along + 15.0f)) > std::cos(glm::radians(min_turn_degrees))) continue;
        last_turn = along;
        // Over the lane just past the corner's last point, pointing where the road goes.
        float corner_end = along;
        for (std::size_t k = i + 1; k + 1 < route.size(); ++k) {
            const float next = corner_end + glm::distance(route[k - 1], route[k]);
            if (next - along > 20.0f) break;
            corner_end = next;
        }
        const world::LineSpot spot = world::spot_along(route, corner_end + 8.0f);
        auto& arrow = marker.add_child(marker.name() + "Arrow" + std::to_string(++arrows));
        const glm::vec3 at = world::on_ground(spot.point) + glm::vec3(0.0f, arrow_height, 0.0f);
        arrow.transform().local_position = glm::vec3(to_marker * glm::vec4(at, 1.0f));
        arrow.transform().local_rotation =
            marker_turn * glm::angleAxis(glm::radians(world::yaw_of(spot.direction)), glm::vec3(0, 1, 0));
        add_mesh(arrow, guidance_arrow_mesh(), world_paint());
    }
}

/// The marker leading to each station in turn and then to the stand (in level 1, to the end of
/// its route); only the first is shown.
std::vector<GameObject*> build_markers(GameObject& route, const Level& level) {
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
    // Each marker carries the arrows of the turns on the way to its stop, so they show and hide
    // with it.
    for (std::size_t i = 0; i < markers.size(); ++i)
        add_turn_arrows(*markers[i], level.route, i == 0 ? 0.0f : targets[i - 1], targets[i]);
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
    build_stations(group, file, level, build_markers(route, level), wiring);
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
