/*
 * Turns two raw controller layouts into one PadState, with sticks held to −1..1 and triggers to
 * 0..1 whichever source they came from. Each call builds a fresh state and marks it connected, so
 * the caller settles beforehand whether a pad is there. The GLFW reader relies on its fixed array
 * sizes, while the browser reader checks the counts it is given.
 */
#include "apps/gamepad.hpp"

#include <algorithm>

namespace busline::app {

using engine::PadButton;
using engine::PadState;

namespace {

float held_in(double value, float low, float high) {
    return std::clamp(static_cast<float>(value), low, high);
}

}  // namespace

// References to arrays fix the sizes 15 and 6 at compile time, so the axis indices below cannot
// run past the end.
PadState pad_from_glfw(const unsigned char (&buttons)[15], const float (&axes)[6]) {
    PadState pad;
    pad.connected = true;
    // GLFW's button order is the engine's.
    for (std::size_t i = 0; i < engine::pad_button_count; ++i) pad.buttons[i] = buttons[i] != 0;
    pad.left_x = held_in(axes[0], -1, 1);
    pad.left_y = held_in(axes[1], -1, 1);
    pad.right_x = held_in(axes[2], -1, 1);
    pad.right_y = held_in(axes[3], -1, 1);
    // Triggers rest at −1 there.
    pad.left_trigger = held_in((axes[4] + 1.0) / 2.0, 0, 1);
    // At rest (−1 + 1) / 2 = 0, half pressed (0 + 1) / 2 = 0.5, fully pressed 1.
    pad.right_trigger = held_in((axes[5] + 1.0) / 2.0, 0, 1);
    return pad;
}

PadState pad_from_standard(const double* axes, int axis_count, const double* analog, const int* pressed,
                           int button_count) {
    PadState pad;
    pad.connected = true;
    // An axis the pad lacks reads as centred, and axes is not touched beyond axis_count.
    auto axis = [&](int i) { return i < axis_count ? held_in(axes[i], -1, 1) : 0.0f; };
    pad.left_x = axis(0);
    pad.left_y = axis(1);
    pad.right_x = axis(2);
    pad.right_y = axis(3);
    // The standard mapping's buttons, by their index there.
    struct Map {
        int index;
        PadButton button;
    } const map[] = {{0, PadButton::a},          {1, PadButton::b},           {2, PadButton::x},
                     {3, PadButton::y},          {4, PadButton::left_bumper}, {5, PadButton::right_bumper},
                     {8, PadButton::back},       {9, PadButton::start},       {10, PadButton::left_thumb},
                     {11, PadButton::right_thumb}, {12, PadButton::dpad_up},  {13, PadButton::dpad_down},
                     {14, PadButton::dpad_left}, {15, PadButton::dpad_right}, {16, PadButton::guide}};
    // Indices 6 and 7 are not in the table because the triggers are read as analog values below.
    for (const Map& m : map)
        if (m.index < button_count) pad.set(m.button, pressed[m.index] != 0);
    // More than 7 buttons means both 6 and 7 exist; otherwise the triggers keep their defaults.
    if (button_count > 7) {
        pad.left_trigger = held_in(analog[6], 0, 1);
        pad.right_trigger = held_in(analog[7], 0, 1);
    }
    return pad;
}

}  // namespace busline::app
