// The waypoint path mover on a traffic vehicle, driven by the real frame loop: 35 frames make a
// second, and 0.02 s fixed steps divide every time used here exactly.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "src/platform/path_mover.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

using glm::vec3;
using test_support::near;


// Drives a path mover through whole engine frames and compares the object's position, facing,
// segment and progress with values worked out from speed × time. A test sets the path and speed,
// calls drive(), then reads the world pose back through at() and facing(); van_on() gives the same
// set-up below a parent object. Most comparisons allow a tolerance through near(). Where nothing
// at all may change, vectors are compared with == and rotations with this exact helper.
testing::AssertionResult same(const glm::quat& got, const glm::quat& want) {
    if (got == want) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the rotation changed";
}

/// A 10 × 10 square on the ground, driven +X, +Z, −X, −Z: 40 units a lap.
const std::vector<vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

class PathMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        car = &engine.create_object("Car");
        mover = &car->add_component<PathMover>();
    }
    // Rounds to the nearest frame, so a product that lands a hair under a whole number does not
    // lose a frame.
    void drive(double seconds) { engine.run_frames(static_cast<int>(std::lround(seconds * 35.0))); }
    vec3 at() const { return car->transform().position(); }
    vec3 facing() const { return car->transform().forward(); }
    /// A van driving the square at 5 units a second, a child of `road`.
    engine::GameObject& van_on(engine::GameObject& road) {
        auto& van = road.add_child("Van");
        auto& van_mover = van.add_component<PathMover>();
        van_mover.set_path(square, true);
        van_mover.speed = 5.0f;
        return van;
    }

    engine::Engine engine;
    engine::GameObject* car = nullptr;
    PathMover* mover = nullptr;
};

TEST_F(PathMoverTest, DrivesAClosedLoopAtItsSpeedFacingAhead) {
    mover->set_path(square, true);
    mover->speed = 5.0f;
    struct Checkpoint {
        double after;  // seconds since the last checkpoint
        vec3 at, facing;
        std::size_t segment;
    };
    // The stops fall at 1, 3, 5, 7 and 9 s, so 5, 15, 25, 35 and 45 units have been driven. The
    // last is one lap of 40 plus 5, so it must match the first, with the segment back at 0.
    for (Checkpoint c : {Checkpoint{1, {5, 0, 0}, {1, 0, 0}, 0}, Checkpoint{2, {10, 0, 5}, {0, 0, 1}, 1},
                         Checkpoint{2, {5, 0, 10}, {-1, 0, 0}, 2}, Checkpoint{2, {0, 0, 5}, {0, 0, -1}, 3},
                         Checkpoint{2, {5, 0, 0}, {1, 0, 0}, 0}}) {
        drive(c.after);
        SCOPED_TRACE("at " + std::to_string(engine.clock().time()) + " s");
        EXPECT_TRUE(near(at(), c.at));
        EXPECT_TRUE(near(facing(), c.facing));
        // Facing alone would allow a roll about the driving direction; the car's own up axis must
        // also stay on world up.
        EXPECT_TRUE(near(car->transform().rotation() * vec3(0, 1, 0), {0, 1, 0}));
        EXPECT_EQ(mover->segment(), c.segment);
        // Progress counts from the start of the current side, not of the path: every stop is
        // halfway along a 10-unit side.
        EXPECT_NEAR(mover->progress(), 5.0f, 1e-3f);
        EXPECT_FALSE(mover->finished());
    }
}

TEST_F(PathMoverTest, AnOpenPathEndsOnItsLastPoint) {
    mover->set_path({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, false);
    mover->speed = 2.0f;
    drive(1);
    EXPECT_TRUE(near(at(), {0, 0, 2}));
    EXPECT_TRUE(near(facing(), {0, 0, 1}));
    // Six units by now: the first leg takes 4, which leaves 2 along +X.
    drive(2);
    EXPECT_TRUE(near(at(), {2, 0, 4}));
    EXPECT_TRUE(near(facing(), {1, 0, 0}));
    EXPECT_FALSE(mover->finished());
    drive(1);  // 8 units driven on a 7-unit path
    EXPECT_TRUE(mover->finished());
    EXPECT_TRUE(near(at(), {3, 0, 4}, 1e-5f));
    const glm::quat rotation = car->transform().rotation();
    // The finished mover must leave the pose alone, so the checks after these ten seconds allow no
    // tolerance.
    drive(10);
    EXPECT_EQ(at(), vec3(3, 0, 4));
    EXPECT_TRUE(same(car->transform().rotation(), rotation));
}

TEST_F(PathMoverTest, KeepsToTheGameClock) {
    mover->set_path(square, true);
    mover->speed = 5.0f;
    engine.clock().set_time_scale(2.0);
    drive(1);
    // One second at double scale is two game seconds, 10 units. The facing is not checked because
    // this is exactly the corner between two sides.
    EXPECT_TRUE(near(at(), {10, 0, 0}));
    engine.clock().set_time_scale(0.000001);
    // Ten seconds shrink to 0.00001 of game time, which is 0.00005 units at this speed.
    drive(10);
    EXPECT_TRUE(near(at(), {10, 0, 0}));
}

TEST_F(PathMoverTest, PauseHoldsItExactlyAndResumeGoesOnFromThere) {
    mover->set_path(square, true);
    mover->speed = 5.0f;
    drive(1);
    mover->pause();
    EXPECT_TRUE(mover->paused());
    const vec3 held = at();
    const glm::quat rotation = car->transform().rotation();
    // Unpaused, these six seconds would have carried the car 30 units on.
    drive(6);
    EXPECT_EQ(at(), held);
    EXPECT_TRUE(same(car->transform().rotation(), rotation));
    EXPECT_EQ(mover->segment(), 0u);
    mover->resume();
    EXPECT_FALSE(mover->paused());
    drive(2);  // 15 units in all, as if it had never stopped
    EXPECT_TRUE(near(at(), {10, 0, 5}));
    EXPECT_TRUE(near(facing(), {0, 0, 1}));
}

TEST_F(PathMoverTest, PathPointsAreInTheWorldUnderAMovedParent) {
    auto& road = engine.create_object("Road");
    road.transform().local_position = {100, 0, -30};
    road.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0));
    auto& van = van_on(road);
    drive(1);
    // Read as local to the road, the same 5 units would end at (100, 0, -35), because the quarter
    // turn takes +X to −Z.
    EXPECT_TRUE(near(van.transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(van.transform().forward(), {1, 0, 0}));
}

