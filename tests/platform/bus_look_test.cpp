// The bus's look follows its driving: wheels roll forward and back with the way it goes, and the
// door opens while the bus stands frozen and closes once it is released.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/bus_look.hpp"
#include "src/platform/physics_bus.hpp"

namespace busline {
namespace {

class BusLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [this](engine::Engine& e) {
                                             auto& bus = e.create_object("bus");
                                             bus.add_component<engine::Rigidbody>().is_kinematic = true;
                                             auto& l = bus.add_component<BusLook>();
                                             for (int i = 0; i < 4; ++i) l.wheels[i] = bus.add_child("Wheel" + std::to_string(i));
                                             for (int i = 0; i < 2; ++i) {
                                                 auto& leaf = bus.add_child("Leaf" + std::to_string(i));
                                                 leaf.transform().local_position = {1.2f, 1.4f, 4.0f};
                                                 l.door_leaves[i] = leaf;
                                             }
                                             look = &l;
                                         }}});
        engine.scenes().load_now(0);
        engine.frame(0.02);
    }
    engine::GameObject& bus() { return *engine.find("bus"); }
    void drive(float metres_a_second, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            bus().transform().local_position.z += metres_a_second * 0.02f;
            engine.frame(0.02);
        }
    }

    engine::Engine engine;
    BusLook* look = nullptr;
};

TEST_F(BusLookTest, TheDoorOpensWhileTheBusStandsFrozenAndClosesOnceItGoes) {
    drive(0.0f, 1.0f);
    EXPECT_EQ(look->door_open(), 1.0f);
    EXPECT_GT(engine.find("bus/Leaf1")->transform().local_position.z, 4.3f);
    EXPECT_LT(engine.find("bus/Leaf0")->transform().local_position.z, 3.7f);
    bus().get_component<engine::Rigidbody>()->is_kinematic = false;
    drive(0.0f, 1.0f);
    EXPECT_EQ(look->door_open(), 0.0f);
    EXPECT_FLOAT_EQ(engine.find("bus/Leaf1")->transform().local_position.z, 4.0f);
}

TEST_F(BusLookTest, WheelsRollForwardAndBackAsTheBusGoes) {
    bus().get_component<engine::Rigidbody>()->is_kinematic = false;
    // 0.2 m on wheels of 0.5 m: 0.4 radians forward, and back again.
    drive(1.0f, 0.2f);
    const glm::quat forward = engine.find("bus/Wheel2")->transform().local_rotation;
    EXPECT_GT(glm::angle(forward), 0.3f);
    drive(-1.0f, 0.2f);
    EXPECT_LT(glm::angle(engine.find("bus/Wheel2")->transform().local_rotation), 0.05f);
    // A door never opens on a moving bus, even a frozen one being carried.
    bus().get_component<engine::Rigidbody>()->is_kinematic = true;
    drive(5.0f, 1.0f);
    EXPECT_EQ(look->door_open(), 0.0f);
}

}  // namespace
}  // namespace busline
