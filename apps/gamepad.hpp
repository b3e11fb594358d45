#pragma once
/// A game controller read as the engine wants it (engine::PadState), from what each platform
/// hands out: GLFW's gamepad mappings on the desktop (15 buttons, 6 axes, triggers −1..1) and the
/// browser's Gamepad API in its "standard" mapping (17 buttons, the triggers among them as
/// analog buttons 6 and 7, 4 axes). Both put A at the bottom of the four face buttons.

#include "engine/core/input.hpp"

namespace busline::app {

/// GLFW's `GLFWgamepadstate`: `buttons` in GLFW's order (A, B, X, Y, bumpers, back, start, guide,
/// stick presses, d-pad up, right, down, left), `axes` left x, left y, right x, right y, left
/// trigger, right trigger.
engine::PadState pad_from_glfw(const unsigned char (&buttons)[15], const float (&axes)[6]);

/// The browser's standard mapping: `axes` (left x, left y, right x, right y) and, per button,
/// its analog value and whether it is pressed, `count` of each.
engine::PadState pad_from_standard(const double* axes, int axis_count, const double* analog, const int* pressed,
                                   int button_count);

}  // namespace busline::app
