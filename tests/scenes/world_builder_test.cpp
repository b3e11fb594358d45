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
        EXPECT_GT(find("World/Solids").child_count(), 200u);
        EXPECT_GT(find("World/Lamps").child_count(), 100u);
    }
}

TEST_F(WorldBuilderTest, ABusDrivenAtABuildingStopsAtItsWall) {
    GameManagerU& gm = play(1);
    gm.OnClickOKk();
    // The first building of the solids: a tall box on the ground.
    engine::GameObject* building = nullptr;
    each_object(find("World/Solids"), [&](engine::GameObject& object) {
        const auto* box = object.get_component<engine::Collider>();
        if (!building && box && box->size.y > 5.0f && box->size.x > 8.0f && box->size.z > 8.0f) building = &object;
    });
    ASSERT_TRUE(building);
    const auto* box = building->get_component<engine::Collider>();
    // The bus 14 m in front of its wall (the building's -Z side faces its street), facing it.
    engine::GameObject& bus = *gm.playerNew;
    const glm::vec3 centre = building->transform().position();
    const glm::vec3 forward = building->transform().rotation() * glm::vec3(0, 0, 1);
    bus.transform().set_position(centre - forward * (box->size.z * 0.5f + 14.0f) + glm::vec3(0, 0.5f, 0));
    bus.transform().set_rotation(building->transform().rotation());
    auto& driver = *bus.get_component<PhysicsBus>();
    driver.input().throttle = 1.0f;
    run_for(6.0);
    // Still outside the wall: the bus's front (5 m ahead of its middle) has not gone in.
    const float into = glm::dot(bus.transform().position() - centre, forward) + 5.0f;
    EXPECT_LT(into, -box->size.z * 0.5f + 0.5f) << "the bus went " << into + box->size.z * 0.5f << " m into the wall";
    EXPECT_LT(driver.speed_kmh(), 10.0f);
}

}  // namespace
}  // namespace busline
