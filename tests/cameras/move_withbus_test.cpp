// The ground follower: its own height and its own tilt about x and z, the bus's x, z and heading.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/euler_angles.hpp"
#include "src/cameras/move_withbus.hpp"
#include "tests/route/props_fixture.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

using glm::vec3;
using test_support::near;

// Sets a follower with its own height and tilt beside a tilted bus and checks that it takes over
// just the bus's x, z and heading. It finds the bus one second after start and moves in the next
// frame, so the tests call advance(1.0) and then engine.frame() before they expect a new place.
// Rotations are built from one angle per axis, which lets the expected values mix the bus's y with
// the ground's x and z.
glm::quat angles(float x, float y, float z) { return engine::euler_rotation({x, y, z}); }


class MoveWithbusTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& bus = e.create_object("Bus");
            bus.set_tag("Player");
            bus.transform().local_position = {10, 3, 20};
            // The tilt differs from the ground's on both x and z, so a follower that copied the
            // whole rotation would fail.
            bus.transform().local_rotation = angles(-8, 35, 3);
            auto& ground = e.create_object("Ground");
            ground.transform().local_position = {0, 0.5f, 0};
            ground.transform().local_rotation = angles(10, 0, 5);
            ground.add_component<moveWithbus>();
        });
        start_time = engine.clock().time();
    }
    engine::Transform& ground() { return find("Ground").transform(); }
    engine::Transform& bus() { return find("Bus").transform(); }
    void advance(double seconds) {
        while (engine.clock().time() - start_time < seconds - 1e-6) engine.frame();
    }

    double start_time = 0.0;
};

TEST_F(MoveWithbusTest, StaysPutUntilItFindsTheBusAfterOneSecond) {
    advance(1.0 - 1.0 / 35.0);
    EXPECT_EQ(ground().local_position, vec3(0, 0.5f, 0));
    EXPECT_TRUE(near(ground().local_rotation, angles(10, 0, 5)));
    advance(1.0);
    // The find runs after the frame's updates: the follower moves from the next frame on.
    EXPECT_EQ(ground().local_position, vec3(0, 0.5f, 0));
    engine.frame();
    EXPECT_TRUE(near(ground().position(), {10, 0.5f, 20}));
    EXPECT_TRUE(near(ground().rotation(), angles(10, 35, 5)));
}

TEST_F(MoveWithbusTest, TracksTheBusEachFrameAtItsOwnHeightAndTilt) {
    advance(1.0);
    // The heading also serves as position: at 120 the bus is at (120, 9, -120) and the follower is
    // expected at (120, 0.5, -120). 359 tries a heading just short of a full turn.
    for (float heading : {120.0f, 250.0f, 359.0f}) {
        bus().local_position = {heading, 9, -heading};
        bus().local_rotation = angles(20, heading, -12);
        engine.frame();
        EXPECT_TRUE(near(ground().position(), {heading, 0.5f, -heading}));
        EXPECT_TRUE(near(ground().rotation(), angles(10, heading, 5))) << heading;
    }
}

}  // namespace
}  // namespace busline
