// The town's street life on the shipped levels file: everyone walks or waits on a sidewalk, off
// the road, outside every building and clear of every level's feature; busy streets have more
// people; parked and scenery cars keep out of every lane the level's route or its traffic drives,
// the scenery cars round the blocks, stopping at the lights. And the crowd's walk, driven by the
// engine's clock: along a line and back, round a loop, stepping as it goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/scenes/world_dressing.hpp"
#include "src/world/pedestrians.hpp"
#include "src/world/road_geometry.hpp"
#include "src/world/road_graph.hpp"
#include "src/world/scenery_traffic.hpp"
#include "src/world/world_generator.hpp"
#include "tests/world/generated_worlds.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {
namespace {

/// The least distance from `p` to a road's edge: negative on a road.
float clearance(const WorldPlan& plan, glm::vec2 p) {
    // Starting from infinity lets the first road set the value. On a road 8 m wide, a point 5 m
    // from the middle line gives 5 - 4 = 1 and one 3 m from it gives -1; where roads cross, the
    // lowest value wins.
    float best = std::numeric_limits<float>::infinity();
    for (const Road& road : plan.roads) best = std::min(best, distance_to_line(p, road.points) - road.width * 0.5f);
    return best;
}

/// The level's route and its traffic loops.
std::vector<std::vector<glm::vec2>> drives(const WorldPlan& plan) {
    // This is a copy, so adding the route leaves the plan's own traffic loops as they were.
    std::vector<std::vector<glm::vec2>> lines = plan.traffic;
    lines.push_back(plan.route);
    return lines;
}

/// What is wrong with someone standing at `p`, or nothing.
std::string misplaced(const WorldPlan& plan, const GeneratedWorld& world, glm::vec2 p) {
    // The tests run in order and the first that fails names the fault. Text is returned rather
    // than a bool so that a failed comparison with "" prints the reason.
    const float off_road = clearance(plan, p);
    if (off_road <= 0.2f) return "on the road";
    if (off_road >= sidewalk_width) return "off the sidewalk";
    for (const auto& building : world.buildings)
        if (inside_polygon(p, {building.begin(), building.end()})) return "inside a building";
    for (const KeepClear& feature : plan.features)
        if (glm::distance(p, feature.centre) <= feature.radius) return "on a level's feature";
    return "";
}

TEST(StreetLife, EveryoneWalksOrWaitsOnASidewalkOutsideTheBuildingsAndClearOfTheFeatures) {
    for (int level : {5, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const WorldPlan plan = plan_for(level);
        const GeneratedWorld& world = world_for(level);
        // These counts keep the loops below from passing merely because there was nobody to check.
        ASSERT_GT(world.walks.size(), 20u);
        EXPECT_GT(world.walkers.size(), 100u);
        EXPECT_GT(world.waiting.size(), 20u);
        for (std::size_t w = 0; w < world.walks.size(); ++w) {
            std::vector<glm::vec2> line = world.walks[w].points;
            // A loop's points do not repeat the first one, so it is added here; otherwise the side
            // that closes the loop would go unchecked.
            if (world.walks[w].loop) line.push_back(line.front());
            const float length = polyline_length(line);
            // Sampling by the metre catches a line that cuts a corner over a road or a building
            // between two good end points.
            for (float at = 0.0f; at <= length; at += 1.0f)
                ASSERT_EQ(misplaced(plan, world, spot_along(line, at).point), "") << "walk " << w << " at " << at << " m";
        }
        // A walker names its walk by index, so one past the end would read outside the list.
        for (const Walker& walker : world.walkers) ASSERT_LT(walker.walk, world.walks.size());
        for (std::size_t i = 0; i < world.waiting.size(); ++i)
            ASSERT_EQ(misplaced(plan, world, world.waiting[i].at), "") << "waiting " << i;
    }
}

TEST(StreetLife, TheBusyStreetsLevelsHaveMorePeople) {
    // Level 12's briefing says the streets are busy; level 5's does not. Both have the same walks.
    ASSERT_EQ(world_for(12).walks.size(), world_for(5).walks.size());
    EXPECT_GT(world_for(12).walkers.size(), world_for(5).walkers.size() * 2);
    EXPECT_GT(world_for(12).waiting.size(), world_for(5).waiting.size());
}

TEST(StreetLife, ParkedCarsStandAtTheKerbOutOfEveryLaneTheRouteOrTheTrafficDrives) {
    const WorldPlan plan = plan_for(5);
    const GeneratedWorld& world = world_for(5);
    ASSERT_GT(world.parked.size(), 20u);
    for (std::size_t i = 0; i < world.parked.size(); ++i) {
        const ParkedCar& car = world.parked[i];
        // Clearance is measured at the car's middle and is negative on the road, so together these
        // two lines put it between 0.5 m and 2 m inside the edge.
        EXPECT_LT(clearance(plan, car.at), -0.5f) << "car " << i << " is on its road";
        EXPECT_GT(clearance(plan, car.at), -2.0f) << "car " << i << " is at the kerb";
        // Nothing drives its lane: a route or a loop near it goes the other way, in the other lane.
        const glm::vec2 heading = direction_of(car.yaw);
        // Traffic loops and the route are tested alike, one segment at a time, against the way the
        // parked car faces.
        for (const auto& line : drives(plan))
                for (std::size_t k = 1; k < line.size(); ++k) {
                    // Repeated points are skipped because normalizing a segment of no length would
                    // divide by zero. Segments over 6 m away are left out as too far off to
                    // matter.
                    if (line[k] == line[k - 1] || point_segment_distance(car.at, line[k - 1], line[k]) > 6.0f) continue;
                    // A dot product below 0.3 means the two headings are more than about 72
                    // degrees apart, so crossing and oncoming lines pass while one going the car's
                    // way fails.
                    ASSERT_LT(glm::dot(glm::normalize(line[k] - line[k - 1]), heading), 0.3f) << "car " << i << " in a bus's or a car's way";
                }
    }
}

/// Whether `line` runs within `reach` of `p` the way `direction` goes: it drives that lane.
bool in_lane_of(const std::vector<glm::vec2>& line, glm::vec2 p, glm::vec2 direction, float reach) {
    // Nearness alone is not enough, since the opposite lane and a crossing street can also be
    // within reach; the segment must head roughly the same way too. Segments of no length are
    // passed over before normalizing.
    for (std::size_t k = 1; k < line.size(); ++k)
        if (line[k] != line[k - 1] && point_segment_distance(p, line[k - 1], line[k]) <= reach &&
            glm::dot(glm::normalize(line[k] - line[k - 1]), direction) >= 0.3f)
            return true;
    return false;
}

TEST(StreetLife, SceneryCarsDriveRoundBlocksOutOfTheTrafficsLanesGivingWayInTheRoutesAndStopAtTheLights) {
    // Level 3's route runs up the motorway beside the town, level 12's through its streets.
    for (int level : {3, 5, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const WorldPlan plan = plan_for(level);
        const GeneratedWorld& world = world_for(level);
        ASSERT_FALSE(world.drives.empty());
        ASSERT_GE(world.cars.size(), world.drives.size());
        // Both totals run over the whole level, since a single drive may have no light or share no
        // lane.
        std::size_t stops = 0, shared_metres = 0;
        for (std::size_t d = 0; d < world.drives.size(); ++d) {
            const Drive& drive = world.drives[d];
            // The loop is closed on a copy, so that its length and the samples below include the
            // side from the last point back to the first.
            std::vector<glm::vec2> loop = drive.points;
            loop.push_back(loop.front());
            const float length = polyline_length(loop);
            stops += drive.stops.size();
            for (const TrafficStop& stop : drive.stops) {
                // A stop is a distance round the loop and has to lie from 0 up to, but not
                // including, the full length, where the count starts again at 0.
                ASSERT_GE(stop.along, 0.0f);
                ASSERT_LT(stop.along, length);
            }
            // A shared stretch may run across the loop's start, so both distances are taken
            // forwards from its beginning. With a 400 m loop and a stretch from 380 to 20, a car
            // at 10 is 30 m in, within the stretch's 40 m; a car at 50 is 70 m in, so outside.
            // Adding the length keeps fmod from returning a negative.
            auto shared = [&](float at) {
                for (const SharedLane& stretch : drive.shared)
                    if (std::fmod(at - stretch.from + length, length) <= std::fmod(stretch.to - stretch.from + length, length)) return true;
                return false;
            };
            for (float at = 0.0f; at < length; at += 2.0f) {
                const LineSpot spot = spot_along(loop, at);
                // In a lane of the road it drives along, to its right: a metre or more from the
                // middle and from the edge.
                float off = std::numeric_limits<float>::infinity(), half = 0.0f;
                // Finds the nearest road that runs along the car's way and keeps its half width.
                // At a junction the crossing road's middle line can be nearer, and measuring from
                // that would report a good lane as bad.
                for (const Road& road : plan.roads)
                    for (std::size_t k = 1; k < road.points.size(); ++k) {
                        const glm::vec2 a = road.points[k - 1], b = road.points[k];
                        // The absolute value accepts a road drawn in either direction, within
                        // about 18 degrees of the car's heading.
                        if (std::abs(glm::dot(glm::normalize(b - a), spot.direction)) < 0.95f) continue;
                        if (const float d = point_segment_distance(spot.point, a, b); d < off) {
                            off = d;
                            half = road.width * 0.5f;
                        }
                    }
                // If no road runs the car's way, the distance stays infinite: this line passes but
                // the next one fails, so a drive that leaves the roads is still caught.
                ASSERT_GT(off, 1.0f) << "drive " << d << " at " << at << " m is off its lane";
                // On a road 8 m wide this leaves 1 m to 3 m from the middle line.
                ASSERT_LT(off, half - 1.0f) << "drive " << d << " at " << at << " m is off its lane";
                // The level's own traffic loops may not be shared at all, so they get a wide reach
                // of 3 m; the route may be shared, but just where the drive has marked a stretch
                // for giving way.
                for (const auto& line : plan.traffic)
                    ASSERT_FALSE(in_lane_of(line, spot.point, spot.direction, 3.0f)) << "drive " << d << " at " << at << " m drives a loop's lane";
                if (in_lane_of(plan.route, spot.point, spot.direction, 1.5f)) {
                    ASSERT_TRUE(shared(at)) << "drive " << d << " at " << at << " m drives the route's lane without giving way";
                    // Samples are 2 m apart, so one sample stands for two metres.
                    shared_metres += 2;
                }
            }
        }
        EXPECT_GT(stops, 0u) << "lights to stop at";
        // Level 3 is left out because its route keeps mostly to the motorway, so the town's drives
        // need not share a lane with it.
        if (level != 3) {
            EXPECT_GT(shared_metres, 100u) << "lanes shared with the route";
        }
    }
}

TEST(StreetLife, TrafficDrivesTheStreetsBesideTheRouteAndCarsStayParkedAlongTheOthers) {
    for (int level : {3, 11}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const WorldPlan plan = plan_for(level);
        const GeneratedWorld& world = world_for(level);
        // Adds up 2 m for a sample within 15 m of the route, over the level's drives together, so
        // several short stretches count as much as one long one.
        float beside = 0.0f;
        for (const Drive& drive : world.drives) {
            std::vector<glm::vec2> loop = drive.points;
            loop.push_back(loop.front());
            for (float at = 0.0f; at < polyline_length(loop); at += 2.0f)
                beside += distance_to_line(spot_along(loop, at).point, plan.route) < 15.0f ? 2.0f : 0.0f;
        }
        EXPECT_GT(beside, 200.0f) << "metres of traffic in the streets the route drives";
        EXPECT_GT(world.parked.size(), 100u);
    }
}

class PedestriansTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                             auto& crowd = e.create_object("Pedestrians").add_component<Pedestrians>();
                                             crowd.height = 0.15f;
                                             crowd.add_line({{0, 0}, {0, 10}}, false);
                                             crowd.add_line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
                                             const Strides& strides = strides_of(3);
                                             for (int k = 0; k < 2; ++k) {
                                                 auto& person = crowd.game_object().add_child("Pedestrian" + std::to_string(k + 1));
                                                 person.add_component<engine::MeshFilter>().mesh = strides[1];
                                                 // The loop counter is also the index of the walk, so
                                                 // Pedestrian1 gets the line and Pedestrian2 the
                                                 // square. Both start 9 m along at 2 m/s, close
                                                 // enough to an end or a corner to reach it within a
                                                 // second.
                                                 crowd.strolls.push_back({person, static_cast<std::size_t>(k), 9.0f, 2.0f, &strides, 0.0f});
                                             }
                                         }}});
        engine.scenes().load_now(0);
    }
    glm::vec3 at(const char* name) { return engine.find("Pedestrians")->find_child(name)->transform().position(); }
    glm::vec3 facing(const char* name) { return engine.find("Pedestrians")->find_child(name)->transform().forward(); }

    engine::Engine engine;
};

