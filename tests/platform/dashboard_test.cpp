// The driving screen's own controls in the real gameplay scene: pedals held by a finger or a
// key, the steering of the chosen mode, and an untouched dashboard leaving the bus's input alone.

#include <gtest/gtest.h>

#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "src/platform/physics_bus.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

class DashboardTest : public GameplayScene {
protected:
    PhysicsBus& drive() {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        engine.frame();
        pointer.set_layout(engine::compute_layout(engine, 1280, 720));
        return *gm.playerNew->get_component<PhysicsBus>();
    }
    glm::vec2 centre_of(const char* name) {
        const engine::PixelRect* r = pointer.layout().rect_of(find(name));
        return r ? glm::vec2{r->x + r->width / 2, r->y + r->height / 2} : glm::vec2{-1, -1};
    }
    engine::PointerInput pointer;
};

TEST_F(DashboardTest, AFingerOnTheAcceleratorDrivesWhileItHoldsAndTwoFingersSteerAsWell) {
    PhysicsBus& bus = drive();
    pointer.press(0, centre_of("AcceleratorButton"));
    pointer.press(1, centre_of("SteerRightButton"));
    engine.frame();
    EXPECT_EQ(bus.input().throttle, 1.0f);
    EXPECT_TRUE(bus.input().steer_right);
    run_for(2.0);
    EXPECT_GT(bus.speed_kmh(), 5.0f);
    pointer.release(0, centre_of("AcceleratorButton"));
    pointer.release(1, centre_of("SteerRightButton"));
    engine.frame();
    EXPECT_EQ(bus.input().throttle, 0.0f);
    EXPECT_FALSE(bus.input().steer_right);
}

TEST_F(DashboardTest, TheKeyboardDrivesAndAnUntouchedDashboardLeavesTheInputAlone) {
    PhysicsBus& bus = drive();
    engine.input().press(engine::Key::up);
    engine.frame();
    EXPECT_EQ(bus.input().throttle, 1.0f);
    engine.input().release(engine::Key::up);
    engine.frame();
    EXPECT_EQ(bus.input().throttle, 0.0f);
    // Someone else at the wheel (the autopilot): nothing is touched, nothing is overwritten.
    bus.input().throttle = 0.7f;
    engine.run_frames(5);
    EXPECT_EQ(bus.input().throttle, 0.7f);
}

TEST_F(DashboardTest, TheFirstDrivingFrameShowsTheButtonsWithoutTheWheel) {
    GameManagerU& gm = play(3);
    gm.OnClickOK();  // as the briefing's OK does, before the dashboard has run once
    EXPECT_TRUE(shown("SteerLeftButton"));
    EXPECT_FALSE(shown("SteeringWheel"));
    pointer.set_layout(engine::compute_layout(engine, 1280, 720));
    EXPECT_EQ(pointer.layout().rect_of(find("SteeringWheel")), nullptr) << "not laid out, so not drawn";
}

TEST_F(DashboardTest, TheScreenShowsTheSteeringOfTheChosenMode) {
    drive();
    EXPECT_TRUE(shown("SteerLeftButton"));
    EXPECT_FALSE(shown("SteeringWheel"));
    GameManagerU::instance->ButtonsControl("steer");
    engine.frame();
    EXPECT_FALSE(shown("SteerLeftButton"));
    EXPECT_TRUE(shown("SteeringWheel"));
    GameManagerU::instance->ButtonsControl("tilt");
    engine.frame();
    EXPECT_FALSE(shown("SteerLeftButton"));
    EXPECT_FALSE(shown("SteeringWheel"));
}

}  // namespace
}  // namespace busline
