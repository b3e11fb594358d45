#pragma once
/// Tilt steering: the device's orientation turned into `TiltInput::value`, −1 (left) .. 1
/// (right). Holding the phone still must drive straight, so small tilts fall in a dead zone that
/// gives exactly 0; past it the value rises from 0 to full lock. The player's sensitivity lives
/// in `TiltSettings::player()`, stored in percent under "tiltSensitivity" and set by the
/// settings panel's slider.
///
/// Browsers report the orientation (DeviceOrientationEvent) in the device's own frame, in
/// degrees: beta turns it about its short side's axis (front to back when upright), gamma about
/// its long side's (left to right when upright). The game is played in landscape, where the roll
/// the player sees is the device's beta, its sign set by which way the screen is turned (the
/// screen's orientation angle 0, 90, 180 or 270).

#include "engine/core/component.hpp"

namespace engine {
class Store;
}

namespace busline {

/// How tilting maps onto the steering.
struct TiltSettings {
    /// Tilts up to this many degrees steer nothing: no hand holds a phone perfectly level.
    double dead_zone_degrees = 3.0;
    /// Full lock at this many degrees at sensitivity 1: well within an easy turn of the wrists.
    double full_tilt_degrees = 25.0;
    /// The player's factor: full lock comes at `full_tilt_degrees / sensitivity`.
    double sensitivity = 1.0;

    /// The settings the game steers with; the slider and the dashboard set their sensitivity.
    static TiltSettings& player();
};

/// The shared dead zone and scale: `amount` in any unit, 0 within `dead_zone`, then rising
/// from 0 at its edge to ±1 at `full`, held within −1..1. Not a number steers nothing.
float tilt_curve(double amount, double dead_zone, double full);

/// The steering for an orientation reading. `screen_angle` picks the axis: 90 → beta,
/// 270 → −beta, 0 → gamma, 180 → −gamma (a full turn more or less is the same). By default it
/// steers with the player's settings, as the browser's orientation events do.
float tilt_from_orientation(double beta, double gamma, int screen_angle,
                            const TiltSettings& settings = TiltSettings::player());

/// The same curve for a normalised −1..1 input, as the desktop's mouse across the window: 0
/// within `dead_zone`, full lock at 1 / `sensitivity` (by default the player's).
float tilt_from_axis(double axis, double dead_zone, double sensitivity = TiltSettings::player().sensitivity);

/// The store key of the sensitivity, in percent.
inline constexpr const char* tilt_sensitivity_key = "tiltSensitivity";
inline constexpr int min_tilt_sensitivity_percent = 50;
inline constexpr int max_tilt_sensitivity_percent = 200;
inline constexpr int default_tilt_sensitivity_percent = 100;

/// The stored sensitivity in percent: 100 when absent, a damaged value held within 50..200.
int stored_tilt_sensitivity(const engine::Store& store);
/// Puts the stored sensitivity into the player's settings; returns it in percent.
int load_tilt_sensitivity(const engine::Store& store);

/// Sits on the settings panel's slider and gives it its range, 50..200 percent: shows the stored
/// sensitivity each time the panel is shown, and stores a value the player sets, which steers
/// from then on.
class TiltSensitivitySlider : public engine::Component {
public:
    void on_enable() override;
    void update() override;

private:
    /// The percent last shown or stored; the store is written only when the slider leaves it.
    int percent_ = default_tilt_sensitivity_percent;
};

}  // namespace busline