TEST_F(PedestriansTest, TheyWalkToTheEndOfALineAndBackAndRoundALoopSteppingAsTheyGo) {
    // Holds mesh addresses, so its size is the number of different poses shown, however often they
    // come round.
    std::set<const engine::MeshData*> poses;
    for (int frame = 0; frame < 10; ++frame) {
        engine.frame(0.1);
        poses.insert(engine.find("Pedestrians")->find_child("Pedestrian1")->get_component<engine::MeshFilter>()->mesh.get());
    }
    // A second at 2 m/s from 9 m along a 10 m line: to its end and 1 m back, facing back.
    EXPECT_NEAR(at("Pedestrian1").z, 9.0f, 0.05f);
    // The crowd's height becomes the walker's y; the points of a walk are x and z on the ground.
    EXPECT_NEAR(at("Pedestrian1").y, 0.15f, 1e-4f);
    EXPECT_LT(facing("Pedestrian1").z, -0.9f);
    EXPECT_EQ(poses.size(), 3u) << "left, together and right";
    // Round the loop: 9 m along its first side, then 2 m up the second.
    EXPECT_NEAR(at("Pedestrian2").x, 10.0f, 0.05f);
    EXPECT_NEAR(at("Pedestrian2").z, 1.0f, 0.05f);
    EXPECT_GT(facing("Pedestrian2").z, 0.9f);
    // Round and round: after a whole lap of 40 m it is back where it was.
    for (int frame = 0; frame < 200; ++frame) engine.frame(0.1);
    // The 200 frames of 0.1 s at 2 m/s make 40 m, one lap exactly, so the same spot is expected; a
    // slip at the join of the loop would show here.
    EXPECT_NEAR(at("Pedestrian2").x, 10.0f, 0.05f);
    EXPECT_NEAR(at("Pedestrian2").z, 1.0f, 0.05f);
}

