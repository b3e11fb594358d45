#pragma once
/// The bus's automatic gearbox, as far as the ear and the pull feel it: six gears behind a
/// torque converter. The engine's speed is the road speed times the gear's ratio, never under
/// idle; the box changes up near 1700–1950 rpm (later the harder the pedal is down), landing
/// about a third lower, and down again when the engine would fall under 900 rpm. While a change
/// is made the pull dips for a moment.

#include <array>

namespace busline {

class Gearbox {
public:
    static constexpr float idle_rpm = 700.0f;
    /// The engine's speed per km/h in each gear; top gear turns 2200 rpm at 110 km/h.
    static constexpr std::array<float, 6> rpm_per_kmh = {150.0f, 100.0f, 66.0f, 44.0f, 29.5f, 20.0f};
    /// How long a change takes, and how much of the pull is left meanwhile.
    static constexpr float shift_seconds = 0.25f;
    static constexpr float pull_while_shifting = 0.7f;

    /// One step of `seconds` of game time at the road speed (km/h) with the accelerator at
    /// `throttle` (0..1).
    void step(float seconds, float speed_kmh, float throttle);
    /// Back in first gear at idle: the engine was stopped or the bus put back.
    void reset();

    int gear() const { return gear_; }
    float rpm() const { return rpm_; }
    /// The share of the engine's pull that reaches the wheels now, 0..1.
    float pull() const { return shift_left_ > 0.0f ? pull_while_shifting : 1.0f; }

private:
    int gear_ = 0;
    float rpm_ = idle_rpm;
    float shift_left_ = 0.0f;
};

}  // namespace busline
