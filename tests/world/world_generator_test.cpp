// The world generator on the shipped levels file, without a window: the same seed gives the same
// world; nothing painted on the road lies over anything else painted at its height (what would
// flicker); no building stands on a road, a level's feature or another building; nothing solid
// stands where a bus follows its route.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "src/scenes/level_file.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/world_generator.hpp"
#include "tests/world/generated_worlds.hpp"

namespace busline::world {
namespace {

std::size_t vertex_count(const std::vector<WorldPiece>& pieces) {
    std::size_t n = 0;
    for (const WorldPiece& p : pieces) n += p.mesh.vertices.size();
    return n;
}

/// Whether two convex polygons share more than an edge: no axis of theirs separates them by
/// less than a millimetre of overlap.
bool overlapping(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    // Two convex shapes that are apart can be separated along the normal of an edge of one of
    // them, but it may be either one's edge, so both polygons supply axes.
    for (const auto* poly : {&a, &b})
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const glm::vec2 e = (*poly)[(i + 1) % poly->size()] - (*poly)[i];
            // Two corners in the same place give an edge with no direction, and normalizing it
            // would put NaN into the comparisons below.
            if (glm::length(e) < 1e-5f) continue;
            // The axis has unit length, so the projections are in metres and the threshold below
            // really is a millimetre.
            const glm::vec2 axis = glm::normalize(glm::vec2(-e.y, e.x));
            float a_low = INFINITY, a_high = -INFINITY, b_low = INFINITY, b_high = -INFINITY;
            for (glm::vec2 p : a) {
                a_low = std::min(a_low, glm::dot(p, axis));
                a_high = std::max(a_high, glm::dot(p, axis));
            }
            for (glm::vec2 p : b) {
                b_low = std::min(b_low, glm::dot(p, axis));
                b_high = std::max(b_high, glm::dot(p, axis));
            }
            // The length shared on this axis, negative when there is a gap. Spans 0 to 2 and 2 to
            // 5 share 0, so polygons that merely touch count as apart; 0 to 2 and 1.9 to 5 share
            // 0.1 and the next axis has to decide.
            if (std::min(a_high, b_high) - std::max(a_low, b_low) < 1e-3f) return false;
        }
    return true;
}

/// Pairs of polygons at one height that overlap, as "i/j" for the message.
std::vector<std::string> overlaps(const std::vector<FlatPolygon>& polygons) {
    struct Box {
        glm::vec2 low, high;
    };
    std::vector<Box> boxes;
    for (const FlatPolygon& p : polygons) {
        // Starts inside out, so the first corner sets both ends whatever its sign.
        Box box{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
        for (glm::vec2 c : p.corners) {
            box.low = glm::min(box.low, c);
            box.high = glm::max(box.high, c);
        }
        boxes.push_back(box);
    }
    std::vector<std::size_t> order(polygons.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the polygons where they are, so the pairs reported still name
    // positions in the caller's list. The order by left edge is what allows the early break below.
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return boxes[x].low.x < boxes[y].low.x; });
    std::vector<std::string> found;
    for (std::size_t m = 0; m < order.size(); ++m)
        for (std::size_t n = m + 1; n < order.size(); ++n) {
            const std::size_t i = order[m], j = order[n];
            // Later polygons in the order start at least as far right, so once one starts beyond
            // the right edge of i none after it can reach i. With i ending at x = 10, a j starting
            // at 10 ends the scan.
            if (boxes[j].low.x >= boxes[i].high.x) break;
            // Nothing is sorted by y, so a miss here says nothing about the next polygon: skip
            // this one and go on.
            if (boxes[j].low.y >= boxes[i].high.y || boxes[i].low.y >= boxes[j].high.y) continue;
            // Surfaces more than a tenth of a millimetre apart in height count as different layers
            // and may lie over each other.
            if (std::abs(polygons[i].y - polygons[j].y) > 1e-4f) continue;
            if (overlapping(polygons[i].corners, polygons[j].corners))
                found.push_back(std::to_string(i) + "/" + std::to_string(j));
        }
    return found;
}

TEST(WorldGenerator, TheSameSeedMakesTheSameWorldAndAnotherSeedAnotherOne) {
    const GeneratedWorld& first = world_for(4);
    // Generated here from the plan, to compare a second run with the world that world_for hands
    // out.
    const GeneratedWorld again = generate_world(plan_for(4));
    // The sizes are asserted before the loops index both worlds with the same counters.
    ASSERT_EQ(first.pieces.size(), again.pieces.size());
    for (std::size_t i = 0; i < first.pieces.size(); ++i) {
        ASSERT_EQ(first.pieces[i].mesh.vertices.size(), again.pieces[i].mesh.vertices.size());
        // A sample keeps the test quick. The step of 97 is not a multiple of 4, so in meshes made
        // of quads it falls on different corners in turn.
        for (std::size_t v = 0; v < first.pieces[i].mesh.vertices.size(); v += 97)
            EXPECT_EQ(first.pieces[i].mesh.vertices[v].position, again.pieces[i].mesh.vertices[v].position);
    }
    EXPECT_EQ(first.buildings, again.buildings);
    EXPECT_EQ(first.trees, again.trees);
    WorldPlan other = plan_for(4);
    // The seed is the one thing changed in the plan, so different buildings can come from nothing
    // else.
    other.seed += 1;
    EXPECT_NE(generate_world(other).buildings, first.buildings);
}

TEST(WorldGenerator, NothingPaintedOnTheRoadLiesOverAnythingElseAtItsHeight) {
    for (int level : {1, 9}) {
        const GeneratedWorld& world = world_for(level);
        // Lower bounds first, since an empty list has no overlaps and would pass the checks below.
        EXPECT_GT(world.road_polygons.size(), 50u);
        EXPECT_GT(world.marking_polygons.size(), 500u);
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // offending pairs. Roads and markings are checked apart, each against its own kind.
        EXPECT_EQ(overlaps(world.road_polygons), std::vector<std::string>{}) << "level " << level;
        EXPECT_EQ(overlaps(world.marking_polygons), std::vector<std::string>{}) << "level " << level;
    }
}

TEST(WorldGenerator, TheRoadSurfacesCoverEveryRoute) {
    // Every metre of every route lies on a piece of asphalt: no holes at the junctions.
    const GeneratedWorld& world = world_for(1);
    // The routes of all the levels are held against the world made for level 1, so its roads have
    // to carry the other levels' routes too.
    for (const scenes::Level& level : levels().levels) {
        const float length = polyline_length(level.route);
        for (float at = 0.0f; at <= length; at += 2.0f) {
            const glm::vec2 p = spot_along(level.route, at).point;
            // overlapping() needs shapes with some area, so the point becomes a triangle with
            // sides of 1 cm. Its narrowest width is about 7 mm, well over the millimetre that
            // counts as overlap, while a bare point would never count.
            const bool covered = std::any_of(world.road_polygons.begin(), world.road_polygons.end(),
                                             [&](const FlatPolygon& poly) { return overlapping({p, p + glm::vec2(0.01f, 0), p + glm::vec2(0, 0.01f)}, poly.corners); });
            ASSERT_TRUE(covered) << "level " << level.number << " at " << at << " m";
        }
    }
}

TEST(WorldGenerator, NoBuildingStandsOnARoadAFeatureOrAnotherBuilding) {
    for (int level : {1, 12}) {
        const GeneratedWorld& world = world_for(level);
        const WorldPlan plan = plan_for(level);
        EXPECT_GT(world.buildings.size(), 150u);
        for (std::size_t b = 0; b < world.buildings.size(); ++b) {
            const auto& c = world.buildings[b];
            const std::vector<glm::vec2> footprint(c.begin(), c.end());
            // The distance runs from the road's centre line to the building's walls, so half the
            // width is the road's edge: beside a road 8 m wide each wall must be more than 4 m
            // from the line.
            for (const Road& road : plan.roads)
                for (std::size_t i = 1; i < road.points.size(); ++i)
                    for (std::size_t k = 0; k < 4; ++k)
                        ASSERT_GT(segment_distance(road.points[i - 1], road.points[i], c[k], c[(k + 1) % 4]), road.width * 0.5f)
                            << "building " << b << " on " << road.name;
            // Buildings are held to half of a feature's radius, a looser rule than the trees' test
            // uses, where the whole radius and the crown's own must fit.
            for (const KeepClear& feature : plan.features)
                for (std::size_t k = 0; k < 4; ++k)
                    ASSERT_GT(point_segment_distance(feature.centre, c[k], c[(k + 1) % 4]), feature.radius * 0.5f)
                        << "building " << b << " on a feature";
            // Starting at b + 1 tests each pair once and never a building against itself.
            for (std::size_t other = b + 1; other < world.buildings.size(); ++other) {
                const auto& d = world.buildings[other];
                ASSERT_FALSE(overlapping(footprint, {d.begin(), d.end()})) << "buildings " << b << " and " << other;
            }
        }
    }
}

TEST(WorldGenerator, NoTreeOrBushStandsOnARoadAFeatureOrABuilding) {
    for (int level : {1, 3, 12}) {
        const GeneratedWorld& world = world_for(level);
        const WorldPlan plan = plan_for(level);
        ASSERT_GT(world.trees.size(), 1000u) << "level " << level;
        for (std::size_t t = 0; t < world.trees.size(); ++t) {
            const TreeSpot& tree = world.trees[t];
            // The crown must clear the road, not just the trunk: with a road 8 m wide and a crown
            // of radius 2, the centre has to be more than 6 m from the centre line.
            for (const Road& road : plan.roads)
                ASSERT_GT(distance_to_line(tree.centre, road.points) - road.width * 0.5f, tree.radius)
                    << "level " << level << ": tree " << t << " over " << road.name;
            for (const KeepClear& feature : plan.features)
                ASSERT_GT(glm::distance(tree.centre, feature.centre), feature.radius + tree.radius)
                    << "level " << level << ": tree " << t << " on a feature";
            // The crown is taken as the square around its circle, because overlapping() works on
            // polygons. The corners reach about 1.4 times the radius, so the check is a little
            // stricter than the round crown needs.
            const glm::vec2 c = tree.centre, r{tree.radius, 0.0f}, u{0.0f, tree.radius};
            const std::vector<glm::vec2> crown = {c - r - u, c + r - u, c + r + u, c - r + u};
            for (const auto& building : world.buildings)
                ASSERT_FALSE(overlapping(crown, {building.begin(), building.end()}))
                    << "level " << level << ": tree " << t << " in a building";
        }
    }
}

TEST(WorldGenerator, TheForestLevelsWoodsStandCloseOnBothSidesOfTheCountryRoadsTreesOfEverySize) {
    const GeneratedWorld& forest = world_for(3);
    const WorldPlan plan = plan_for(3);
    EXPECT_GT(forest.trees.size(), 3 * world_for(12).trees.size()) << "the snow levels' trees stand scattered";
    float smallest = INFINITY, largest = 0.0f;
    for (const TreeSpot& tree : forest.trees) {
        smallest = std::min(smallest, tree.radius);
        largest = std::max(largest, tree.radius);
    }
    EXPECT_LT(smallest, 0.6f * largest) << "bushes, young trees and tall ones";
    // Every 40 m of the level's route out of town, trees and bushes within 30 m of the road's
    // edge on either side.
    const Road* widest = &plan.roads.front();
    // The widest road's half width sets the reach of the count, whichever road the route is on at
    // that spot. If the widest is 14 m, trees are counted up to 37 m from the route.
    for (const Road& road : plan.roads) widest = road.width > widest->width ? &road : widest;
    int country = 0, wooded = 0, standing = 0;
    const auto& route = levels().level(3)->route;
    for (float at = 0.0f; at < polyline_length(route); at += 40.0f) {
        const LineSpot spot = spot_along(route, at);
        // A building whose first corner is within 80 m marks the spot as town, where woods are not
        // expected, and the spot is left out of the count.
        const bool by_a_building = std::any_of(forest.buildings.begin(), forest.buildings.end(),
                                               [&](const auto& b) { return glm::distance(b[0], spot.point) < 80.0f; });
        if (by_a_building) continue;
        ++country;
        int left = 0, right = 0;
        for (const TreeSpot& tree : forest.trees) {
            const glm::vec2 off = tree.centre - spot.point;
            if (glm::length(off) > widest->width * 0.5f + 30.0f) continue;
            (glm::dot(off, right_of(spot.direction)) > 0.0f ? right : left) += 1;
        }
        // A spot is wooded only with at least four on both sides; thick woods on one side and a
        // bare verge on the other do not count.
        wooded += left >= 4 && right >= 4;
        standing += left + right;
    }
    ASSERT_GT(country, 10) << "level 3 drives out of town";
    // A share rather than all, so a few open spots are allowed: of 20 country spots, 15 must be
    // wooded.
    EXPECT_GT(static_cast<float>(wooded), 0.7f * static_cast<float>(country)) << wooded << " of " << country;
    // More than 20 per spot on average, both sides together. The circles are over 30 m in radius
    // and 40 m apart, so one tree may be counted at two spots.
    EXPECT_GT(standing, 2 * 10 * country) << "a dozen or so on a side, not a scattered few";
}

// Trees, parked cars and the parks' fences are the chunks' details: each chunk's have a far
// version of a small share of their triangles, standing where they stand; the forest's and the
// snow's trees are all details.
TEST(WorldGenerator, TheChunksDetailsHaveFarVersionsOfFewTrianglesWhereTheyStand) {
    for (const int level : {3, 11}) {
        SCOPED_TRACE(level);
        const GeneratedWorld& world = world_for(level);
        std::size_t near = 0, far = 0, details = 0;
        for (const auto* pieces : {&world.pieces, &world.scenery})
            for (const WorldPiece& piece : *pieces) {
                // Pieces without a far version are not details and stay out of both sums.
                if (!piece.far) continue;
                ++details;
                EXPECT_EQ(piece.surface, Surface::Paint);
                near += piece.mesh.indices.size();
                far += piece.far->indices.size();
                // A far version may be empty. It still counts as a detail of no triangles, but it
                // has no corners to make a box from.
                if (piece.far->indices.empty()) continue;
                const engine::Bounds n = engine::mesh_bounds(piece.mesh), f = engine::mesh_bounds(*piece.far);
                // The far mesh may stick out of the near one's box by up to a metre on each side,
                // room for its simpler shapes.
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(f.min, n.min - 1.0f)) && glm::all(glm::lessThanEqual(f.max, n.max + 1.0f)));
            }
        EXPECT_GT(details, 20u);
        // Under a quarter of the near triangles in total; a single piece may have a larger share.
        // Multiplying avoids the rounding of whole-number division.
        EXPECT_LT(far * 4, near) << far << " of " << near;
        for (const WorldPiece& piece : world.scenery) EXPECT_TRUE(piece.far.has_value());
    }
}

