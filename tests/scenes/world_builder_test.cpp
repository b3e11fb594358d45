// The generated world in the real gameplay scene: every stop has its shelter and its bay, every
// zone and hazard its look, none of them solid; the trees stand in the environment's scenery
// group; and a bus driven at a building stops at its wall.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/collider.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/scene_view.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/pickup_points.hpp"
#include "src/scenes/level_file.hpp"
#include "src/route/route_guide.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/road_geometry.hpp"
#include "src/world/street_lamps.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void each_object(engine::GameObject& object, const std::function<void(engine::GameObject&)>& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.child_count(); ++i) each_object(object.child(i), visit);
}

/// The child of `object` whose name ends with `end` and that is drawn, or null.
const engine::GameObject* drawn_child(engine::GameObject& object, const std::string& end) {
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        engine::GameObject& child = object.child(i);
        if (ends_with(child.name(), end) && child.get_component<engine::MeshFilter>() && child.get_component<engine::Renderer>())
            return &child;
    }
    return nullptr;
}

class WorldBuilderTest : public GameplayScene {};

TEST_F(WorldBuilderTest, EveryStopHasItsShelterAndBayAndEveryZoneItsProp) {
    play(3);
    int stops = 0, zones = 0;
    const std::string volume_tags[] = {"speedLimit", "motorwayExit", "speedcheck", "tollplaza", "tollplaza2",
                                       "refuelpoint", "people1", "water", "failedddd"};
    each_object(find("LevelsData"), [&](engine::GameObject& object) {
        if (object.get_component<pickupPoints>() || object.get_component<EndStand>()) {
            ++stops;
            EXPECT_TRUE(drawn_child(object, "Shelter")) << object.name();
            EXPECT_TRUE(drawn_child(object, "Bay")) << object.name();
            return;
        }
        auto* volume = object.get_component<engine::Collider>();
        if (!volume || !volume->is_trigger) return;
        bool zone = object.compare_tag("stand") && object.parent()->name().find("Roadside") != std::string::npos;
        for (const std::string& tag : volume_tags) zone = zone || object.compare_tag(tag);
        if (!zone) return;
        ++zones;
        EXPECT_TRUE(drawn_child(object, object.name() + "Prop")) << object.name();
        if (object.compare_tag("water")) {
            EXPECT_TRUE(drawn_child(object, object.name() + "Surface")) << object.name();
        }
        // Nothing of the look is solid: the tolls open under it, the hazards stay reachable.
        for (std::size_t i = 0; i < object.child_count(); ++i)
            if (ends_with(object.child(i).name(), "Prop")) {
                EXPECT_FALSE(object.child(i).get_component<engine::Collider>());
            }
    });
    // Twenty levels' stations and stands, and their zones and hazards.
    EXPECT_GT(stops, 60);
    EXPECT_GT(zones, 80);
}

TEST_F(WorldBuilderTest, TheTreesStandInTheSceneryGroupOfTheLevelsEnvironment) {
    for (int level : {9, 10}) {  // snow, forest
        SCOPED_TRACE(level);
        play(level);
        const bool snow = level == 9;
        EXPECT_GT(find(snow ? "SnowScenery" : "ForestScenery").child_count(), 10u);
        EXPECT_EQ(find(snow ? "ForestScenery" : "SnowScenery").child_count(), 0u);
        EXPECT_TRUE(shown(snow ? "SnowScenery" : "ForestScenery"));
        EXPECT_GT(find("World").child_count(), 50u);
        EXPECT_GT(find("World/Solids").get_component<engine::Collider>()->indices.size(), 200u * 36u);
        EXPECT_GT(find("World/Lamps").get_component<world::StreetLamps>()->lights.size(), 100u);
    }
}

TEST_F(WorldBuilderTest, ASignBeforeEveryTurnFacesTheDriverOverTheLaneAndShowsWithItsRouteMarker) {
    play(4);
    const auto& file = *scenes::default_level_file().file;
    const scenes::Level& level = *file.level(4);
    engine::GameObject& route = find("Level4/Route");
    int arrows = 0, shown_arrows = 0;
    for (std::size_t m = 0; m < route.child_count(); ++m) {
        engine::GameObject& marker = route.child(m);
        for (std::size_t a = 0; a < marker.child_count(); ++a) {
            engine::GameObject& arrow = marker.child(a);
            if (arrow.name().find("Turn") == std::string::npos) continue;
            ++arrows;
            shown_arrows += arrow.active_in_scene();
            EXPECT_EQ(arrow.active_in_scene(), marker.active_in_scene());
            // It faces along the route where it stands, over the lane and high enough for the bus.
            const glm::vec3 p = arrow.transform().position();
            const glm::vec3 f = arrow.transform().forward();
            float best = INFINITY;
            glm::vec2 direction{0.0f};
            for (std::size_t i = 1; i < level.route.size(); ++i) {
                const float d = world::point_segment_distance({p.x, p.z}, level.route[i - 1], level.route[i]);
                if (d < best) {
                    best = d;
                    direction = glm::normalize(level.route[i] - level.route[i - 1]);
                }
            }
            EXPECT_LT(best, 0.5f) << arrow.name();
            EXPECT_GT(glm::dot(glm::vec2(f.x, f.z), direction), 0.99f) << arrow.name();
            EXPECT_GT(p.y, 4.0f);
        }
    }
    // Level 4 turns four times; the later markers' signs are hidden with them at the start.
    EXPECT_GE(arrows, 4);
    EXPECT_LT(shown_arrows, arrows);
}

