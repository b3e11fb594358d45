#include "src/scenes/route_kit.hpp"

#include <cstdint>
#include <iterator>
#include <memory>

#include "src/scenes/bus_rig.hpp"
#include "src/scenes/props.hpp"
#include "src/scenes/zone_props.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/platform/animation_player.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/path_mover.hpp"
#include "src/platform/walk_away.hpp"
#include "src/platform/walk_cycle.hpp"
#include "src/route/boarding.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/passengers.hpp"
#include "src/route/pickup_points.hpp"
#include "src/route/traffic_trigger.hpp"
#include "src/route/walking_character.hpp"
#include "src/route/wheel_rotation.hpp"
#include "src/world/barrier_lift.hpp"
#include "src/world/people.hpp"
#include "src/world/road_geometry.hpp"
#include "src/world/vehicles.hpp"

namespace busline::scenes {

void place(engine::GameObject& object, const Placement& at) {
    object.transform().local_position = at.position;
    object.transform().local_rotation = glm::angleAxis(glm::radians(at.yaw), glm::vec3(0, 1, 0));
}

namespace {

/// How deep a station's or a stand's volume is along the route.
constexpr float stop_depth = 6.0f;

/// Where along a station's volume its shelter stands and its passengers wait: a metre behind the
/// door of the bus the volume holds. The bus stops as its front meets the volume, so the volume
/// lies this far (4.7 m) past the station's spot on the route, and the people stand on the spot.
float station_spot_z() { return held_bus_door(stop_depth).z - 1.0f; }

/// The right-hand kerb of the road, as seen from the bus's lane.
float kerb(const AcrossRoad& site) { return site.middle + site.width * 0.5f; }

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

/// A number from a name, the same every run: the seed of the people and cars made for it.
std::uint32_t person_seed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

/// Draws `person` as a person of `seed` with a walk that swings the limbs as it moves.
void add_person_model(engine::GameObject& person, std::uint32_t seed) {
    world::PersonModel model = world::person_model(seed);
    static const engine::MaterialRef clothes = paint("PersonClothes", {1.0f, 1.0f, 1.0f, 1.0f});
    auto& body = person.add_child("PersonBody");
    add_mesh(body, std::make_shared<const engine::MeshData>(std::move(model.body)), clothes);
    auto& walk = person.add_component<WalkCycle>();
    walk.idle_phase = static_cast<float>(seed % 628u) / 100.0f;
    const MeshRef leg = std::make_shared<const engine::MeshData>(std::move(model.leg));
    const MeshRef arm = std::make_shared<const engine::MeshData>(std::move(model.arm));
    for (std::size_t side = 0; side < 2; ++side) {
        auto& l = person.add_child(side == 0 ? "LeftLeg" : "RightLeg");
        l.transform().local_position = model.hips[side];
        add_mesh(l, leg, clothes);
        walk.legs[side] = l;
        auto& a = person.add_child(side == 0 ? "LeftArm" : "RightArm");
        a.transform().local_position = model.shoulders[side];
        add_mesh(a, arm, clothes);
        walk.arms[side] = a;
    }
    person.add_component<engine::BlobShadow>().size = {0.8f, 0.8f};
}

/// Draws `car` as a car of a kind and colour its seed picks, lamps lit at night; its model.
world::CarModel add_car_model(engine::GameObject& car, std::uint32_t seed) {
    constexpr glm::vec4 paints[] = {{0.75f, 0.12f, 0.1f, 1.0f}, {0.15f, 0.3f, 0.7f, 1.0f}, {0.92f, 0.92f, 0.9f, 1.0f},
                                    {0.12f, 0.12f, 0.14f, 1.0f}, {0.55f, 0.58f, 0.6f, 1.0f}, {0.2f, 0.5f, 0.3f, 1.0f},
                                    {0.95f, 0.75f, 0.2f, 1.0f}};
    constexpr world::CarKind kinds[] = {world::CarKind::saloon, world::CarKind::hatchback, world::CarKind::van};
    world::CarModel model = world::car_model(kinds[seed % 3u], paints[(seed / 3u) % std::size(paints)]);
    static const engine::MaterialRef white = paint("TrafficCar", {1.0f, 1.0f, 1.0f, 1.0f});
    add_mesh(car, std::make_shared<const engine::MeshData>(model.body), white);
    auto lamp = [&car](const char* name, const engine::MeshData& mesh, engine::Color colour, engine::Color glow) {
        auto& object = car.add_child(name);
        auto material = paint(name, colour);
        material->emission = glow;
        material->glows_at_night = true;
        add_mesh(object, std::make_shared<const engine::MeshData>(mesh), material);
    };
    lamp("CarHeadlamps", model.headlamps, {1.0f, 1.0f, 0.92f, 1.0f}, {0.9f, 0.85f, 0.7f, 1.0f});
    lamp("CarTailLamps", model.tail_lamps, {0.45f, 0.04f, 0.04f, 1.0f}, {0.7f, 0.05f, 0.04f, 1.0f});
    const engine::Bounds box = engine::mesh_bounds(model.body);
    car.add_component<engine::BlobShadow>().size = {box.max.x - box.min.x + 0.4f, box.max.z - box.min.z + 0.4f};
    add_headlights(car, {0.0f, 0.7f, box.max.z + 0.1f});
    return model;
}

/// Waiting passengers in a row on the kerb, each walking to the bus door when the station says.
void waiting_passengers(engine::GameObject& group, engine::GameObject& door, float kerb_x) {
    for (int i = 0; i < 3; ++i) {
        auto& person = group.add_child("Passenger" + std::to_string(i + 1));
        person.set_tag("station1");
        person.transform().local_position = {kerb_x + 1.5f, 0.0f, -2.0f + 2.0f * static_cast<float>(i)};
        person.add_component<Passengers>().des = door;
        add_person_model(person, static_cast<std::uint32_t>(person_seed(group.name()) + i));
        // A bright diamond over the head, in the route guide's blue: the bus's passengers.
        static const engine::MaterialRef mark_paint = [] {
            auto lit = paint("PassengerMark", {0.25f, 0.75f, 1.0f, 1.0f});
            lit->emission = {0.2f, 0.6f, 0.9f, 1.0f};
            return lit;
        }();
        auto& mark = person.add_child("PassengerMark");
        add_mesh(mark, unit_box_mesh(), mark_paint);
        mark.transform().local_position = {0.0f, 3.1f, 0.0f};
        // A cube stood on its corner reads as a diamond from every side.
        mark.transform().local_rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)) *
                                          glm::angleAxis(glm::radians(35.26f), glm::vec3(1.0f, 0.0f, 0.0f));
        mark.transform().local_scale = glm::vec3(0.42f);
        auto& boarding = person.add_component<Boarding>();
        for (std::size_t part = 0; part < person.child_count(); ++part) boarding.figure.emplace_back(person.child(part));
        auto& walk = person.add_component<AnimationPlayer>();
        walk.add_clip({"walk", 1.0f, true});
        walk.default_clip = "walk";
        walk.set_enabled(false);
    }
}

}  // namespace

