#pragma once
/// The master limiter: a look-ahead peak limiter on the stereo mix. It sees each peak a few
/// milliseconds before it passes, turns the gain down along a straight ramp in that time, and
/// lets it back up slowly, so the mix never rises over its ceiling and is never cut.

#include <cstddef>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class Limiter {
public:
    /// `ceiling` in linear full scale: a little under the true-peak goal, since peaks between
    /// samples run slightly over the samples.
    explicit Limiter(int rate, float ceiling = 0.84f);

    /// Limits `stereo` (left and right interleaved) in place; the output is the input delayed by
    /// the look-ahead.
    void process(std::span<float> stereo);
    /// The gain it applied last, 0..1.
    float gain() const { return gain_; }

private:
    float ceiling_;
    std::size_t look_ahead_;
    float release_coefficient_;
    /// The released gain, before the ramp.
    float held_ = 1.0f;
    float gain_ = 1.0f;
    /// The frames waiting to leave, left and right, and the released gains over the ramp.
    std::vector<float> delay_;
    std::vector<float> ramp_;
    double ramp_sum_;
    std::size_t head_ = 0;
    /// The lowest gain any frame in the delay needs, as a running minimum: (frame number, gain).
    std::deque<std::pair<std::size_t, float>> needed_;
    std::size_t frame_ = 0;
};

}  // namespace engine
