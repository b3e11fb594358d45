// A game controller on a screen of buttons: the d-pad moves the focus to the nearest control in
// its direction, A presses the focused one as a finger would, and covered or hidden controls
// are never focused.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pad_focus.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine::PadButton;

// At 1280×720: a column Top, Middle, Bottom on the left, Right beside Middle, and a cover,
// hidden until a case shows it.
class PadFocusTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PointerInput pointer;
    engine::PadFocus focus;
    std::vector<std::string> clicks;

    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            button(canvas, "Top", {100, 100});
            button(canvas, "Middle", {100, 300});
            button(canvas, "Bottom", {100, 500});
            button(canvas, "Right", {700, 320});
            GameObject& cover = canvas.add_child("Cover");
            cover.add_component<engine::Panel>();
            cover.set_active(false);
        });
        engine.frame();
        relayout();
    }
    void button(GameObject& parent, std::string name, glm::vec2 at) {
        GameObject& object = parent.add_child(name);
        auto& r = object.add_component<engine::UiRect>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.offset_min = at;
        r.offset_max = at + glm::vec2{200, 80};
        object.add_component<engine::Button>().add_listener([this, name] { clicks.push_back(name); });
    }
    void relayout() { pointer.set_layout(engine::compute_layout(engine, 1280, 720)); }
    /// Presses `button` on the pad for one frame, then lets go for one.
    void press(PadButton button) {
        engine::PadState pad;
        pad.connected = true;
        pad.set(button, true);
        engine.input().set_pad(pad);
        engine.frame();
        focus.update(engine.input(), pointer);
        engine.input().set_pad({});
        engine.frame();
        focus.update(engine.input(), pointer);
    }
    std::string focused() { return focus.focused() ? focus.focused()->name() : "nothing"; }
};

TEST_F(PadFocusTest, TheDPadMovesTheFocusToTheNearestControlInItsDirection) {
    focus.update(engine.input(), pointer);
    EXPECT_EQ(focused(), "nothing") << "nothing is focused before the d-pad is used";
    press(PadButton::a);
    EXPECT_TRUE(clicks.empty()) << "A without a focus presses nothing";
    struct Step {
        PadButton button;
        const char* focused;
    } steps[] = {
        {PadButton::dpad_down, "Top"},  // the first press only puts the focus on the first control
        {PadButton::dpad_down, "Middle"},
        {PadButton::dpad_right, "Right"},
        {PadButton::dpad_right, "Right"},  // nothing further that way: the focus stays
        {PadButton::dpad_left, "Middle"},
        {PadButton::dpad_down, "Bottom"},
        {PadButton::dpad_up, "Middle"},
        {PadButton::dpad_up, "Top"},
    };
    for (const Step& step : steps) {
        press(step.button);
        EXPECT_EQ(focused(), step.focused);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PadFocusTest, APressesTheFocusedControlAsAFingerWould) {
    press(PadButton::dpad_down);
    press(PadButton::dpad_down);
    press(PadButton::a);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Middle"}));
    engine::UiDrawList list;
    focus.paint(pointer, list);
    ASSERT_EQ(list.quads.size(), 1u) << "a ring around the focused control";
    EXPECT_GT(list.quads[0].border, 0.0f);
    EXPECT_LT(list.quads[0].min.y, 300.0f);
    EXPECT_GT(list.quads[0].max.y, 380.0f);
}

TEST_F(PadFocusTest, CoveredOrHiddenControlsAreNeverFocusedNorPressed) {
    press(PadButton::dpad_down);
    press(PadButton::dpad_down);
    ASSERT_EQ(focused(), "Middle");
    engine.find("Canvas/Cover")->set_active(true);
    engine.frame();
    relayout();
    press(PadButton::a);
    EXPECT_TRUE(clicks.empty()) << "a cover lies over the focused control";
    EXPECT_EQ(focused(), "nothing") << "the focus goes with its control";
    press(PadButton::dpad_down);
    EXPECT_EQ(focused(), "nothing") << "nothing under a cover can be focused";

    engine.find("Canvas/Cover")->set_active(false);
    engine.find("Canvas/Middle")->set_active(false);
    engine.frame();
    relayout();
    press(PadButton::dpad_down);
    press(PadButton::dpad_down);
    EXPECT_EQ(focused(), "Bottom") << "a hidden control is passed over";
}

}  // namespace