// A tree's trunk near a road stops the bus; bushes and young growth do not, nor does anything
// further out, where no bus goes. The forest's bushes are the spots of radius 1.4.
TEST(WorldGenerator, TrunksWithin20MetresOfARoadAreSolidAndUndergrowthIsNot) {
    for (int level : {3, 12}) {
        SCOPED_TRACE(level);
        const GeneratedWorld& world = world_for(level);
        const WorldPlan plan = plan_for(level);
        // The centres are compared exactly, so this relies on a trunk's solid being given the
        // tree's own centre unchanged. The narrow width and the height keep out walls and low
        // barriers that might share the spot.
        auto solid_at = [&](glm::vec2 p) {
            return std::any_of(world.solids.begin(), world.solids.end(),
                               [&](const Solid& s) { return s.centre == p && s.size.x < 1.0f && s.height > 1.5f; });
        };
        int near_trunks = 0, near_bushes = 0;
        for (const TreeSpot& tree : world.trees) {
            float clearance = INFINITY;
            for (const Road& road : plan.roads)
                clearance = std::min(clearance, distance_to_line(tree.centre, road.points) - road.width * 0.5f);
            // Radius is the only mark of a bush here, compared exactly with 1.4. Changing the
            // bushes' size in the generator means changing it here too. On level 12 no spot is
            // taken for a bush.
            const bool bush = level == 3 && tree.radius == 1.4f;
            // The limit is 20 m, and spots between 19.5 and 20.5 m are not judged, so small
            // differences in how the clearance is measured can't decide the result.
            if (clearance < 19.5f) {
                (bush ? near_bushes : near_trunks) += 1;
                EXPECT_EQ(solid_at(tree.centre), !bush) << "at " << tree.centre.x << " " << tree.centre.y;
            } else if (clearance > 20.5f) {
                EXPECT_FALSE(solid_at(tree.centre)) << "far off at " << tree.centre.x << " " << tree.centre.y;
            }
        }
        EXPECT_GT(near_trunks, 100);
        if (level == 3) {
            EXPECT_GT(near_bushes, 20);
        }
    }
}