TEST_F(WorldBuilderTest, TheFirstLevelsLeftTurnHasItsSignShownFromTheStart) {
    play(1);
    engine::GameObject* sign = engine.find("FirstMarkerToStationTurn1");
    ASSERT_TRUE(sign);
    EXPECT_TRUE(sign->active_in_scene());
    // On South Street before the corner with Church Avenue, facing the bus coming east.
    const glm::vec3 p = sign->transform().position();
    EXPECT_LT(p.x, 152.0f);
    EXPECT_GT(p.x, 120.0f);
    EXPECT_GT(sign->transform().forward().x, 0.99f);
    const auto turns = route_turns(scenes::default_level_file().file->level(1)->route);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(turns[0].left);
}

TEST_F(WorldBuilderTest, TheMinimapAloneShowsTheRouteTheStopsAndTheBus) {
    GameManagerU& gm = play(3);
    const auto layers = [&](const char* name) { return find(name).get_component<engine::Renderer>()->layers; };
    EXPECT_EQ(layers("Level3/Route/RouteMapLine"), scenes::map_layer);
    EXPECT_EQ(layers("StationMapPin"), scenes::map_layer);
    EXPECT_EQ(layers("DropOffStandMapPin"), scenes::map_layer);
    EXPECT_EQ(gm.playerNew->find_child("MapMarker")->get_component<engine::Renderer>()->layers, scenes::map_layer);
    EXPECT_TRUE(find("MinimapCamera/MinimapLens").get_component<engine::Camera>()->culling_mask & scenes::map_layer);
    for (const char* camera : {"ChaseCamera", "InteriorCamera", "TopCamera"})
        EXPECT_FALSE(gm.playerNew->find_child(camera)->get_component<engine::Camera>()->culling_mask & scenes::map_layer)
            << camera;
    // The world itself is on the ordinary layer, which every camera draws.
    EXPECT_TRUE(find("World").child(0).get_component<engine::Renderer>()->layers & 1u);
}

TEST_F(WorldBuilderTest, TheMinimapDrawsTheGroundRoadsBuildingsAndBusButNoTreesOrLitWindows) {
    GameManagerU& gm = play(1);
    const unsigned map_mask = find("MinimapCamera/MinimapLens").get_component<engine::Camera>()->culling_mask;
    // Only what is put on the map: not the whole scene a second time.
    EXPECT_FALSE(map_mask & 1u);
    const auto on_map = [&](engine::GameObject& object) {
        return (object.get_component<engine::Renderer>()->layers & map_mask) != 0;
    };
    int ground = 0, facades = 0, lit = 0, trees = 0;
    engine::GameObject& world = find("World");
    for (std::size_t i = 0; i < world.child_count(); ++i) {
        engine::GameObject& piece = world.child(i);
        if (!piece.get_component<engine::Renderer>() || piece.name().rfind("Chunk", 0) != 0) continue;
        if (ends_with(piece.name(), "LitWindow")) {
            ++lit;
            EXPECT_FALSE(on_map(piece)) << piece.name();
        } else {
            ground += ends_with(piece.name(), "Ground");
            facades += ends_with(piece.name(), "Facade");
            EXPECT_TRUE(on_map(piece)) << piece.name();
        }
    }
    each_object(find("ForestScenery"), [&](engine::GameObject& object) {
        if (!object.get_component<engine::Renderer>()) return;
        ++trees;
        EXPECT_FALSE(on_map(object)) << object.name();
    });
    EXPECT_GT(ground, 0);
    EXPECT_GT(facades, 0);
    EXPECT_GT(lit, 0);
    EXPECT_GT(trees, 0);
    each_object(find("RoadNetwork"), [&](engine::GameObject& object) {
        if (object.name() == "RoadSurface") {
            EXPECT_TRUE(on_map(object));
        }
    });
    EXPECT_TRUE(on_map(*gm.playerNew->find_child("Body")));
    EXPECT_FALSE(on_map(*gm.playerNew->find_child("BusWheel1")));
}