TEST_F(PedestriansTest, OnlyThoseNearThePlayersBusAreShown) {
    // The bus is made after the scene has loaded, so the crowd must find it while playing and not
    // just at its start.
    auto& bus = engine.create_object("BUS");
    bus.set_tag("Player");
    bus.transform().local_position = {500.0f, 0.0f, 0.0f};
    engine.frame(0.1);
    EXPECT_FALSE(engine.find("Pedestrians")->find_child("Pedestrian1")->active_self()) << "500 m off";
    bus.transform().local_position = {20.0f, 0.0f, 0.0f};
    engine.frame(0.1);
    EXPECT_TRUE(engine.find("Pedestrians")->find_child("Pedestrian1")->active_self());
}

// Puts two cars on one loop, the second at 390 m, which is 10 m behind the first at 0 once the 400
// m wrap is counted. That pair checks both the stop at the light and the following across the
// loop's end.
class SceneryTrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                             auto& traffic = e.create_object("SceneryTraffic").add_component<SceneryTraffic>();
                                             // A block 100 m square, a light of phase 0 at 120 m round.
                                             traffic.add_loop({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{120.0f, 0}}, {}});
                                             for (float along : {0.0f, 390.0f}) {
                                                 auto& car = traffic.game_object().add_child("SceneryCar");
                                                 traffic.cars.push_back({car, 0, along, 0.0f, 0.0f, false});
                                             }
                                         }}});
        engine.scenes().load_now(0);
    }
    SceneryTraffic& traffic() { return *engine.find("SceneryTraffic")->get_component<SceneryTraffic>(); }
    /// Plays until the game clock reads `t`, and the least gap between the two cars meanwhile.
    float play_until(double t) {
        // Play goes on from wherever the clock stands, so a second call covers just the time since
        // the first. If the time has already passed, no frame runs and the huge starting value
        // comes back.
        float least = 1e9f;
        while (engine.clock().time() < t) {
            engine.frame(0.05);
            const auto& cars = traffic().cars;
            // The distance forward from car 1 to car 0, wrapped: at the start 0 - 390 + 400 = 10.
            least = std::min(least, std::fmod(cars[0].along - cars[1].along + 400.0f, 400.0f));
        }
        return least;
    }

    engine::Engine engine;
};