engine::GameObject& volume(engine::GameObject& parent, std::string name, std::string tag, const Placement& at,
                           glm::vec3 size, float middle) {
    auto& object = parent.add_child(std::move(name));
    object.set_tag(std::move(tag));
    place(object, at);
    auto& box = object.add_component<engine::Collider>();
    box.is_trigger = true;
    box.center = {middle, size.y * 0.5f, 0.0f};
    box.size = size;
    return object;
}

void road_section(engine::GameObject& section, float width, float length) {
    auto& solid = section.add_component<engine::Collider>();
    solid.is_static = true;
    solid.center = {0.0f, -0.5f, 0.0f};
    solid.size = {width, 1.0f, length};
}

engine::GameObject& toll_barrier(engine::GameObject& parent, const std::string& name, std::string tag,
                                 const AcrossRoad& site, float depth) {
    auto& gate = volume(parent, name + "Gate", std::move(tag), site.lane, {site.width, 3.0f, depth}, site.middle);
    auto& barrier = gate.add_child(name);
    static const engine::MaterialRef striped = paint("BarrierArm", {0.9f, 0.15f, 0.12f, 1.0f});
    add_mesh(barrier, barrier_post_mesh(), striped);
    // At the far side of the plaza from where the bus comes in: the arm is seen to lift before
    // the bus reaches it.
    barrier.transform().local_position = {site.middle, 1.5f, 3.0f};
    auto& arm = barrier.add_child(name + "Arm");
    add_mesh(arm, barrier_mesh(), striped);
    arm.transform().local_position = {0.0f, 1.0f, 0.0f};
    // The barrier's state machine plays the opening once it is enabled: the arm swings up.
    barrier.add_component<engine::Animator>().set_enabled(false);
    barrier.add_component<world::BarrierLift>().arm = arm;
    return barrier;
}

pickupPoints& build_station(engine::GameObject& parent, const std::string& name, const std::string& parts,
                            const AcrossRoad& site, int level, const RoadWiring& wiring) {
    const float spot_z = station_spot_z();
    Placement ahead = site.lane;
    ahead.position -= world::on_ground(world::direction_of(ahead.yaw)) * spot_z;
    // The station's volume is a stand too: the parking gauge fills while the bus waits.
    auto& station_volume = volume(parent, name, "stand", ahead, {site.width, 3.0f, stop_depth}, site.middle);
    auto& station = station_volume.add_component<pickupPoints>();
    station.fadecamera = *wiring.fade_view;
    // Where the passengers walk to: on the kerb side, just out from the held bus's door, where
    // the chase view sees them go in.
    auto& door = station_volume.add_child(parts + "BusDoor");
    door.transform().local_position = {world::bus_width * 0.5f + 0.6f, 0.0f, spot_z + 1.0f};
    const float kerb_x = kerb(site);
    dress_stop(station_volume, parts + "Shelter", parts + "Bay", site, stop_depth, spot_z);
    auto& waiting = level_groups(station_volume, name + "Passengers", parts + "WaitingGroup", level,
                                 [&](engine::GameObject& group) { waiting_passengers(group, door, kerb_x); });
    waiting.transform().local_position.z = spot_z;
    station.StandPasengers = waiting;
    return station;
}