TEST_F(PathMoverTest, AParentMovedOrTurnedMidDriveStillLeavesItOnItsWorldPath) {
    auto& road = engine.create_object("Road");
    auto& van = van_on(road);
    drive(1);
    ASSERT_TRUE(near(van.transform().position(), {5, 0, 0}));
    // The van's local offset is (5, 0, 0) here, so this move and turn carry it to (-40, 2, 2) in
    // the world. The mover has to place it from the path again, not add a step to wherever it now
    // stands.
    road.transform().local_position = {-40, 2, 7};
    road.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0));
    drive(1);
    EXPECT_TRUE(near(van.transform().position(), {10, 0, 0}));
    // A scaled parent doubles the child's local offsets, so the world position must be converted
    // through the scale as well.
    road.transform().local_scale = {2, 2, 2};
    drive(1);
    EXPECT_TRUE(near(van.transform().position(), {10, 0, 5}));
    EXPECT_TRUE(near(van.transform().forward(), {0, 0, 1}));
}

TEST_F(PathMoverTest, RepeatedPointsArePassedOver) {
    auto& twin = engine.create_object("Twin");
    auto& twin_mover = twin.add_component<PathMover>();
    const vec3 a{0, 0, 0}, b{6, 0, 0}, c{6, 0, 8};
    // Repeats stand at the start, in the middle and at the end. A side of no length has no
    // direction to face, so the twin on the plain path serves as the reference.
    mover->set_path({a, a, b, b, b, c, c}, false);
    twin_mover.set_path({a, b, c}, false);
    mover->speed = twin_mover.speed = 4.0f;
    for (int step = 0; step < 5; ++step) {  // past the end at 14 units
        drive(1);
        SCOPED_TRACE("at " + std::to_string(engine.clock().time()) + " s");
        EXPECT_TRUE(near(at(), twin.transform().position(), 1e-5f));
        EXPECT_TRUE(near(facing(), twin.transform().forward(), 1e-5f));
    }
    EXPECT_TRUE(mover->finished());
}

TEST_F(PathMoverTest, WithoutAPathOrASpeedItStaysPut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const vec3 p{4, 0, 4};
    struct Case {
        const char* what;
        std::vector<vec3> points;
        bool closed;
        float speed;
    };
    for (const Case& c : {Case{"no path", {}, true, 5}, Case{"one point", {p}, false, 5},
                          Case{"one point, closed", {p}, true, 5}, Case{"one point repeated", {p, p, p}, false, 5},
                          Case{"one point repeated, closed", {p, p, p}, true, 5},
                          Case{"a point that is no number", {p, {nan, 0, 0}, {9, 0, 9}}, true, 5},
                          Case{"speed zero", square, true, 0}, Case{"speed below zero", square, false, -3},
                          Case{"speed no number", square, true, nan}, Case{"speed infinite", square, true, inf}}) {
        SCOPED_TRACE(c.what);
        auto& parked = engine.create_object(c.what);
        // Away from every path point used here and turned by an odd angle, so a mover that snapped
        // to its first point or faced along a side would show.
        parked.transform().local_position = {7, 1, -2};
        parked.transform().local_rotation = glm::angleAxis(0.5f, vec3(0, 1, 0));
        const glm::quat rotation = parked.transform().local_rotation;
        auto& parked_mover = parked.add_component<PathMover>();
        parked_mover.set_path(c.points, c.closed);
        parked_mover.speed = c.speed;
        drive(2);
        EXPECT_EQ(parked.transform().local_position, vec3(7, 1, -2));
        EXPECT_TRUE(same(parked.transform().local_rotation, rotation));
        EXPECT_EQ(parked_mover.segment(), 0u);
        EXPECT_EQ(parked_mover.progress(), 0.0f);
    }
}

TEST_F(PathMoverTest, AnySpeedLeavesItOnTheLoop) {
    mover->set_path(square, true);
    // One 0.02 s step covers 20 million units, half a million laps. A float that large moves in
    // steps of 2, so the exact place cannot be foretold, only that it lies on the square.
    mover->speed = 1e9f;
    drive(1);
    const vec3 p = at();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    const bool on_edge = std::abs(p.x) < 1e-2f || std::abs(p.x - 10) < 1e-2f || std::abs(p.z) < 1e-2f ||
                         std::abs(p.z - 10) < 1e-2f;
    // The four edge lines run on past the corners, where a point such as x = 0, z = 50 would count
    // as on an edge; the bounds rule that out.
    EXPECT_TRUE(on_edge && p.x > -1e-2f && p.x < 10.01f && p.z > -1e-2f && p.z < 10.01f)
        << p.x << ", " << p.z;
}

}  // namespace
}  // namespace busline