TEST_F(SceneryTrafficTest, TheyStopAtTheirRedLightGoOnAtGreenAndKeepTheirDistance) {
    // Green for the first 10 s, amber, then red from 12 s to 24 s.
    float least = play_until(23.0);
    const float waiting = traffic().cars[0].along;
    EXPECT_GT(waiting, 115.0f);
    EXPECT_LE(waiting, 120.0f) << "stopped before its light";
    EXPECT_NEAR(traffic().cars[0].speed, 0.0f, 1e-3f);
    // Round the corner at 100 m it turned to drive along +X.
    EXPECT_GT(engine.find("SceneryTraffic")->child(0).transform().forward().x, 0.9f);
    // Six seconds past the green is enough to clear the light, and the smaller of the two spells'
    // gaps is kept, so that pulling away is covered as well as queueing.
    least = std::min(least, play_until(30.0));
    EXPECT_GT(traffic().cars[0].along, 130.0f) << "on again at green";
    EXPECT_GE(least, traffic().gap - 0.5f) << "the one behind kept its distance";
}

/// A 400 m block with a light of each phase and six cars bunched unevenly round it, one just
/// short of the loop's end, so that queues form at both lights and cars keep crossing the end.
class CrowdedLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                             auto& traffic = e.create_object("SceneryTraffic").add_component<SceneryTraffic>();
                                             traffic.add_loop({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{120.0f, 0}, {330.0f, 1}}, {}});
                                             // The nearest pairs start 15 m apart, among them 395
                                             // and 10, whose gap runs across the loop's end. A
                                             // follower that compared plain distances would see no
                                             // car ahead of the one at 395.
                                             for (float along : {395.0f, 10.0f, 30.0f, 50.0f, 200.0f, 215.0f}) {
                                                 auto& car = traffic.game_object().add_child("SceneryCar");
                                                 traffic.cars.push_back({car, 0, along, 0.0f, 0.0f, false});
                                             }
                                         }}});
        engine.scenes().load_now(0);
    }
    SceneryTraffic& traffic() { return *engine.find("SceneryTraffic")->get_component<SceneryTraffic>(); }
    /// The order of the cars round the loop, starting from car 0.
    std::vector<std::size_t> order() {
        const auto& cars = traffic().cars;
        std::vector<std::size_t> ids(cars.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = i;
        const float from = cars[0].along;
        std::sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) {
            return std::fmod(cars[a].along - from + 400.0f, 400.0f) < std::fmod(cars[b].along - from + 400.0f, 400.0f);
        });
        return ids;
    }

    engine::Engine engine;
};