// The town's blocks stand on their kerbs: solid up to the pavements' height, from the kerb in,
// and no higher; the street beside them is not.
TEST_F(WorldBuilderTest, TheTownsPavementsAreSolidToTheirKerbsHeight) {
    play(1);
    const auto& pavements = *find("World/Pavements").get_component<engine::Collider>();
    EXPECT_FALSE(pavements.is_trigger);
    // Level 1's street runs along z = 0, 8 m wide, a town block on its north side.
    struct Case {
        glm::vec3 point;
        bool inside;
    };
    for (const Case c : {Case{{73.0f, 0.1f, 6.0f}, true}, Case{{73.0f, 0.1f, 4.3f}, true},
                         Case{{73.0f, 0.2f, 6.0f}, false}, Case{{73.0f, 0.1f, 3.7f}, false},
                         Case{{73.0f, 0.1f, -2.0f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        EXPECT_EQ(pavements.contains(c.point), c.inside);
    }
}

TEST_F(WorldBuilderTest, ABusDrivenAtABuildingStopsAtItsWall) {
    GameManagerU& gm = play(1);
    gm.OnClickOKk();
    // The first building of level 1's world, made again from its seed.
    const auto& file = *scenes::default_level_file().file;
    const world::GeneratedWorld world = world::generate_world(scenes::world_plan(file, *file.level(1)));
    ASSERT_FALSE(world.buildings.empty());
    const auto& c = world.buildings.front();
    // Its corners go round from the street side: c[0] and c[3] are its front, c[1] its back.
    const glm::vec2 front = (c[0] + c[3]) * 0.5f, inward = glm::normalize(c[1] - c[0]);
    const float depth = glm::distance(c[0], c[1]);
    // The bus 14 m in front of its wall, facing it.
    engine::GameObject& bus = *gm.playerNew;
    const glm::vec2 start = front - inward * 14.0f;
    bus.transform().set_position({start.x, 0.5f, start.y});
    bus.transform().set_rotation(glm::angleAxis(glm::radians(world::yaw_of(inward)), glm::vec3(0, 1, 0)));
    auto& driver = *bus.get_component<PhysicsBus>();
    driver.input().throttle = 1.0f;
    run_for(6.0);
    // Still outside the wall: the bus's front (5 m ahead of its middle) has not gone in.
    const glm::vec3 at = bus.transform().position();
    const float into = glm::dot(glm::vec2(at.x, at.z) - front, inward) + 5.0f;
    EXPECT_LT(into, 0.5f) << "the bus went " << into << " m into a wall " << depth << " m deep";
    EXPECT_LT(driver.speed_kmh(), 10.0f);
}

}  // namespace
}  // namespace busline

namespace busline {
namespace {

class HeldAtAStop : public WorldBuilderTest {
protected:
    /// Drives the bus at 40 km/h into `stop` from 20 m short of it until the stop holds it.
    engine::GameObject& drive_into(const char* stop) {
        engine::GameObject& bus = *GameManagerU::instance->playerNew;
        const engine::Transform& volume = find(stop).transform();
        bus.transform().set_position(volume.position() - volume.forward() * 20.0f);
        bus.transform().set_rotation(volume.rotation());
        bus.get_component<PhysicsBus>()->hold_speed_kmh(40.0f);
        for (int frame = 0; frame < 400 && !bus.get_component<engine::Rigidbody>()->is_kinematic; ++frame) engine.frame();
        EXPECT_TRUE(bus.get_component<engine::Rigidbody>()->is_kinematic) << "held at " << stop;
        return bus;
    }
    /// `p` in the frame of `object`.
    static glm::vec3 local(const engine::GameObject& object, glm::vec3 p) {
        return glm::vec3(glm::inverse(object.transform().local_to_world()) * glm::vec4(p, 1.0f));
    }
};

TEST_F(HeldAtAStop, ABusDrivenIntoAStopStandsInItsBay) {
    play(3);
    engine::GameObject& bus = drive_into("Station");
    const engine::GameObject& bay = *drawn_child(find("Station"), "Bay");
    const engine::Bounds painted = engine::mesh_bounds(*bay.get_component<engine::MeshFilter>()->mesh);
    // Both ends of the bus inside the painted bay, and its door by the lane's kerb side.
    for (float end : {-5.0f, 5.0f}) {
        const glm::vec3 at = local(bay, glm::vec3(bus.transform().local_to_world() * glm::vec4(0, 0, end, 1)));
        EXPECT_GT(at.z, painted.min.z) << end;
        EXPECT_LT(at.z, painted.max.z) << end;
        EXPECT_NEAR(at.x, 0.0f, 0.3f);
    }
}

TEST_F(HeldAtAStop, AtAStationTheHeldBusOpensItsDoorWhereTheWaitingPassengersWalkTo) {
    play(3);
    engine::GameObject& bus = drive_into("Station");
    const glm::vec3 door = bus.find_child("FrontDoor")->transform().position();
    const glm::vec3 walkers_door = find("BusDoor").transform().position();
    EXPECT_LT(glm::distance(glm::vec2(door.x, door.z), glm::vec2(walkers_door.x, walkers_door.z)), 1.0f);
}

TEST_F(HeldAtAStop, AtTheStandThePassengersGettingOffAppearBesideTheDoorOfTheHeldBus) {
    play(3);
    engine::GameObject& bus = drive_into("DropOffStand");
    const glm::vec3 door = bus.find_child("FrontDoor")->transform().position();
    run_for(4.05);  // the group shows 4 s after the stop
    const engine::GameObject& first = find("DropGroup3/Alighting1");
    ASSERT_TRUE(first.active_in_scene());
    EXPECT_LT(glm::distance(first.transform().position(), door), 1.5f);
}

}  // namespace
}  // namespace busline
