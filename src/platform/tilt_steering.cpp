/*
 * Turns orientation angles or a normalised axis into steering through one shared curve, whose
 * full-lock point shrinks as sensitivity grows. The stored percent is clamped and divided by 100
 * to give that sensitivity. The slider loads it when enabled; moving the slider updates both the
 * store and the shared player settings, which later readings use by default.
 */
#include "src/platform/tilt_steering.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

TiltSettings& TiltSettings::player() {
    static TiltSettings settings;
    return settings;
}

float tilt_curve(double amount, double dead_zone, double full) {
    const double size = std::abs(amount);
    // A NaN compares false everywhere, so it is caught here with the dead zone.
    if (!(size > dead_zone)) return 0.0f;
    const double span = full - dead_zone;
    // With a dead zone of 3 and full lock at 25, a tilt of 14 gives 11 / 22 = 0.5. A span of zero
    // or less skips the division and gives full lock just past the dead zone.
    const double share = span > 0.0 ? std::min(1.0, (size - dead_zone) / span) : 1.0;
    return static_cast<float>(std::copysign(share, amount));
}

float tilt_from_orientation(double beta, double gamma, int screen_angle, const TiltSettings& settings) {
    double roll = gamma;
    // The remainder keeps the sign of a negative angle, so adding 360 and reducing again brings
    // −90 to 270.
    switch ((screen_angle % 360 + 360) % 360) {
        case 90: roll = beta; break;
        case 270: roll = -beta; break;
        case 180: roll = -gamma; break;
        default: break;
    }
    return tilt_curve(roll, settings.dead_zone_degrees, settings.full_tilt_degrees / settings.sensitivity);
}

float tilt_from_axis(double axis, double dead_zone, double sensitivity) {
    return tilt_curve(axis, dead_zone, 1.0 / sensitivity);
}

int stored_tilt_sensitivity(const engine::Store& store) {
    if (!store.has(tilt_sensitivity_key)) return default_tilt_sensitivity_percent;
    return std::clamp(store.get(tilt_sensitivity_key), min_tilt_sensitivity_percent, max_tilt_sensitivity_percent);
}

int load_tilt_sensitivity(const engine::Store& store) {
    const int percent = stored_tilt_sensitivity(store);
    TiltSettings::player().sensitivity = percent / 100.0;
    return percent;
}

void TiltSensitivitySlider::on_enable() {
    // Set before the slider is filled, so the next update sees no change and writes nothing back.
    percent_ = load_tilt_sensitivity(engine().store());
    auto* slider = game_object().get_component<engine::Slider>();
    if (!slider) return;
    slider->min_value = static_cast<float>(min_tilt_sensitivity_percent);
    slider->max_value = static_cast<float>(max_tilt_sensitivity_percent);
    slider->set_value(static_cast<float>(percent_));
}

void TiltSensitivitySlider::update() {
    auto* slider = game_object().get_component<engine::Slider>();
    if (!slider) return;
    const int percent = static_cast<int>(std::lround(slider->value()));
    if (percent == percent_) return;
    // Whole percents: what the slider shows is what the store keeps, and a drag writes only
    // when the value really moves.
    percent_ = percent;
    slider->set_value(static_cast<float>(percent));
    engine().store().set(tilt_sensitivity_key, percent);
    TiltSettings::player().sensitivity = percent / 100.0;
}

}  // namespace busline
