#pragma once
/// The vehicle package's own controls: the on-screen pedals, steering buttons and steering
/// wheel of the driving screen, the keyboard on the desktop, and the device's tilt, handed to
/// the player's bus every frame. They only speak while the driver touches something, so an
/// autopilot at the wheel is left alone.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace engine {
class Button;
class Draggable;
}  // namespace engine

namespace busline {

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
    /// The engine's start/stop button and the gear button, with the pictures they show:
    /// engine [0] running, [1] stopped; gear [0] forward, [1] reverse.
    engine::Ref<engine::Button> engine_button;
    engine::Ref<engine::Button> gear_button;
    std::vector<std::string> engine_pictures;
    std::vector<std::string> gear_pictures;

    /// Stops the engine, or starts it again.
    void switch_engine();
    /// Puts the reverse gear in, or forward again.
    void change_gear();
    bool reverse_gear() const { return reverse_in_; }

    /// Whether a dashboard is on screen: while the driving screen is up the pad drives and its
    /// face buttons work the horn, camera and pause, rather than a menu's focus.
    static bool on_screen() { return current_ && current_->is_active_and_enabled(); }

    /// Takes the player's stored tilt sensitivity, so tilting steers with it from the first frame.
    void start() override;
    void on_enable() override { current_ = *this; }
    void update() override;

private:
    /// How far a pad's trigger and stick move before they count, and how far the stick is
    /// pulled back to brake or back up.
    static constexpr float pad_trigger_dead_zone = 0.05f, pad_stick_dead_zone = 0.15f, pad_stick_back = 0.5f;

    void show_pictures();

    bool touched_last_frame_ = false;
    bool reverse_in_ = false;
    static inline engine::Ref<Dashboard> current_;
};

}  // namespace busline
