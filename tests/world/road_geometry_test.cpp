// Reading along polylines and finding the road under a point: the measures the level file is
// checked with, the level builder places volumes by and the autopilot steers along.

#include <cmath>

#include <gtest/gtest.h>

#include "src/world/road_geometry.hpp"
#include "tests/support/near.hpp"

namespace busline::world {
namespace {

using test_support::near;

// Checks the road measures against answers worked out by hand, on lines simple enough to follow on
// paper. This elbow, 10 m along +y and then 10 m along +x, serves both the reading along a line
// and the distance to one. The last test puts two crossing roads under one point, where distance
// alone would not settle which road is meant.
const std::vector<glm::vec2> elbow = {{0, 0}, {0, 10}, {10, 10}};

TEST(RoadGeometry, SpotsAlongAPolylineAreHeldToItsEnds) {
    struct Case {
        float at;
        glm::vec2 point, direction;
    };
    // The corner at exactly 10 still belongs to the first leg, so its direction is (0, 1); 13 is 3
    // m into the second leg. Distances before the start or past the end stop at the end points.
    const Case cases[] = {
        {-5.0f, {0, 0}, {0, 1}}, {4.0f, {0, 4}, {0, 1}},   {10.0f, {0, 10}, {0, 1}},
        {13.0f, {3, 10}, {1, 0}}, {20.0f, {10, 10}, {1, 0}}, {99.0f, {10, 10}, {1, 0}},
    };
    for (const Case& c : cases) {
        const LineSpot spot = spot_along(elbow, c.at);
        EXPECT_TRUE(near(spot.point, c.point)) << c.at;
        EXPECT_TRUE(near(spot.direction, c.direction)) << c.at;
    }
    EXPECT_FLOAT_EQ(polyline_length(elbow), 20.0f);
    EXPECT_TRUE(near(spot_along({{2, 3}}, 5.0f).point, glm::vec2(2, 3)));
}

TEST(RoadGeometry, ACursorAlongALineFindsWhatTheWholeReadFinds) {
    // Forward, back and jumping, over a repeated point and past both ends: the cursor it keeps
    // must never leave it somewhere else than reading from the start would.
    const std::vector<glm::vec2> line = {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}};
    const std::vector<float> starts = running_lengths(line);
    ASSERT_EQ(starts.size(), line.size());
    EXPECT_FLOAT_EQ(starts.back(), polyline_length(line));
    const float walk[] = {0.0f, 3.0f, 9.9f, 10.0f, 10.1f, 15.0f, 20.0f, 29.0f, 30.0f, 45.0f,
                          25.0f, 10.0f, 0.5f, -3.0f, 28.0f, 2.0f};
    std::size_t segment = 0;
    for (const float at : walk) {
        const LineSpot read = spot_along(line, at);
        const LineSpot kept = spot_along(line, starts, at, segment);
        EXPECT_TRUE(near(kept.point, read.point)) << at;
        EXPECT_TRUE(near(kept.direction, read.direction)) << at;
    }
}

TEST(RoadGeometry, HeadingsAndSides) {
    EXPECT_FLOAT_EQ(yaw_of({0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(yaw_of({1, 0}), 90.0f);
    // Yaw stays in 0 to 360 degrees, so this is 270 and not -90.
    EXPECT_FLOAT_EQ(yaw_of({-1, 0}), 270.0f);
    EXPECT_TRUE(near(direction_of(90.0f), glm::vec2(1, 0)));
    for (float yaw : {0.0f, 37.5f, 180.0f, 300.0f}) EXPECT_NEAR(yaw_of(direction_of(yaw)), yaw, 1e-3f);
    EXPECT_TRUE(near(right_of({0, 1}), glm::vec2(1, 0)));
    EXPECT_TRUE(near(on_ground({3, 4}), glm::vec3(3, 0, 4)));
}

TEST(RoadGeometry, DistancesToSegmentsAndLines) {
    EXPECT_TRUE(near(closest_on_segment({5, 3}, {0, 0}, {10, 0}), glm::vec2(5, 0)));
    EXPECT_TRUE(near(closest_on_segment({-4, 3}, {0, 0}, {10, 0}), glm::vec2(0, 0)));
    // A segment of no length has to answer with its own point.
    EXPECT_TRUE(near(closest_on_segment({1, 1}, {2, 2}, {2, 2}), glm::vec2(2, 2)));
    EXPECT_FLOAT_EQ(point_segment_distance({13, 4}, {0, 0}, {10, 0}), 5.0f);
    EXPECT_FLOAT_EQ(segment_distance({0, -1}, {0, 1}, {-1, 0}, {1, 0}), 0.0f);
    EXPECT_FLOAT_EQ(segment_distance({0, 0}, {0, 1}, {3, 0}, {3, 1}), 3.0f);
    EXPECT_FLOAT_EQ(distance_to_line({5, 12}, elbow), 2.0f);
}

TEST(RoadGeometry, TheRoadUnderAPointIsTheOneRunningAlongIt) {
    const std::vector<Road> roads = {{"Street", 8.0f, {{0, 0}, {100, 0}}}, {"Avenue", 8.0f, {{50, -50}, {50, 50}}}};
    // The point is 2 m from Street's line and right on Avenue's, so the heading decides.
    const RoadSpot along_street = road_under(roads, {50, 2}, {1, 0});
    ASSERT_TRUE(along_street.road);
    EXPECT_EQ(along_street.road->name, "Street");
    EXPECT_TRUE(near(along_street.centre, glm::vec2(50, 0)));
    const RoadSpot along_avenue = road_under(roads, {51, 2}, {0, -1});
    ASSERT_TRUE(along_avenue.road);
    EXPECT_EQ(along_avenue.road->name, "Avenue");
    // Half of 8 m is 4 m, so 4.5 m is off the road.
    EXPECT_FALSE(road_under(roads, {20, 4.5f}, {1, 0}).road);
}

// The index must answer exactly as the plain scan does: same road, same centre point, ties broken
// the same way, nothing found off the roads, beyond the town or at a point that is not a number.
TEST(RoadGeometry, TheRoadIndexAnswersAsTheScanDoes) {
    const std::vector<Road> roads = {{"Street", 8.0f, {{0, 0}, {100, 0}, {100, 70}}},
                                     {"Avenue", 8.0f, {{50, -50}, {50, 50}}},
                                     {"Twin", 8.0f, {{0, 0}, {100, 0}}},
                                     {"Diagonal", 6.0f, {{-30, -30}, {20, 35}, {21, 35}}}};
    const RoadIndex index(roads);
    const glm::vec2 directions[] = {{1, 0}, {0, 1}, glm::normalize(glm::vec2(1, 1))};
    int on_road = 0;
    for (float x = -45.0f; x <= 115.0f; x += 0.75f)
        for (float y = -60.0f; y <= 80.0f; y += 0.75f)
            for (const glm::vec2 direction : directions) {
                const RoadSpot scanned = road_under(roads, {x, y}, direction);
                const RoadSpot indexed = index.under({x, y}, direction);
                ASSERT_EQ(indexed.road, scanned.road) << "at " << x << ", " << y;
                if (scanned.road) {
                    ++on_road;
                    EXPECT_TRUE(near(indexed.centre, scanned.centre));
                }
            }
    EXPECT_GT(on_road, 1000);
    EXPECT_EQ(index.under({50, 2}, {1, 0}).road->name, "Street");
    EXPECT_FALSE(index.under({5000, 2}, {1, 0}).road);
    EXPECT_FALSE(index.under({NAN, 2}, {1, 0}).road);
    EXPECT_FALSE(RoadIndex({}).under({0, 0}, {1, 0}).road);
}

}  // namespace
}  // namespace busline::world
