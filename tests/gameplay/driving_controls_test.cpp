// The control-mode menu of the driving screen.

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

// Presses the buttons of the control menu in the real gameplay scene and reads back what a choice
// changes. A mode shows in three places: three keys in the engine's store, the flags in
// VehicleSettings and the horn object that is active. A test calls drive() or play() first, since
// click(), menu_open() and horns() dereference objects looked up in the loaded scene.
class DrivingControls : public GameplayScene {
protected:
    bool menu_open() { return find("ControlMenu").get_component<engine::Animator>()->get_bool("onOff"); }
    /// Drives level 3, where the driving screen and its controls are shown.
    GameManagerU& drive() {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        return gm;
    }
    void click(const char* name) { find(name).get_component<engine::Button>()->click(); }
    std::vector<int> keys() {
        return {engine.store().get("tiltMode"), engine.store().get("SteerMode"), engine.store().get("ButtonMode")};
    }
    // The order here is steer, buttons, tilt, while keys() gives tilt, steer, buttons. Steering
    // wheel mode therefore reads {0, 1, 0} there and {true, false, false} here.
    std::vector<bool> horns() {
        return {find("HornButtonSteer").active_self(), find("HornButtonButtons").active_self(),
                find("HornButtonTilt").active_self()};
    }
};

TEST_F(DrivingControls, EachModeWritesItsKeysSettingsAndHornAndClosesTheMenu) {
    struct Case {
        const char* button;
        std::vector<int> keys;
        bool tilt, wheel;
        std::vector<bool> horns;
    };
    for (const Case& c : {Case{"SteerModeButton", {0, 1, 0}, false, true, {true, false, false}},
                          Case{"TiltModeButton", {1, 0, 0}, true, false, {false, false, true}},
                          Case{"ButtonModeButton", {0, 0, 1}, false, false, {false, true, false}}}) {
        SCOPED_TRACE(c.button);
        drive();
        click("ControlButton");
        ASSERT_TRUE(menu_open());
        click(c.button);
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(VehicleSettings::useAccelerometerForSteering, c.tilt);
        EXPECT_EQ(VehicleSettings::useSteeringWheel, c.wheel);
        EXPECT_EQ(horns(), c.horns);
        EXPECT_FALSE(menu_open());
        // TearDown runs once, after the whole loop, so without this reset one mode's static
        // settings would still be set when the next case starts.
        scenes::reset_program_state();
    }
}

TEST_F(DrivingControls, ControlTogglesTheMenuAndUnknownNamesDoNothing) {
    GameManagerU& gm = drive();
    click("ControlButton");
    EXPECT_TRUE(menu_open());
    click("ControlButton");
    EXPECT_FALSE(menu_open());
    // Case matters: "steer" is a mode, but "Steer" and "STEER" leave the keys at button mode's {0,
    // 0, 1}.
    for (const char* name : {"Steer", "STEER", "wheel", ""}) {
        gm.ButtonsControl(name);
        EXPECT_FALSE(menu_open()) << name;
        EXPECT_EQ(keys(), (std::vector<int>{0, 0, 1})) << name;
        EXPECT_FALSE(VehicleSettings::useSteeringWheel);
    }
}

TEST_F(DrivingControls, ANewSceneStartsInButtonModeAfterTilt) {
    GameManagerU& gm = play(3);
    gm.ButtonsControl("tilt");
    // Loaded with no reset in between, so going back to button mode has to come from the new
    // scene's own start.
    engine.scenes().load_now("GamePlay");
    engine.frame();
    EXPECT_EQ(keys(), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(VehicleSettings::useAccelerometerForSteering);
    EXPECT_EQ(horns(), (std::vector<bool>{false, true, false}));
}

TEST_F(DrivingControls, ReverseWritesTheGearValue) {
    drive();
    click("GearButton");  // the reverse control: reverse goes in
    EXPECT_EQ(engine.store().get("gearValue"), 1);
}

}  // namespace
}  // namespace busline