TEST(WorldGenerator, NothingSolidStandsWhereABusFollowsItsRoute) {
    const GeneratedWorld& world = world_for(3);
    const WorldPlan plan = plan_for(3);
    std::size_t barriers = 0;
    for (const Solid& solid : world.solids) {
        barriers += solid.height < 1.0f;
        const float yaw = glm::radians(solid.yaw);
        // At yaw 0 along is (0, 1) and across is (1, 0), so size.y is the length and size.x the
        // width; at 90 degrees along turns to (1, 0).
        const glm::vec2 along{std::sin(yaw), std::cos(yaw)}, across{along.y, -along.x};
        const glm::vec2 l = along * (solid.size.y * 0.5f), w = across * (solid.size.x * 0.5f);
        // Listed in order round the rectangle, so that corner k and corner k + 1 are the ends of
        // one side in the loop below.
        const glm::vec2 c[4] = {solid.centre - l - w, solid.centre + l - w, solid.centre + l + w, solid.centre - l + w};
        // The routes of all the plan's levels are checked in level 3's world, not just its own.
        for (std::size_t r = 0; r < plan.routes.size(); ++r) {
            const auto& route = plan.routes[r];
            float nearest = std::numeric_limits<float>::infinity();
            for (std::size_t i = 1; i < route.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    nearest = std::min(nearest, segment_distance(c[k], c[(k + 1) % 4], route[i - 1], route[i]));
            // Half a bus and a little room.
            ASSERT_GT(nearest, 1.6f) << "solid at (" << solid.centre.x << ", " << solid.centre.y << ") by level " << r + 1
                                     << "'s route";
        }
    }
    EXPECT_GT(barriers, 20u) << "the motorway has its crash barriers";
}

TEST(WorldGenerator, TheTownStandsTwoToTwelveFloorsHighAndTheLampsAreKnown) {
    const GeneratedWorld& world = world_for(5);
    float lowest = INFINITY, highest = 0.0f;
    // Tall and more than 4 m both ways picks out the buildings and leaves out trunks and other
    // thin solids.
    for (const Solid& solid : world.solids)
        if (solid.height > 5.0f && solid.size.x > 4.0f && solid.size.y > 4.0f) {
            lowest = std::min(lowest, solid.height);
            highest = std::max(highest, solid.height);
        }
    EXPECT_GE(lowest, 5.4f);
    EXPECT_LE(highest, 36.0f);
    // This also guards the two checks above: with no building found, lowest stays infinite and
    // highest 0, which would pass them both.
    EXPECT_GT(highest, 24.0f) << "the middle of town stands tall";
    EXPECT_GT(world.lamps.size(), 100u);
    EXPECT_GT(vertex_count(world.scenery), 10000u) << "trees";
}

}  // namespace
}  // namespace busline::world