TEST_F(CrowdedLoopTest, EveryCarKeepsItsDistanceFromTheOneAheadAndNoneOvertakesRoundTheLoopsEnd) {
    const std::vector<std::size_t> before = order();
    float least = std::numeric_limits<float>::infinity();
    float driven = 0.0f;
    // This plays 90 s in steps of 1/35 s, long enough for the lights to change several times.
    for (int frame = 0; frame < 35 * 90; ++frame) {
        const float first = traffic().cars[0].along;
        engine.frame(1.0 / 35.0);
        // Progress is summed frame by frame with the wrap undone, since the distance itself drops
        // back at the loop's end: from 399.8 to 0.1 counts as 0.3 m.
        driven += std::fmod(traffic().cars[0].along - first + 400.0f, 400.0f);
        const auto& cars = traffic().cars;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            // The car ahead is searched for among the others afresh, not taken from the list
            // order, so the check does not lean on the order it is meant to help prove.
            float ahead = std::numeric_limits<float>::infinity();
            for (std::size_t k = 0; k < cars.size(); ++k)
                if (k != i) ahead = std::min(ahead, std::fmod(cars[k].along - cars[i].along + 400.0f, 400.0f));
            least = std::min(least, ahead);
        }
    }
    EXPECT_GE(least, traffic().gap - 0.5f) << "bumper to bumper at most";
    // Needed besides the gap: a car that jumped past another between two frames would find itself
    // nearly a lap behind it, and the least gap could miss that.
    EXPECT_EQ(order(), before) << "nobody overtook";
    EXPECT_GT(driven, 400.0f) << "round the loop at least once, through both lights";
}

