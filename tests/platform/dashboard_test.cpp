// The driving screen's own controls in the real gameplay scene: pedals held by a finger or a
// key, the steering of the chosen mode, and an untouched dashboard leaving the bus's input alone.

#include <gtest/gtest.h>

#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/physics_bus.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

// Puts the real gameplay scene on the driving screen, feeds it touches, keys or gamepad states,
// runs a frame, and reads the result from the bus's DriverInput. The frame matters in each test,
// because input set from outside reaches the bus only when the scene runs. Tests that touch
// buttons call drive() first, since centre_of() looks rectangles up in the layout that drive()
// stores in the pointer.
class DashboardTest : public GameplayScene {
protected:
    // One frame runs before the layout is computed, so the rectangles describe the screen as the
    // dashboard has set it up, not as the briefing left it.
    PhysicsBus& drive() {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        engine.frame();
        pointer.set_layout(engine::compute_layout(engine, 1280, 720));
        return *gm.playerNew->get_component<PhysicsBus>();
    }
    // Gives the middle of the laid-out rectangle in pixels: x 100 with width 50 gives 125. A
    // control without a rectangle gives (-1, -1), which lies outside the 1280 by 720 screen.
    glm::vec2 centre_of(const char* name) {
        const engine::PixelRect* r = pointer.layout().rect_of(find(name));
        return r ? glm::vec2{r->x + r->width / 2, r->y + r->height / 2} : glm::vec2{-1, -1};
    }
    engine::PointerInput pointer;
};

TEST_F(DashboardTest, AFingerOnTheAcceleratorDrivesWhileItHoldsAndTwoFingersSteerAsWell) {
    PhysicsBus& bus = drive();
    pointer.press(0, centre_of("AcceleratorButton"));
    // The second finger has its own id, so it must neither replace nor release the first.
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
    // 0.7 is a value neither the key (1) nor its release (0) produces, so any write by the
    // dashboard in these frames would show. The release was already handled in the frame before.
    engine.run_frames(5);
    EXPECT_EQ(bus.input().throttle, 0.7f);
}

TEST_F(DashboardTest, TheFirstDrivingFrameShowsTheButtonsWithoutTheWheel) {
    // drive() is not used here because it runs a frame, and the state before that frame is what is
    // checked.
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
    // Tilt needs no control on the screen, so both the buttons and the wheel must be gone.
    GameManagerU::instance->ButtonsControl("tilt");
    engine.frame();
    EXPECT_FALSE(shown("SteerLeftButton"));
    EXPECT_FALSE(shown("SteeringWheel"));
}

TEST_F(DashboardTest, AGameControllerDrivesSteersPastItsDeadZoneAndWorksTheCockpit) {
    PhysicsBus& bus = drive();
    auto hand = [this](const engine::PadState& pad) {
        engine.input().set_pad(pad);
        engine.frame();
    };
    engine::PadState pad;
    pad.connected = true;
    // Inputs come first, then the expected DriverInput. Travel beyond a dead zone is rescaled to
    // start at 0: a trigger at 0.525 gives (0.525 - 0.05) / 0.95 = 0.5. The stick's -0.575 gives
    // -0.5 by the same rule with a dead zone of 0.15, as 0.425 / 0.85 = 0.5.
    struct Case {
        const char* what;
        float right_trigger, left_trigger, left_x, left_y;
        float throttle, brake;
        bool left, right;
        float wheel;
    } cases[] = {
        {"the right trigger drives", 1.0f, 0, 0, 0, 1.0f, 0, false, false, 0},
        {"the left trigger brakes", 0, 0.525f, 0, 0, 0, 0.5f, false, false, 0},
        {"a stick inside its dead zone steers nothing", 0.5f, 0, 0.1f, -0.1f, (0.5f - 0.05f) / 0.95f, 0, false, false, 0},
        {"the stick pushed left steers left", 0, 0, -0.575f, 0, 0, 0, true, false, -0.5f},
        {"the stick pushed up drives", 0, 0, 0, -1.0f, 1.0f, 0, false, false, 0},
    };
    // The bus is not reset between cases, so each one also proves that the previous input is gone:
    // the brake of 0.5 must be back at 0 in the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pad.right_trigger = c.right_trigger;
        pad.left_trigger = c.left_trigger;
        pad.left_x = c.left_x;
        pad.left_y = c.left_y;
        hand(pad);
        EXPECT_NEAR(bus.input().throttle, c.throttle, 1e-5);
        EXPECT_NEAR(bus.input().brake, c.brake, 1e-5);
        EXPECT_EQ(bus.input().steer_left, c.left);
        EXPECT_EQ(bus.input().steer_right, c.right);
        EXPECT_NEAR(bus.input().wheel, c.wheel, 1e-5);
    }
    pad = {};
    // The reset above clears the whole state, so the connection has to be set again; this checks a
    // pad at rest, not an unplugged one. The last case left the throttle at 1, so a drop to 0 is a
    // real change.
    pad.connected = true;
    hand(pad);
    EXPECT_EQ(bus.input().throttle, 0.0f) << "let go, the pad stops driving";

    // A sounds the horn while held, B switches the camera, X pauses, Y is the back key.
    int camera_clicks = 0;
    // Both camera buttons count into one total, so the test need not know which is in use, and a
    // total of 1 means a single click on just one of them.
    for (const char* name : {"CameraButton1", "CameraButton2"})
        find(name).get_component<engine::Button>()->add_listener([&camera_clicks] { ++camera_clicks; });
    pad.set(engine::PadButton::a, true);
    hand(pad);
    EXPECT_TRUE(bus.horn);
    pad.set(engine::PadButton::a, false);
    pad.set(engine::PadButton::b, true);
    hand(pad);
    EXPECT_FALSE(bus.horn);
    EXPECT_EQ(camera_clicks, 1);
    hand(pad);
    EXPECT_EQ(camera_clicks, 1) << "a button held down presses once";
    pad.set(engine::PadButton::b, false);
    pad.set(engine::PadButton::x, true);
    hand(pad);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(Dashboard::on_screen()) << "off the driving screen the pad works the menus";
}

}  // namespace
}  // namespace busline