namespace busline::world {
namespace {

TEST(WorldGenerator, AboutAThirdOfTheWindowsAndShopWindowsAreLitEachPaneOverTheGlass) {
    const GeneratedWorld& world = world_for(5);
    float windows = 0.0f, lit = 0.0f;
    for (const WorldPiece& piece : world.pieces) {
        const auto& v = piece.mesh.vertices;
        // Each wall a quad from its lower left corner: uv the bays across, and v the floors down
        // from its top, where the texture's rows start.
        if (piece.surface == Surface::Facade || piece.surface == Surface::ShopFront)
            for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
                EXPECT_EQ(v[q + 2].uv.y, 0.0f) << "the top of a wall";
                EXPECT_GT(v[q].uv.y, 0.0f) << "v runs down";
                // The opposite corner holds the bays across and the first corner the floors down,
                // so their product is the number of windows: 6 bays by 4 floors add 24.
                windows += v[q + 2].uv.x * v[q].uv.y;
            }
        if (piece.surface != Surface::LitWindow) continue;
        lit += static_cast<float>(v.size() / 4);
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            // The pane of one window: the glass in the middle of its bay's image (0.18 to 0.7 of
            // the way down), as high as the glass of a storey.
            const glm::vec2 low = v[q].uv, high = v[q + 2].uv, cell = glm::floor(low);
            // The whole part of the uv says which bay and floor, the rest where in the bay's
            // image. A pane from (3.27, 1.7) up to a v of 1.18 is in cell (3, 1) at both ends; one
            // that ran into the next bay would differ.
            ASSERT_EQ(glm::floor(high), cell) << "one bay";
            EXPECT_NEAR(low.x - cell.x, 0.27f, 1e-3f);
            EXPECT_NEAR(low.y - cell.y, 0.7f, 1e-3f);
            EXPECT_NEAR(high.y - cell.y, 0.18f, 1e-3f);
            // 0.7 less 0.18 leaves 0.52 of a storey for the glass, 1.56 m at 3 m a storey. The 0.4
            // m either way leaves room for storeys of other heights.
            EXPECT_NEAR(v[q + 2].position.y - v[q].position.y, 0.52f * 3.0f, 0.4f) << "a window of a storey";
        }
    }
    // Enough windows for the share to mean something, and no division by zero below.
    ASSERT_GT(windows, 1000.0f);
    EXPECT_GT(lit / windows, 0.3f);
    EXPECT_LT(lit / windows, 0.45f);
}

}  // namespace
}  // namespace busline::world

