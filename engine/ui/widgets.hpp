#pragma once
/// The user-interface model: panels are plain objects marked as such, texts, images with a fill
/// amount and tint, and buttons whose clicks call bound operations. This is the state the game
/// changes and the tests read; layout.hpp places it, ui_painter.hpp draws it, and
/// pointer_input.hpp turns touches into clicks.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Marks an object as a screen panel, so that tools can report when one is shown or hidden.
class Panel : public Component {
public:
    /// Whether the panel is drawn on a background of its own; a heads-up display over the 3-D
    /// view is not. A panel with a background covers what lies beneath it, so it also takes the
    /// touches over its rect (pointer_input.hpp): a cover or a dialog, not a display.
    bool background = true;
    /// A dialog or a full-screen cover (a fade, a loading screen): it takes every touch that lands
    /// on it, and what lies beneath it counts as covered.
    bool modal = false;
};

/// A text label; wrapped to its rect, or centred when it captions a button.
class Text : public Component {
public:
    std::string text;
    /// Letter height in reference pixels (scaled with the screen like every UI size).
    float font_size = 28.0f;
    Color color;
};

/// An image; its fill amount (how much of it is drawn, as in a gauge) stays within 0..1.
class Image : public Component {
public:
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float amount);
    Color color;

private:
    float fill_amount_ = 1.0f;
};

/// A button. A click reaches its operations only while it is interactable, enabled and shown.
class Button : public Component {
public:
    bool interactable = true;

    void add_listener(std::function<void()> operation) { listeners_.push_back(std::move(operation)); }
    /// Delivers a click as a completed press on the button would; false when it was refused.
    bool click();
    /// The control the user interface has selected: the button clicked last, since a press
    /// selects what it lands on. Null before any click and once that object is gone.
    static GameObject* selected();
    /// True while any finger holds the button down, as on-screen pedals are read every frame.
    bool held() const { return holds_ > 0 && is_active_and_enabled(); }

private:
    friend class PointerInput;
    std::vector<std::function<void()>> listeners_;
    int holds_ = 0;
    static inline Ref<GameObject> selected_;
};

/// A slider: a value held within min_value..max_value, as a stat bar shows it.
class Slider : public Component {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;

    float value() const { return value_; }
    /// Sets the value, held within the slider's range (not a number reads as the minimum).
    void set_value(float value) { value_ = std::isnan(value) ? min_value : std::clamp(value, min_value, max_value); }

private:
    float value_ = 0.0f;
};

/// Marks a control dragged sideways, as a steering wheel is: while a finger that pressed on it
/// is down, `value` is its horizontal drag over half the object's width, held within -1..1;
/// it returns to 0 when the finger lifts.
class Draggable : public Component {
public:
    float value = 0.0f;
};

}  // namespace engine
