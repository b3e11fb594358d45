/*
 * Sums real and scaled time per frame, then grants fixed steps until they catch up with scaled
 * time.
 */
#include "engine/core/clock.hpp"

#include <algorithm>

namespace engine {

void Clock::begin_frame(double real_seconds) {
    real_seconds = std::max(real_seconds, 0.0);
    ++frame_count_;
    unscaled_delta_ = real_seconds;
    unscaled_time_ += real_seconds;
    // Capped before scaling: a 1 s stall at factor 2 adds 2/3 s.
    delta_time_ = std::min(real_seconds, max_frame_time) * time_scale_;
    time_ += delta_time_;
}

bool Clock::begin_fixed_step() {
    if (fixed_time_ + fixed_step > time_ + tolerance) {
        in_fixed_step_ = false;
        return false;
    }
    fixed_time_ += fixed_step;
    in_fixed_step_ = true;
    return true;
}

}  // namespace engine
