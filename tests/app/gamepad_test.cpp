// A controller as each platform hands it out, read into the engine's pad state: GLFW's gamepad
// mappings and the browser's standard mapping give the same buttons, sticks and triggers.

#include <gtest/gtest.h>

#include "apps/gamepad.hpp"

namespace busline::app {
namespace {

using engine::PadButton;

TEST(Gamepad, GlfwsMappingsReadAsThePad) {
    unsigned char buttons[15] = {};
    buttons[0] = 1;   // A
    buttons[3] = 1;   // Y
    buttons[13] = 1;  // d-pad down
    const float axes[6] = {-0.5f, 1.0f, 0.25f, -2.0f, -1.0f, 0.0f};
    const engine::PadState pad = pad_from_glfw(buttons, axes);
    EXPECT_TRUE(pad.connected);
    EXPECT_TRUE(pad.pressed(PadButton::a));
    EXPECT_TRUE(pad.pressed(PadButton::y));
    EXPECT_TRUE(pad.pressed(PadButton::dpad_down));
    EXPECT_FALSE(pad.pressed(PadButton::b));
    EXPECT_FALSE(pad.pressed(PadButton::dpad_up));
    EXPECT_FLOAT_EQ(pad.left_x, -0.5f);
    EXPECT_FLOAT_EQ(pad.left_y, 1.0f);
    EXPECT_FLOAT_EQ(pad.right_y, -1.0f) << "held within -1..1";
    EXPECT_FLOAT_EQ(pad.left_trigger, 0.0f) << "a trigger at rest reads -1 there";
    EXPECT_FLOAT_EQ(pad.right_trigger, 0.5f);
}

TEST(Gamepad, TheBrowsersStandardMappingReadsAsThePad) {
    struct Case {
        int index;
        PadButton button;
    } cases[] = {{0, PadButton::a},          {1, PadButton::b},          {2, PadButton::x},
                 {3, PadButton::y},          {8, PadButton::back},       {9, PadButton::start},
                 {12, PadButton::dpad_up},   {13, PadButton::dpad_down}, {14, PadButton::dpad_left},
                 {15, PadButton::dpad_right}, {16, PadButton::guide}};
    const double axes[4] = {0.1, -0.9, 0.0, 0.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        double analog[17] = {};
        int pressed[17] = {};
        pressed[c.index] = 1;
        analog[6] = 0.75;  // the left trigger
        analog[7] = 1.5;   // the right one, beyond its end
        const engine::PadState pad = pad_from_standard(axes, 4, analog, pressed, 17);
        for (std::size_t b = 0; b < engine::pad_button_count; ++b)
            EXPECT_EQ(pad.buttons[b], static_cast<PadButton>(b) == c.button) << b;
        EXPECT_FLOAT_EQ(pad.left_x, 0.1f);
        EXPECT_FLOAT_EQ(pad.left_y, -0.9f);
        EXPECT_FLOAT_EQ(pad.left_trigger, 0.75f);
        EXPECT_FLOAT_EQ(pad.right_trigger, 1.0f);
    }
    // A controller with fewer buttons and axes reads the rest as let go.
    const double two_axes[2] = {0.3, 0.0};
    const double analog[4] = {};
    const int pressed[4] = {1, 0, 0, 0};
    const engine::PadState small = pad_from_standard(two_axes, 2, analog, pressed, 4);
    EXPECT_TRUE(small.pressed(PadButton::a));
    EXPECT_FLOAT_EQ(small.right_x, 0.0f);
    EXPECT_FLOAT_EQ(small.right_trigger, 0.0f);
}

}  // namespace
}  // namespace busline::app