TEST_F(CrowdedLoopTest, CarsDrivingUnseenFarOffAreShownWhereTheyHaveGotToWhenTheBusComesNear) {
    auto& bus = engine.create_object("BUS");
    bus.set_tag("Player");
    bus.transform().local_position = {2000.0f, 0.0f, 0.0f};
    engine.frame(1.0 / 35.0);
    for (std::size_t i = 0; i < traffic().cars.size(); ++i)
        EXPECT_FALSE(engine.find("SceneryTraffic")->child(i).active_self()) << "car " << i << ", 2 km off";
    // The cars drive on for 40 s while hidden, so the places where they were last shown are out of
    // date by the time the bus returns.
    for (int frame = 0; frame < 35 * 40; ++frame) engine.frame(1.0 / 35.0);
    bus.transform().local_position = {50.0f, 0.0f, 50.0f};
    // One frame has to be enough both to show a car and to move it; showing it first and placing
    // it a frame later would make it jump in view.
    engine.frame(1.0 / 35.0);
    const auto& loop = traffic().loops[0];
    for (std::size_t i = 0; i < traffic().cars.size(); ++i) {
        const engine::GameObject& car = engine.find("SceneryTraffic")->child(i);
        ASSERT_TRUE(car.active_self()) << "car " << i;
        const glm::vec2 spot = spot_along(loop.points, traffic().cars[i].along).point;
        EXPECT_NEAR(car.transform().position().x, spot.x, 1e-3f) << "car " << i;
        EXPECT_NEAR(car.transform().position().z, spot.y, 1e-3f) << "car " << i;
    }
}

/// One car round a block 100 m square whose second side, from 50 m round to 150 m, is the route's
/// lane too; and the player's bus.
class GiveWayTest : public ::testing::Test {
protected:
    // The starting distance is a parameter because the tests need the car either before the shared
    // stretch or inside it. Call this before bus_at, which looks up the bus made here and does not
    // check that it was found.
    void start(float along) {
        engine.scenes().set_build_list({{"GamePlay", [along](engine::Engine& e) {
                                             auto& traffic = e.create_object("SceneryTraffic").add_component<SceneryTraffic>();
                                             traffic.add_loop({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {}, {{50.0f, 150.0f}}});
                                             auto& car = traffic.game_object().add_child("SceneryCar");
                                             traffic.cars.push_back({car, 0, along, 0.0f, 0.0f, false});
                                         }}});
        engine.scenes().load_now(0);
        auto& bus = engine.create_object("BUS");
        bus.set_tag("Player");
    }
    /// The bus stands at `at` heading `yaw` degrees.
    void bus_at(glm::vec2 at, float yaw) {
        auto& place = engine.find("BUS")->transform();
        // The second ground coordinate goes to z. A yaw of 0 faces +Z, along the block's first
        // side, and 90 faces +X, along its second.
        place.local_position = {at.x, 0.0f, at.y};
        place.local_rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    void play(double seconds) {
        // The end is fixed once from the current clock, so calls can follow one another; steps of
        // 0.05 s may overrun it slightly.
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until) engine.frame(0.05);
    }
    const SceneryTraffic::Car& car() { return engine.find("SceneryTraffic")->get_component<SceneryTraffic>()->cars[0]; }
    bool shown() { return engine.find("SceneryTraffic")->child(0).active_self(); }

