/*
 * Reduces a rendered mix to single figures: peak and RMS levels in decibels, and a crossing rate
 * that serves as a rough pitch.
 */
#include "engine/audio/mix_meter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mix {

namespace {

float to_db(double amplitude) {
    // The logarithm of zero is avoided here, so silence and empty input both give −infinity.
    return amplitude > 0.0 ? float(20.0 * std::log10(amplitude)) : -std::numeric_limits<float>::infinity();
}

}  // namespace

float peak_db(std::span<const float> stereo) {
    float peak = 0.0f;
    for (float s : stereo) peak = std::max(peak, std::abs(s));
    return to_db(peak);
}

float rms_db(std::span<const float> stereo) {
    if (stereo.empty()) return to_db(0.0);
    double sum = 0.0;
    for (float s : stereo) sum += double(s) * s;
    return to_db(std::sqrt(sum / double(stereo.size())));
}

float channel_rms_db(std::span<const float> stereo, int channel) {
    double sum = 0.0;
    std::size_t n = 0;
    // Steps by two to stay on one channel of the interleaved samples, counting them for the mean.
    for (std::size_t i = std::size_t(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
    return n ? to_db(std::sqrt(sum / double(n))) : to_db(0.0);
}

float rising_zero_crossings_per_second(std::span<const float> stereo, int rate) {
    const std::size_t frames = stereo.size() / 2;
    if (frames < 2 || rate <= 0) return 0.0f;
    int crossings = 0;
    float last = stereo[0] + stereo[1];
    for (std::size_t i = 1; i < frames; ++i) {
        const float now = stereo[2 * i] + stereo[2 * i + 1];
        // Below zero before and at or above it now: a run of zeros after a negative sample counts
        // once.
        if (last < 0.0f && now >= 0.0f) ++crossings;
        last = now;
    }
    // 220 crossings in 22050 frames at 44100 Hz make 440 a second.
    return float(crossings) * float(rate) / float(frames);
}

}  // namespace engine::mix
