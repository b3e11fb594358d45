#pragma once
/// Screens worked with a game controller: the d-pad moves a focus between the controls a finger
/// could press there (buttons that are shown, interactable and under no cover), and A presses
/// the focused one through the pointer input, as a finger's tap would. Nothing is focused until
/// the d-pad is first used, and a focus whose control went away is dropped.

#include "engine/core/input.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/pointer_input.hpp"

namespace engine {

class GameObject;

class PadFocus {
public:
    /// The finger number the pad's presses use, apart from every real finger's.
    static constexpr int finger = 1000;

    /// One frame: the d-pad's press moves the focus (or, with none, puts it on the first control
    /// on screen), A taps the focused control.
    void update(const Input& input, PointerInput& pointer);
    /// The focused control, or null.
    GameObject* focused() const { return focused_.get(); }
    void clear() { focused_ = {}; }
    /// A ring around the focused control, for the screen's draw list; nothing without a focus.
    void paint(const PointerInput& pointer, UiDrawList& list) const;

private:
    Ref<GameObject> focused_;
};

}  // namespace engine
