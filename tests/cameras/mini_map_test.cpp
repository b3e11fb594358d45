// The minimap follower: its own height, the bus's x and z, the bus's heading only, straight down,
// and placed after every update of the frame.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "src/cameras/mini_map.hpp"
#include "src/platform/scripted_bus.hpp"
#include "tests/route/props_fixture.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

using glm::vec3;
using test_support::about;
using test_support::near;

const vec3 x_axis{1, 0, 0}, y_axis{0, 1, 0}, z_axis{0, 0, 1};


class MiniMapTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            // The map before the bus: its per-frame move would come after the map's update.
            auto& map = e.create_object("Minimap");
            map.transform().local_position = {3, 60, -4};
            map.add_component<miniMap>();
            auto& bus = e.create_object("Bus");
            bus.set_tag("Player");
            bus.transform().local_position = {10, 2, 20};
            bus.transform().local_rotation = about(35, y_axis) * about(-8, x_axis) * about(4, z_axis);
            bus.add_component<ScriptedBus>();
        });
        start_time = engine.clock().time();
    }
    engine::Transform& map() { return find("Minimap").transform(); }
    engine::Transform& bus() { return find("Bus").transform(); }
    void advance(double seconds) {
        while (engine.clock().time() - start_time < seconds - 1e-6) engine.frame();
    }
    static glm::quat looking_down(float heading) { return about(heading, y_axis) * about(90, x_axis); }

    double start_time = 0.0;
};

TEST_F(MiniMapTest, StaysPutUntilItFindsTheBusAfterOneSecond) {
    advance(1.0 - 1.0 / 35.0);
    EXPECT_EQ(map().local_position, vec3(3, 60, -4));
    EXPECT_EQ(map().local_rotation, glm::quat(1, 0, 0, 0));
    advance(1.0);  // after the frame's calls: already placed in the frame that found the bus
    EXPECT_TRUE(near(map().position(), {10, 60, 20}));
    EXPECT_TRUE(near(map().rotation(), looking_down(35), 1e-6f));
}

TEST_F(MiniMapTest, KeepsItsHeightAndTurnsWithTheHeadingOnly) {
    advance(1.0);
    bus().local_position = {-7, 25, 40};  // up a hill
    bus().local_rotation = about(200, y_axis) * about(-15, x_axis) * about(6, z_axis);
    engine.frame();
    EXPECT_TRUE(near(map().position(), {-7, 60, 40}));
    EXPECT_TRUE(near(map().rotation(), looking_down(200), 1e-6f));
    EXPECT_TRUE(near(map().forward(), {0, -1, 0}));
    // The top of the map points where the bus is heading.
    const vec3 heading{std::sin(glm::radians(200.0f)), 0, std::cos(glm::radians(200.0f))};
    EXPECT_TRUE(near(map().rotation() * y_axis, heading));
}

TEST_F(MiniMapTest, FollowsWhereTheBusEndsTheFrame) {
    advance(1.0);
    find("Bus").get_component<ScriptedBus>()->set_speed_kmh(72.0f);
    for (int i = 0; i < 5; ++i) {
        const vec3 before = bus().position();
        engine.frame();
        ASSERT_NE(bus().position(), before);
        EXPECT_TRUE(near(map().position(), {bus().position().x, 60, bus().position().z}));
    }
}

}  // namespace
}  // namespace busline
