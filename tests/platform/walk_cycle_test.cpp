// People's walks: the limbs swing while a person moves and hang still when it stands; a person
// off the bus waits its turn, walks away along its way and stops when it has gone its distance.

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "src/platform/walk_away.hpp"
#include "src/platform/walk_cycle.hpp"

namespace busline {
namespace {

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene captures the fixture so that it can hand out the pointer to the walk; "walk"
        // is set only once the scene has been built by the load below.
        engine.scenes().set_build_list({{"GamePlay", [this](engine::Engine& e) {
                                             auto& person = e.create_object("person");
                                             auto& w = person.add_component<WalkCycle>();
                                             w.legs = {person.add_child("LeftLeg"), person.add_child("RightLeg")};
                                             w.arms = {person.add_child("LeftArm"), person.add_child("RightArm")};
                                             walk = &w;
                                             auto& away = e.create_object("leaver").add_component<WalkAway>();
                                             away.direction = {1.0f, 0.0f, 0.0f};
                                             away.delay = 1.0f;
                                             away.distance = 2.0f;
                                             away.pace = 1.0f;
                                         }}});
        engine.scenes().load_now(0);
        engine.frame(0.02);
    }
    // The angle is in radians and has no sign, so a swing forward and one back both count as
    // widening.
    float leg_angle() { return glm::angle(engine.find("person/LeftLeg")->transform().local_rotation); }

    engine::Engine engine;
    WalkCycle* walk = nullptr;
};

TEST_F(WalkTest, LegsSwingWhileWalkingAndHangStillStanding) {
    float widest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        // The test moves the person itself, 0.02 units in each 0.02 s or one unit a second; the
        // limbs get no other sign that it walks.
        engine.find("person")->transform().local_position.z += 0.02f;
        engine.frame(0.02);
        // A swinging leg passes through its rest pose, so a single sample could be near zero; the
        // widest one is kept.
        widest = std::max(widest, leg_angle());
    }
    EXPECT_GT(widest, 0.3f);
    // 0.2 s without movement is enough for the swing to come back to exactly zero.
    for (int i = 0; i < 10; ++i) engine.frame(0.02);
    EXPECT_LT(leg_angle(), 0.01f);
    EXPECT_EQ(walk->swing(), 0.0f);
}

TEST_F(WalkTest, APersonOffTheBusWaitsItsTurnThenWalksItsDistanceAway) {
    // 45 frames are 0.9 s, still inside the delay of 1 s even with the frame run in the set-up.
    for (int i = 0; i < 45; ++i) engine.frame(0.02);
    EXPECT_EQ(engine.find("leaver")->transform().local_position.x, 0.0f);
    for (int i = 0; i < 50; ++i) engine.frame(0.02);
    // About 1.9 s have passed, of which 0.9 s came after the delay: at one unit a second that is
    // 0.9 units, within the tolerance.
    EXPECT_NEAR(engine.find("leaver")->transform().local_position.x, 1.0f, 0.1f);
    // Four more seconds would carry it to nearly 5 units if its distance of 2 did not stop it.
    for (int i = 0; i < 200; ++i) engine.frame(0.02);
    EXPECT_FLOAT_EQ(engine.find("leaver")->transform().local_position.x, 2.0f);
}

}  // namespace
}  // namespace busline