EndStand& build_stand(engine::GameObject& parent, const std::string& prefix, const AcrossRoad& site, int level,
                      const RoadWiring& wiring) {
    auto& stand_volume =
        volume(parent, prefix + "DropOffStand", "stand", site.lane, {site.width, 3.0f, stop_depth}, site.middle);
    dress_stop(stand_volume, prefix + "StandShelter", prefix + "StandBay", site, stop_depth, 0.0f);
    auto& stand = stand_volume.add_component<EndStand>();
    stand.fadecamera = *wiring.fade_view;
    const glm::vec3 door = held_bus_door(stop_depth);
    stand.pasngerdrop = level_groups(
        stand_volume, prefix + "DropPassengers", prefix + "DropGroup", level, [door](engine::GameObject& group) {
            for (int i = 0; i < 3; ++i) {
                // Stepped out of the held bus's door, the first furthest from it.
                auto& person = group.add_child("Alighting" + std::to_string(i + 1));
                person.transform().local_position = door + glm::vec3(0.7f, 0.0f, 0.5f - 0.9f * static_cast<float>(i));
                add_person_model(person, static_cast<std::uint32_t>(person_seed(group.name()) + 7 + i));
                // Off the bus and away along the pavement, one after the other.
                auto& away = person.add_component<WalkAway>();
                away.direction = {0.0f, 0.0f, 1.0f};
                away.delay = 0.6f * static_cast<float>(i);
            }
        });
    return stand;
}

void build_talking_passenger(engine::GameObject& station, const std::string& prefix, const AcrossRoad& site) {
    // She waits past the kerb, a little ahead, and starts for the bus two seconds after it stops.
    auto& character = station.add_child(prefix + "Passenger");
    character.transform().local_position = {kerb(site) + 4.0f, 0.0f, station_spot_z() + 4.0f};
    auto& target = station.add_child(prefix + "PassengerTarget");
    target.transform().local_position = {3.0f, 0.0f, station_spot_z() + 1.0f};
    add_person_model(character, person_seed(prefix) + 99u);
    auto& walk = character.add_component<AnimationPlayer>();
    walk.add_clip({std::string(test::idle_clip), 2.0f, true});
    walk.add_clip({std::string(test::walk_clip), 1.0f, true});
    character.add_component<test>().des = target;
}

void traffic_car(engine::GameObject& parent, std::string name, const std::vector<glm::vec3>& path, float speed) {
    auto& car = parent.add_child(std::move(name));
    car.set_tag("car1");
    const std::uint32_t seed = person_seed(car.name()) * 7u + person_seed(parent.name());
    const world::CarModel model = add_car_model(car, seed);
    car.add_component<engine::Rigidbody>().is_kinematic = true;
    auto& body = car.add_component<engine::Collider>();
    body.center = {0.0f, 0.75f, 0.0f};
    body.size = {2.0f, 1.5f, 4.0f};
    // What the bus bumps off: the car keeps to its path.
    body.bounciness = 0.5f;
    auto& mover = car.add_component<PathMover>();
    mover.speed = speed;
    mover.set_path(path, true);
    // Heard from where it is: louder as it comes, gone as it leaves.
    auto& hum = car.add_component<engine::AudioSource>();
    hum.clip = GameSounds::get().CarPass;
    hum.loop = true;
    hum.spatial = true;
    hum.volume = 0.3f;
    hum.min_distance = 5.0f;
    hum.max_distance = 120.0f;
    hum.play_on_awake = true;
    const MeshRef wheel_mesh = std::make_shared<const engine::MeshData>(model.wheel);
    static const engine::MaterialRef rubber = paint("TrafficCarWheel", {1.0f, 1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 4; ++i) {
        auto& wheel = car.add_child("Wheel" + std::to_string(i + 1));
        wheel.transform().local_position = model.wheel_hubs[static_cast<std::size_t>(i)];
        add_mesh(wheel, wheel_mesh, rubber);
        wheel.add_component<WheelRotation>();
    }
    // A car that runs up behind this one waits there.
    volume(car, "BackVolume", "Untagged", {{0.0f, 0.0f, -5.0f}, 0.0f}, {3, 3, 4}).add_component<BackTrigger>();
}

void add_proximity_volume(engine::GameObject& bus) {
    volume(bus, "ProximityVolume", "Untagged", {{0.0f, 0.0f, 3.0f}, 0.0f}, {5, 3, 16}).add_component<trigger>();
}

}  // namespace busline::scenes