    engine::Engine engine;
};

TEST_F(GiveWayTest, ACarWaitsBeforeTheRoutesLaneWhileTheBusIsNearAndGoesOnOnceItHasGone) {
    start(0.0f);
    // The bus is 30 m beyond the shared side and not in the lane itself, so it is nearness to the
    // stretch that holds the car back.
    bus_at({50.0f, 130.0f}, 0.0f);
    play(20.0);
    // The lower bound shows that the car drove up and waited near the stretch at 50 m, instead of
    // standing still from the start.
    EXPECT_GT(car().along, 40.0f);
    EXPECT_LE(car().along, 50.0f) << "waiting before the shared stretch";
    EXPECT_NEAR(car().speed, 0.0f, 1e-3f);
    bus_at({1000.0f, 1000.0f}, 0.0f);
    play(5.0);
    EXPECT_GT(car().along, 55.0f) << "on its way once the bus is far";
}

TEST_F(GiveWayTest, ACarFollowsTheBusIntoTheLaneKeepingItsDistance) {
    start(0.0f);
    // In the lane, 120 m round, heading along it (+X).
    bus_at({20.0f, 100.0f}, 90.0f);
    play(30.0);
    // The 12 is the distance the car keeps behind the bus: 120 - 12 = 108 m round.
    EXPECT_NEAR(car().along, 120.0f - 12.0f, 0.5f) << "behind the bus by its gap";
    EXPECT_TRUE(shown());
}

TEST_F(GiveWayTest, ACarTheBusComesUpBehindMakesWayUntilTheBusHasPassed) {
    // At 70 m the car is already inside the shared stretch, so it cannot wait before it; the bus,
    // 8 m behind on the same side and heading the same way, would have to drive through it.
    start(70.0f);
    bus_at({0.0f, 62.0f}, 0.0f);
    play(0.5);
    EXPECT_FALSE(shown());
    const float stood = car().along;
    // The bus is now 10 m past the car's spot, still too close for the car to come back into view.
    bus_at({0.0f, 80.0f}, 0.0f);
    play(2.0);
    EXPECT_FALSE(shown()) << "the bus beside where it was";
    // While hidden the car must hold its place; if it drove on unseen it could reappear in front
    // of the bus.
    EXPECT_FLOAT_EQ(car().along, stood);
    bus_at({100.0f, 200.0f}, 0.0f);
    play(1.0);
    EXPECT_TRUE(shown());
    EXPECT_GT(car().along, stood);
}

TEST(StreetLife, ThePeopleInTheSceneAreSceneryWithNoTagAndNoCollider) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                         // Builds just the people, on an empty object, so the
                                         // counts and checks below concern nothing else in the
                                         // level.
                                         scenes::people_the_streets(e.create_object("World"), world_for(5));
                                     }}});
    engine.scenes().load_now(0);
    const engine::GameObject* crowd = engine.find("World")->find_child("Pedestrians");
    ASSERT_NE(crowd, nullptr);
    // Walkers and those waiting are children of the same object, so the two counts add up to its
    // number of children.
    EXPECT_EQ(crowd->child_count(), world_for(5).walkers.size() + world_for(5).waiting.size());
    for (std::size_t i = 0; i < crowd->child_count(); ++i) {
        const engine::GameObject& person = crowd->child(i);
        EXPECT_EQ(person.tag(), "Untagged") << person.name();
        // The search takes in the person's children too, so a collider on a part of the figure
        // would also be found.
        EXPECT_EQ(person.get_component_in_children<engine::Collider>(), nullptr) << person.name();
    }
}

}  // namespace
}  // namespace busline::world
