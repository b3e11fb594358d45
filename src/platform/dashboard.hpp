#pragma once
/// The vehicle package's own controls: the on-screen pedals, steering buttons and steering
/// wheel of the driving screen, the keyboard on the desktop, and the device's tilt, handed to
/// the player's bus every frame. They only speak while the driver touches something, so an
/// autopilot at the wheel is left alone.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Draggable;
class Text;
}  // namespace engine

namespace busline {

class PhysicsBus;

/// The device's tilt as the platform reads it, −1 (left) .. 1 (right), after its dead zone.
struct TiltInput {
    static inline float value = 0.0f;
    static inline bool active = false;
};

class Dashboard : public engine::Component {
public:
    engine::Ref<engine::Button> accelerator;
    engine::Ref<engine::Button> brake;
    engine::Ref<engine::Button> steer_left;
    engine::Ref<engine::Button> steer_right;
    engine::Ref<engine::Draggable> wheel;
    /// The C key or the pad's B presses whichever camera button is shown, the H key or the pad's
    /// A the shown horn button.
    std::vector<engine::Ref<engine::Button>> camera_buttons;
    std::vector<engine::Ref<engine::Button>> horn_buttons;
    /// The driving screen's pause button, which the pad's X presses.
    engine::Ref<engine::Button> pause_button;
    /// The engine's start/stop button and the gear button, with the pictures they show as the
    /// bus is: engine [0] running, [1] stopped, [2] turning over on the starter; gear [0]
    /// forward, [1] reverse.
    engine::Ref<engine::Button> engine_button;
    engine::Ref<engine::Button> gear_button;
    std::vector<std::string> engine_pictures;
    std::vector<std::string> gear_pictures;
    /// Shown while the accelerator is pressed with the engine stopped, and for a moment after,
    /// with the engine button lit up beside it: nothing else would say why the bus stands.
    engine::Ref<engine::GameObject> engine_hint;
    static constexpr double engine_hint_seconds = 3.0;
    /// Shown while the driver drives on and the bus, running and held by nothing, still stands
    /// (a trunk, a wall, a car in the way), with what gets it free; its text says which gear.
    engine::Ref<engine::Text> blocked_hint;
    std::string blocked_ahead_text, blocked_behind_text;
    static constexpr double blocked_after_seconds = 1.5;
    /// Called each time the reverse gear goes in, by the gear button or the down key.
    std::function<void()> on_reverse;

    /// Stops the engine, or starts it again.
    void switch_engine();
    /// Puts the reverse gear in, or forward again.
    void change_gear();
    /// The accelerator was tapped: a tap too short for a frame to see it held still asks for
    /// a stopped engine to be started.
    void accelerator_tapped() { show_state(true); }
    bool reverse_gear() const;

    /// Whether a dashboard is on screen: while the driving screen is up the pad drives and its
    /// face buttons work the horn, camera and pause, rather than a menu's focus.
    static bool on_screen() { return current_ && current_->is_active_and_enabled(); }

    /// Takes the player's stored tilt sensitivity, so tilting steers with it from the first frame.
    void start() override;
    void on_enable() override { current_ = *this; }
    /// The driving screen gone (a pause, the end of a level): the engine hint goes with it.
    void on_disable() override;
    void update() override;

private:
    /// How far a pad's trigger and stick move before they count, and how far the stick is
    /// pulled back to brake or back up.
    static constexpr float pad_trigger_dead_zone = 0.05f, pad_stick_dead_zone = 0.15f, pad_stick_back = 0.5f;

    /// Puts the gear in on the player's bus, telling `on_reverse` when reverse goes in.
    void set_reverse(bool reverse);
    /// The engine and gear buttons as the bus is, and the hint while it stands with the engine off.
    void show_state(bool accelerating);
    /// The blocked hint, from whether the driver drives on in the gear that is in.
    void watch_for_blockage(const PhysicsBus& bus, bool driving_on);

    bool touched_last_frame_ = false;
    /// Real time until which the engine hint stays up.
    double engine_hint_until_ = -1.0;
    /// Game time since which the bus has stood while driven on, or below 0.
    double standing_since_ = -1.0;
    static inline engine::Ref<Dashboard> current_;
};

}  // namespace busline
