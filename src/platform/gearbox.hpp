#pragma once
/// The bus's automatic gearbox, as far as the ear and the pull feel it: six gears behind a
/// torque converter. The engine's speed is the road speed times the gear's ratio, never under
/// idle; the box changes up near 1700–1950 rpm (later the harder the pedal is down), landing
/// about a third lower, and down again when the engine would fall under 900 rpm. While a change
/// is made the engine eases off for a moment, which is heard; the pull on the wheels stays the
/// physics' own (a dip there stalls the bus on the steepest climbs of the tour).

#include <array>

namespace busline {

class Gearbox {
public:
    static constexpr float idle_rpm = 700.0f;
    /// The engine's speed per km/h in each gear; top gear turns 2200 rpm at 110 km/h.
    static constexpr std::array<float, 6> rpm_per_kmh = {150.0f, 100.0f, 66.0f, 44.0f, 29.5f, 20.0f};
    /// How long a change takes.
    static constexpr float shift_seconds = 0.25f;

    /// One step of `seconds` of game time at the road speed (km/h) with the accelerator at
    /// `throttle` (0..1).
    void step(float seconds, float speed_kmh, float throttle);
    /// Back in first gear at idle: the engine was stopped or the bus put back.
    void reset();

    int gear() const { return gear_; }
    float rpm() const { return rpm_; }
    /// True while a change is being made.
    bool shifting() const { return shift_left_ > 0.0f; }

private:
    int gear_ = 0;
    float rpm_ = idle_rpm;
    float shift_left_ = 0.0f;
};

}  // namespace busline
