#include "src/scenes/route_kit.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/platform/animation_player.hpp"
#include "src/platform/path_mover.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/passengers.hpp"
#include "src/route/pickup_points.hpp"
#include "src/route/traffic_trigger.hpp"
#include "src/route/walking_character.hpp"
#include "src/route/wheel_rotation.hpp"

namespace busline::scenes {

engine::GameObject& volume(engine::GameObject& parent, std::string name, std::string tag, glm::vec3 where,
                           glm::vec3 size) {
    auto& object = parent.add_child(std::move(name));
    object.set_tag(std::move(tag));
    object.transform().local_position = where;
    auto& box = object.add_component<engine::Collider>();
    box.is_trigger = true;
    box.size = size;
    return object;
}

namespace {

/// A group with one child per level; only `level`'s child gets `fill`.
template <class Fill>
engine::GameObject& level_groups(engine::GameObject& parent, std::string name, const std::string& child, int level,
                                 Fill fill) {
    auto& groups = parent.add_child(std::move(name));
    for (int k = 1; k <= 20; ++k) {
        auto& group = groups.add_child(child + std::to_string(k));
        group.set_active(false);
        if (k == level) fill(group);
    }
    return groups;
}

/// Waiting passengers in a row on the kerb, each walking to the bus door when the station says.
void waiting_passengers(engine::GameObject& group, engine::GameObject& door) {
    for (int i = 0; i < 3; ++i) {
        auto& person = group.add_child("Passenger" + std::to_string(i + 1));
        person.set_tag("station1");
        person.transform().local_position = {5.5f, 0.0f, -2.0f + 2.0f * static_cast<float>(i)};
        person.add_component<Passengers>().des = door;
        auto& walk = person.add_component<AnimationPlayer>();
        walk.add_clip({"walk", 1.0f, true});
        walk.default_clip = "walk";
        walk.set_enabled(false);
    }
}

/// Passengers stepping off at the stand.
void alighting_passengers(engine::GameObject& group) {
    for (int i = 0; i < 3; ++i)
        group.add_child("Alighting" + std::to_string(i + 1)).transform().local_position = {4.0f, 0.0f,
                                                                                            2.0f * static_cast<float>(i)};
}

engine::GameObject& barrier(engine::GameObject& road, std::string name, std::string tag, float z) {
    auto& gate = volume(road, name + "Gate", std::move(tag), {0, 1.5f, z}, {8, 3, 2});
    auto& arm = gate.add_child(std::move(name));
    // The arm's state machine plays the opening once it is enabled.
    arm.add_component<engine::Animator>().set_enabled(false);
    return arm;
}

/// A traffic car tagged "car1" on `path`, with four spinning wheels.
void traffic_car(engine::GameObject& parent, std::string name, const std::vector<glm::vec3>& path, float speed) {
    auto& car = parent.add_child(std::move(name));
    car.set_tag("car1");
    car.add_component<engine::Rigidbody>().is_kinematic = true;
    auto& body = car.add_component<engine::Collider>();
    body.center = {0.0f, 0.75f, 0.0f};
    body.size = {2.0f, 1.5f, 4.0f};
    auto& mover = car.add_component<PathMover>();
    mover.speed = speed;
    mover.set_path(path, true);
    const glm::vec3 wheels[] = {{-0.9f, 0.35f, 1.3f}, {0.9f, 0.35f, 1.3f}, {-0.9f, 0.35f, -1.3f}, {0.9f, 0.35f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        auto& wheel = car.add_child("Wheel" + std::to_string(i + 1));
        wheel.transform().local_position = wheels[i];
        wheel.add_component<WheelRotation>();
    }
    // A car that runs up behind this one waits there.
    volume(car, "BackVolume", "Untagged", {0, 1.5f, -5}, {3, 3, 4}).add_component<BackTrigger>();
}

/// Two cars on a loop beside the road, half a lap apart.
void build_traffic(engine::GameObject& road) {
    auto& traffic = road.add_child("Traffic");
    traffic.transform().local_position = {-40, 0, 0};
    const glm::mat4 to_world = traffic.transform().local_to_world();
    std::vector<glm::vec3> loop;
    for (glm::vec3 corner : {glm::vec3{0, 0, 0}, glm::vec3{0, 0, 60}, glm::vec3{20, 0, 60}, glm::vec3{20, 0, 0}})
        loop.push_back(glm::vec3(to_world * glm::vec4(corner, 1.0f)));
    traffic_car(traffic, "TrafficCar1", loop, 8.0f);
    // The second car starts half a lap on: the same loop from its third corner.
    std::rotate(loop.begin(), loop.begin() + 2, loop.end());
    traffic_car(traffic, "TrafficCar2", loop, 8.0f);
}

}  // namespace

void road_surface(engine::GameObject& road, float length, const RoadWiring& wiring) {
    auto& surface = road.add_child("RoadSurface");
    surface.transform().local_position = {0.0f, 0.0f, length * 0.5f};
    surface.transform().local_scale = {8.0f, 0.1f, length};
    surface.add_component<engine::Renderer>().materials = {wiring.road};
    for (float side : {-1.0f, 1.0f}) {
        auto& kerb = road.add_child(side < 0 ? "LeftRoadside" : "RightRoadside");
        kerb.transform().local_position = {side * 10.0f, 0.0f, length * 0.5f};
        kerb.transform().local_scale = {12.0f, 0.1f, length};
        kerb.add_component<engine::Renderer>().materials = {wiring.road_sides};
    }
}

void add_proximity_volume(engine::GameObject& bus) {
    volume(bus, "ProximityVolume", "Untagged", {0, 1.5f, 3}, {5, 3, 16}).add_component<trigger>();
}

void build_station(engine::GameObject& road, const std::string& prefix, float z, int level,
                   const RoadWiring& wiring) {
    // The station's volume is a stand too: the parking gauge fills while the bus waits.
    auto& station_volume = volume(road, prefix + "Station", "stand", {0, 1.5f, z}, {8, 3, 6});
    auto& station = station_volume.add_component<pickupPoints>();
    station.fadecamera = *wiring.fade_view;
    // The door is where the passengers walk to: beside the front of a bus held in the station.
    auto& door = station_volume.add_child(prefix + "BusDoor");
    door.transform().local_position = {1.5f, 0.0f, 1.0f};
    station.StandPasengers = level_groups(station_volume, prefix + "StationPassengers", prefix + "WaitingGroup",
                                          level, [&door](engine::GameObject& group) { waiting_passengers(group, door); });
    station.currentpoint = road.add_child(prefix + "MarkerToStation");
    auto& next = road.add_child(prefix + "MarkerToStand");
    next.set_active(false);
    station.nextpoint = next;
}

void build_stand(engine::GameObject& road, const std::string& prefix, float z, int level,
                 const RoadWiring& wiring) {
    auto& stand_volume = volume(road, prefix + "DropOffStand", "stand", {0, 1.5f, z}, {8, 3, 6});
    auto& stand = stand_volume.add_component<EndStand>();
    stand.fadecamera = *wiring.fade_view;
    stand.pasngerdrop =
        level_groups(stand_volume, prefix + "DropPassengers", prefix + "DropGroup", level, alighting_passengers);
}

void build_second_route(engine::GameObject& level, const RoadWiring& wiring) {
    auto& road = level.add_child("SecondRoute");
    road_surface(road, 120.0f, wiring);
    build_station(road, "Second", 30.0f, 2, wiring);
    build_stand(road, "Second", 100.0f, 2, wiring);
}

void build_first_route(engine::GameObject& level, const RoadWiring& wiring) {
    auto& road = level.add_child("FirstRoute");
    road_surface(road, 60.0f, wiring);
    build_station(road, "First", 30.0f, 1, wiring);
}

void build_talking_stop(engine::GameObject& level, const RoadWiring& wiring) {
    auto& road = level.add_child("TalkingRoute");
    road_surface(road, 60.0f, wiring);
    build_station(road, "Talking", 30.0f, 19, wiring);
    road.find_child("TalkingStation")->set_tag("newtrigger");
    // She starts for the bus two seconds after it stops.
    auto& character = road.add_child("TalkingPassenger");
    character.transform().local_position = {8.0f, 0.0f, 34.0f};
    auto& target = road.add_child("TalkingPassengerTarget");
    target.transform().local_position = {3.0f, 0.0f, 31.0f};
    auto& walk = character.add_component<AnimationPlayer>();
    walk.add_clip({std::string(test::idle_clip), 2.0f, true});
    walk.add_clip({std::string(test::walk_clip), 1.0f, true});
    character.add_component<test>().des = target;
}

TollBarriers build_sample_road(engine::GameObject& level, const RoadWiring& wiring) {
    constexpr int level_number = 3;
    auto& road = level.add_child("SampleRoad");
    road_surface(road, 340.0f, wiring);

    volume(road, "SpeedLimitZone", "speedLimit", {0, 1.5f, 15}, {8, 3, 2});

    build_station(road, "", 40.0f, level_number, wiring);

    volume(road, "SpeedCamera", "speedcheck", {0, 1.5f, 100}, {8, 3, 1});
    volume(road, "MotorwayExit", "motorwayExit", {0, 1.5f, 140}, {8, 3, 2});
    TollBarriers barriers;
    barriers.first = &barrier(road, "TollBarrier", "tollplaza", 180);
    volume(road, "RefuelPoint", "refuelpoint", {0, 1.5f, 240}, {8, 3, 14});

    build_stand(road, "", 320.0f, level_number, wiring);

    // Beside the road, reached only when a test sends the bus there.
    auto& side = road.add_child("Roadside");
    side.transform().local_position = {30, 0, 0};
    volume(side, "Crossing", "people1", {0, 1.5f, 40}, {8, 3, 4});
    volume(side, "Water", "water", {0, 0, 80}, {20, 2, 20});
    volume(side, "FailZone", "failedddd", {0, 1.5f, 120}, {8, 3, 4});
    volume(side, "ParkingBay", "stand", {0, 1.5f, 160}, {8, 3, 8});
    barriers.second = &barrier(side, "TollBarrier2", "tollplaza2", 200);
    build_traffic(road);
    return barriers;
}

}  // namespace busline::scenes
