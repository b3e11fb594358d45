#include "src/platform/gearbox.hpp"

#include <algorithm>

namespace busline {

namespace {

constexpr float light_up_rpm = 1700.0f;
constexpr float full_up_rpm = 1950.0f;
constexpr float down_rpm = 900.0f;
/// Standing with the pedal down, the converter lets the engine run up to about this much
/// over idle; the slip fades as the bus gathers speed.
constexpr float converter_slip_rpm = 380.0f;
constexpr float slip_gone_kmh = 15.0f;
/// The engine's speed follows its target this fast (per second), and its free revs a little.
constexpr float follow_per_second = 9.0f;

}  // namespace

void Gearbox::reset() {
    gear_ = 0;
    rpm_ = idle_rpm;
    shift_left_ = 0.0f;
}

void Gearbox::step(float seconds, float speed_kmh, float throttle) {
    const float speed = std::max(0.0f, speed_kmh);
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    shift_left_ = std::max(0.0f, shift_left_ - seconds);
    const int top = int(rpm_per_kmh.size()) - 1;
    const float up_at = light_up_rpm + (full_up_rpm - light_up_rpm) * throttle;
    if (shift_left_ <= 0.0f) {
        if (gear_ < top && speed * rpm_per_kmh[std::size_t(gear_)] > up_at) {
            ++gear_;
            shift_left_ = shift_seconds;
        } else if (gear_ > 0 && speed * rpm_per_kmh[std::size_t(gear_)] < down_rpm) {
            --gear_;
            shift_left_ = shift_seconds;
        }
    }
    const float slip = converter_slip_rpm * throttle * std::clamp(1.0f - speed / slip_gone_kmh, 0.0f, 1.0f);
    const float target = std::max(idle_rpm, speed * rpm_per_kmh[std::size_t(gear_)]) + slip;
    rpm_ += (target - rpm_) * std::min(1.0f, seconds * follow_per_second);
}

}  // namespace busline
