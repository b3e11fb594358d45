// The master limiter: what passes under the ceiling comes out unchanged (only later, by the
// look-ahead); a burst far over it comes out no higher than the ceiling, turned down along a
// ramp rather than a step, and the gain comes back up once the burst is gone.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/limiter.hpp"

namespace {

constexpr int rate = 44100;

std::vector<float> tone(float amplitude, int frames, int from = 0) {
    std::vector<float> out;
    for (int i = from; i < from + frames; ++i) {
        const float v = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * float(i) / rate);
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

TEST(Limiter, QuietSoundPassesUnchangedLater) {
    engine::Limiter limiter(rate);
    auto signal = tone(0.5f, 4410);
    const auto original = signal;
    limiter.process(signal);
    const std::size_t delay = 2 * std::size_t(0.003 * rate);
    for (std::size_t i = delay; i < signal.size(); ++i) ASSERT_FLOAT_EQ(signal[i], original[i - delay]);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, ALoudBurstStaysUnderTheCeilingWithoutAStep) {
    engine::Limiter limiter(rate, 0.84f);
    std::vector<float> signal = tone(0.3f, 4410);
    const auto burst = tone(3.0f, 4410, 4410);
    signal.insert(signal.end(), burst.begin(), burst.end());
    const auto after = tone(0.3f, 22050, 8820);
    signal.insert(signal.end(), after.begin(), after.end());
    std::vector<float> gains;
    // In small pieces, as the device renders it frame by frame.
    for (std::size_t at = 0; at < signal.size(); at += 2 * 300) {
        const std::size_t n = std::min<std::size_t>(2 * 300, signal.size() - at);
        limiter.process(std::span<float>(signal.data() + at, n));
        gains.push_back(limiter.gain());
    }
    float peak = 0.0f;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.84f + 1e-4f);
    EXPECT_GT(peak, 0.8f);  // turned down to the ceiling, not far under it
    // The gain falls over the look-ahead: no piece's gain is less than a third of the one before.
    for (std::size_t i = 1; i < gains.size(); ++i) EXPECT_GT(gains[i], gains[i - 1] / 3.0f) << "piece " << i;
    EXPECT_GT(limiter.gain(), 0.95f);  // back up after the burst
}

}  // namespace