namespace busline::world {
namespace {

TEST(WorldGenerator, EachPedestrianCrossingOfTheLevelIsPaintedFlatWithItsStripes) {
    for (int level : {3, 11}) {
        const WorldPlan plan = plan_for(level);
        const GeneratedWorld& world = world_for(level);
        ASSERT_FALSE(plan.crossings.empty()) << "level " << level;
        for (const Crossing& crossing : plan.crossings) {
            int stripes = 0, patches = 0;
            // A polygon belongs to the crossing when its first corner lies within the crossing's
            // size of the centre, which is enough to count by.
            for (const FlatPolygon& p : world.marking_polygons)
                if (glm::distance(p.corners.front(), crossing.centre) < crossing.size) ++stripes;
            for (const FlatPolygon& p : world.road_polygons)
                if (glm::distance(p.corners.front(), crossing.centre) < crossing.size) ++patches;
            EXPECT_GE(stripes, 4) << "level " << level;
            // Exactly one: none would leave the stripes without their piece of road, and a second
            // would lie over the first at the same height.
            EXPECT_EQ(patches, 1) << "level " << level;
        }
    }
    // Another level's crossings are its own.
    EXPECT_NE(plan_for(3).crossings.front().centre, plan_for(11).crossings.front().centre);
}

TEST(WorldGenerator, TheTownsTrafficLightsTakeTurnsRoundEachJunction) {
    const GeneratedWorld& world = world_for(5);
    ASSERT_GT(world.traffic_lights.size(), 20u);
    int first = 0, second = 0;
    // The conditional picks one of the two counters and += adds to that one. Any phase other than
    // 0 counts as the second.
    for (const TrafficLight& light : world.traffic_lights) (light.phase == 0 ? first : second) += 1;
    EXPECT_GT(first, 10);
    EXPECT_GT(second, 10);
}

}  // namespace
}  // namespace busline::world
