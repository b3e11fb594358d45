#include "engine/audio/limiter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double look_ahead_seconds = 0.003;
constexpr double release_seconds = 0.15;
}  // namespace

Limiter::Limiter(int rate, float ceiling)
    : ceiling_(ceiling),
      look_ahead_(std::max<std::size_t>(1, std::size_t(look_ahead_seconds * rate))),
      release_coefficient_(float(1.0 - std::exp(-1.0 / (release_seconds * rate)))),
      delay_(look_ahead_ * 2, 0.0f),
      ramp_(look_ahead_ + 1, 1.0f),
      ramp_sum_(double(look_ahead_ + 1)) {}

void Limiter::process(std::span<float> stereo) {
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const float peak = std::max(std::abs(stereo[i]), std::abs(stereo[i + 1]));
        const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        while (!needed_.empty() && needed_.back().second >= need) needed_.pop_back();
        needed_.emplace_back(frame_, need);
        while (needed_.front().first + look_ahead_ < frame_) needed_.pop_front();
        // The window's lowest need, let back up slowly; then averaged over the look-ahead. Every
        // value averaged for the frame leaving now is at most what that frame needs, so the
        // average is too, and it falls along a straight line instead of a step.
        const float lowest = needed_.front().second;
        held_ = lowest < held_ ? lowest : held_ + (lowest - held_) * release_coefficient_;
        const std::size_t slot = frame_ % ramp_.size();
        ramp_sum_ += double(held_) - ramp_[slot];
        ramp_[slot] = held_;
        gain_ = std::min(1.0f, float(ramp_sum_ / double(ramp_.size())));

        const float left = delay_[2 * head_], right = delay_[2 * head_ + 1];
        delay_[2 * head_] = stereo[i];
        delay_[2 * head_ + 1] = stereo[i + 1];
        head_ = (head_ + 1) % look_ahead_;
        stereo[i] = left * gain_;
        stereo[i + 1] = right * gain_;
        ++frame_;
    }
}

}  // namespace engine
