// Traffic in the real gameplay scene: cars on their loop wait behind the bus and drive on once
// it has gone, through real frames and real overlaps.

#include <gtest/gtest.h>

#include "src/platform/path_mover.hpp"
#include "src/route/wheel_rotation.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

class TrafficHolds : public GameplayScene {
protected:
    bool wheels_turning(engine::GameObject& car) {
        bool all = true;
        for (std::size_t i = 0; i < car.child_count(); ++i)
            if (auto* wheel = car.child(i).get_component<WheelRotation>()) all = all && wheel->enabled();
        return all;
    }
};

TEST_F(TrafficHolds, ACarStandsBehindTheBusWithItsWheelsStoppedAndDrivesOnWhenItHasGone) {
    play(3);
    GameManagerU::instance->OnClickOKk();
    auto& car = find("TrafficCar1");
    auto& mover = *car.get_component<PathMover>();
    run_for(0.5);
    ASSERT_FALSE(mover.paused());
    EXPECT_TRUE(wheels_turning(car));

    // The bus parks across the loop, 12 m ahead of the car.
    auto& bus = *GameManagerU::instance->playerNew;
    bus.transform().set_position(car.transform().position() + car.transform().forward() * 12.0f);
    run_for(3.0);
    ASSERT_TRUE(mover.paused());
    EXPECT_FALSE(wheels_turning(car));
    const glm::vec3 held = car.transform().position();
    const glm::quat wheel_angle = car.find_child("Wheel1")->transform().local_rotation;
    run_for(5.0);
    EXPECT_EQ(car.transform().position(), held);
    EXPECT_EQ(car.find_child("Wheel1")->transform().local_rotation, wheel_angle);

    // The bus drives off; the car goes on from where it stood.
    bus.transform().set_position(find("DropOffStand").transform().position() + glm::vec3(0, 0, 50));
    run_for(1.0);
    EXPECT_FALSE(mover.paused());
    EXPECT_TRUE(wheels_turning(car));
    EXPECT_GT(glm::distance(car.transform().position(), held), 6.0f);
}

}  // namespace
}  // namespace busline
