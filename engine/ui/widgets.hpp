#pragma once
/// The user-interface model: panels are plain objects marked as such, texts, images with a fill
/// amount and tint, and buttons whose clicks call bound operations. This is the state the game
/// changes and the tests read; layout.hpp places it, ui_painter.hpp draws it, and
/// pointer_input.hpp turns touches into clicks.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

struct UiDrawList;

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
    /// How the background is drawn: a rounded card with a shadow, a sheet of the theme's
    /// background colour over the whole rect, or a see-through dimming backdrop.
    enum class Look { card, sheet, backdrop };
    Look look = Look::card;
    /// A dialog or a full-screen cover (a fade, a loading screen): it takes every touch that lands
    /// on it, and what lies beneath it counts as covered.
    bool modal = false;
    /// How long the panel takes to fade in, and what stands on it to rise into place, each time
    /// it is shown, and to fade out where it stood once it is hidden, in real seconds (the clock
    /// stands still under a pause); 0: at once. Only its drawing moves: its rect, its touches
    /// and the game's state are the settled panel's from the first frame it is shown and gone
    /// from the first frame it is hidden, so nothing waits for the animation.
    float appear_seconds = 0.0f;
    /// How far the things on it rise from, in reference pixels.
    static constexpr float appear_rise = 24.0f;

    void on_enable() override;
    void on_disable() override;
    /// How far it has come in at real time `now`: 0 as it is shown, 1 once settled.
    float appeared(double now) const;
    /// How much of it still shows at real time `now` once hidden: 1 as it is hidden, 0 once
    /// gone, and 0 with no appear time.
    float leaving(double now) const;

    /// What it drew in its last frame on screen, its own background's quads first: the painter
    /// keeps it to fade it out once the panel is hidden.
    mutable std::shared_ptr<const UiDrawList> last_drawn;
    mutable std::size_t last_drawn_own = 0;

private:
    double shown_at_ = 0.0, hidden_at_ = 0.0;
};

/// The theme's three text sizes, in reference pixels: notes, body text and captions, titles.
inline constexpr float text_small = 26.0f;
inline constexpr float text_body = 30.0f;
inline constexpr float text_title = 50.0f;

/// A text label; wrapped to its rect, or centred both ways when it captions a button.
class Text : public Component {
public:
    enum class Align { left, centre, right };
    std::string text;
    /// Letter height in reference pixels (scaled with the screen like every UI size).
    float font_size = text_body;
    Color color;
    Align align = Align::left;
    /// Whether the lines stand in the middle of the rect's height rather than at its top.
    bool middle = false;
};

/// An image; its fill amount (how much of it is drawn, as in a gauge) stays within 0..1.
class Image : public Component {
public:
    /// Drawn as a gauge (a track filled from the left in the tint), as a solid rounded shape in
    /// the tint, as the shape's outline, or not at all (what it shows is drawn by a UiDrawing).
    enum class Look { bar, solid, outline, none };
    Look look = Look::bar;
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float amount);
    Color color;

private:
    float fill_amount_ = 1.0f;
};

/// A button. A click reaches its operations only while it is interactable, enabled and shown.
class Button : public Component {
public:
    /// The theme's accent for the main actions, a quieter raised face for the others, or no face
    /// of its own (a card or a drawing gives it its look).
    enum class Look { accent, plain, clear };
    bool interactable = true;
    Look look = Look::accent;
    /// Whether a click makes the interface's click sound; pedals and the horn make their own.
    bool click_sound = true;
    /// A pedal: a finger that slides off it onto another such button presses that one instead,
    /// and one that slides off onto anything else lets go, as a foot moves between pedals.
    bool follows_finger = false;
    /// What makes the click sound: called for each click a button with `click_sound` accepts.
    static void set_click_sound(std::function<void(Button&)> sound) { click_sound_ = std::move(sound); }

    void add_listener(std::function<void()> operation) { listeners_.push_back(std::move(operation)); }
    /// Called instead of the listeners when a press completes on the button while it is not
    /// interactable, so that a locked control can say why; with one set, such a button takes
    /// touches (and never clicks).
    std::function<void()> refused;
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
    static inline std::function<void(Button&)> click_sound_;
};

/// A slider: a value held within min_value..max_value, as a stat bar shows it.
class Slider : public Component {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    /// Whether a finger can drag it; a stat bar only shows its value.
    bool interactable = true;
    /// Whether its value is written beside it, as a whole number followed by `unit`.
    bool show_value = false;
    std::string unit;

    float value() const { return value_; }
    /// Sets the value, held within the slider's range (not a number reads as the minimum).
    void set_value(float value) { value_ = std::isnan(value) ? min_value : std::clamp(value, min_value, max_value); }

private:
    float value_ = 0.0f;
};

/// A scroll bar: where a scrolled list stands, from 0 (its start) to 1 (its end). A grid it
/// scrolls (layout.hpp) shows the rows it says, and a finger dragging on that grid moves it.
class ScrollBar : public Component {
public:
    float value() const { return value_; }
    /// Held within 0..1; not a number reads as 0.
    void set_value(float value) { value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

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
