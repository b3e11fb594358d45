// The waiting passenger's walk: idle until enabled, 1 unit per game second, never past its point.

#include <glm/glm.hpp>

#include "engine/physics/collider.hpp"
#include "src/platform/animation_player.hpp"
#include "src/route/passengers.hpp"
#include "src/route/pickup_points.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class PassengersTest : public PropsScene {
protected:
    /// A passenger at `from` walking to "Point" at `to`; its walker is left as the class makes it.
    Passengers& passenger(glm::vec3 from, glm::vec3 to) {
        // Filled in while the scene is built, which load finishes before it returns, so the
        // pointer is set when it is read below.
        Passengers* walker = nullptr;
        load([&](engine::Engine& e) {
            auto& point = e.create_object("Point");
            point.transform().local_position = to;
            auto& person = e.create_object("Passenger");
            person.set_tag("station1");
            person.transform().local_position = from;
            walker = &person.add_component<Passengers>();
            walker->des = point;
        });
        return *walker;
    }
    glm::vec3 where() { return find("Passenger").transform().position(); }
};

TEST_F(PassengersTest, StaysIdleUntilEnabled) {
    auto& walker = passenger({0, 0, 0}, {3, 0, 0});
    // Nothing in the fixture switched it off: the walker does that itself, and the scene start has
    // already run by now.
    EXPECT_FALSE(walker.enabled());
    run_real(1.0);
    EXPECT_EQ(where(), glm::vec3(0, 0, 0));
    walker.set_enabled(true);
    engine.frame();
    // One frame moves it by 1/35 of a unit, so the walk begins in the first frame after it is
    // enabled.
    EXPECT_FLOAT_EQ(where().x, 1.0f / frames_per_second);
}

TEST_F(PassengersTest, AWalkerStandingOnItsPointDoesNotMove) {
    auto& walker = passenger({2, 0, 5}, {2, 0, 5});
    // With no distance left there is no direction to face. The turn given here must come through
    // unchanged, where facing along a zero vector would spoil the rotation.
    const glm::quat turned = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    find("Passenger").transform().local_rotation = turned;
    walker.set_enabled(true);
    run_real(1.0);
    EXPECT_EQ(where(), glm::vec3(2, 0, 5));
    EXPECT_EQ(find("Passenger").transform().local_rotation, turned);
}

TEST_F(PassengersTest, ReachesItsPointAtOneUnitPerSecondFacingItAndNeverOvershoots) {
    // A 3-4-5 triangle: the way is 5 units long and its direction is (0.6, 0, 0.8), which the
    // facing check uses.
    const glm::vec3 to{3, 0, 4};  // 5 units away
    auto& walker = passenger({0, 0, 0}, to);
    walker.set_enabled(true);
    int frames = 0;
    // The exact comparison ends the loop only if the last step lands on the point itself.
    for (; where() != to; ++frames) {
        // About 175 frames are expected; the cap ends the test if the walker never arrives.
        ASSERT_LT(frames, 400);
        const glm::vec3 before = where();
        engine.frame();
        // No step may be longer than one frame's share of a unit a second; the small margin is for
        // float rounding.
        EXPECT_LE(glm::distance(before, where()), 1.0f / frames_per_second + 1e-5f);
        // A walker that stepped past its point and came back would increase this distance.
        EXPECT_LE(glm::distance(where(), to), glm::distance(before, to));
        EXPECT_LE(glm::length(where()), 5.0f + 1e-5f);
        const glm::vec3 forward = find("Passenger").transform().forward();
        EXPECT_NEAR(glm::dot(forward, glm::vec3(0.6f, 0.0f, 0.8f)), 1.0f, 1e-5f);
    }
    // One frame of slack, as rounding in the summed steps can leave a tiny remainder for an extra
    // frame.
    EXPECT_NEAR(frames, 5 * frames_per_second, 1);
    // Once there, it stays put although it is still enabled.
    run_real(1.0);
    EXPECT_EQ(where(), to);
}

TEST_F(PassengersTest, TheStationStartsTheWalkAndItsAnimation) {
    auto& walker = passenger({0, 0, 0}, {3, 0, 0});
    auto& player = find("Passenger").add_component<AnimationPlayer>();
    player.add_clip({"walk", 1.0, true});
    player.default_clip = "walk";
    // The player is switched off first, so the clip found playing below can only come from the
    // station's call.
    player.set_enabled(false);
    // The station itself: hidden, so only its call runs, not its scene start.
    auto& station = engine.create_object("Station");
    station.set_active(false);
    station.add_component<pickupPoints>().EnablePassengers();
    EXPECT_TRUE(walker.enabled());
    EXPECT_TRUE(player.is_playing("walk"));
    engine.frame();
    EXPECT_FLOAT_EQ(where().x, 1.0f / frames_per_second);
}

}  // namespace
}  // namespace busline
