// The ground follower: its own height and its own tilt about x and z, the bus's x, z and heading.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "src/cameras/move_withbus.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

using glm::vec3;

glm::quat about(float degrees, vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
const vec3 x_axis{1, 0, 0}, y_axis{0, 1, 0}, z_axis{0, 0, 1};
glm::quat angles(float x, float y, float z) { return about(y, y_axis) * about(x, x_axis) * about(z, z_axis); }

testing::AssertionResult near(const glm::quat& got, const glm::quat& want) {
    if (std::abs(glm::dot(got, want)) > 1.0f - 1e-5f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << glm::degrees(glm::angle(got * glm::inverse(want)))
                                       << " degrees";
}
testing::AssertionResult near(vec3 got, vec3 want) {
    if (glm::length(got - want) < 1e-3f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

class MoveWithbusTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& bus = e.create_object("Bus");
            bus.set_tag("Player");
            bus.transform().local_position = {10, 3, 20};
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
