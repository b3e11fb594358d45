#pragma once
// A loudness meter after ITU-R BS.1770 for the tests: K-weighting (a high shelf and a high
// pass, worked out for any rate), mean square per channel summed, 400 ms blocks overlapping by
// three quarters, the absolute gate at −70 LUFS and the relative gate 10 LU under; and true
// peak by four-times oversampling. Checked against sines of known level in loudness_test.cpp.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

namespace loudness {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// The two stages of the K-weighting filter at `rate`.
inline std::pair<Biquad, Biquad> k_weighting(int rate) {
    const double pi = std::numbers::pi;
    // The shelf: +4 dB above about 1.7 kHz (the head's effect).
    const double g = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
    double k = std::tan(pi * f0 / rate);
    const double vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    // The high pass under about 38 Hz.
    const double f1 = 38.13547087602444, q1 = 0.5003270373238773;
    k = std::tan(pi * f1 / rate);
    a0 = 1.0 + k / q1 + k * k;
    Biquad pass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q1 + k * k) / a0};
    return {shelf, pass};
}

inline double to_lufs(double power) {
    return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

/// Each 400 ms block's power (the channels' K-weighted mean squares summed), every 100 ms.
inline std::vector<double> block_powers(std::span<const float> stereo, int rate) {
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> weighted(frames * 2);
    for (int c = 0; c < 2; ++c) {
        auto [shelf, pass] = k_weighting(rate);
        for (std::size_t i = 0; i < frames; ++i) weighted[2 * i + c] = pass.run(shelf.run(stereo[2 * i + c]));
    }
    const std::size_t block = std::size_t(0.4 * rate), hop = std::size_t(0.1 * rate);
    std::vector<double> powers;
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += weighted[2 * i] * weighted[2 * i] + weighted[2 * i + 1] * weighted[2 * i + 1];
        powers.push_back(sum / double(block));
    }
    return powers;
}

/// Integrated loudness in LUFS, gated.
inline double integrated(std::span<const float> stereo, int rate) {
    const auto powers = block_powers(stereo, rate);
    auto mean_over = [&](double gate) {
        double sum = 0.0;
        int n = 0;
        for (double p : powers)
            if (to_lufs(p) > gate) sum += p, ++n;
        return n ? sum / n : 0.0;
    };
    const double absolute = mean_over(-70.0);
    return to_lufs(mean_over(std::max(-70.0, to_lufs(absolute) - 10.0)));
}

/// The loudest 400 ms block (momentary loudness's maximum), in LUFS.
inline double momentary_max(std::span<const float> stereo, int rate) {
    const auto powers = block_powers(stereo, rate);
    return powers.empty() ? to_lufs(0.0) : to_lufs(*std::max_element(powers.begin(), powers.end()));
}

/// Loudness of the whole stretch without gates, for stretches shorter than a block too.
inline double ungated(std::span<const float> stereo, int rate) {
    const std::size_t frames = stereo.size() / 2;
    double sum = 0.0;
    for (int c = 0; c < 2; ++c) {
        auto [shelf, pass] = k_weighting(rate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double w = pass.run(shelf.run(stereo[2 * i + c]));
            sum += w * w;
        }
    }
    return frames ? to_lufs(sum / double(frames)) : to_lufs(0.0);
}

/// True peak in dBTP: the largest value of either channel after four-times oversampling with
/// a windowed sinc.
inline double true_peak_db(std::span<const float> stereo) {
    constexpr int factor = 4, taps = 12;  // taps each side, at the original rate
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> kernel;
    for (int phase = 0; phase < factor; ++phase)
        for (int t = -taps + 1; t <= taps; ++t) {
            const double x = double(t) - double(phase) / factor;
            const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / taps);
            kernel.push_back(sinc * window);
        }
    double peak = 0.0;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            for (int phase = 0; phase < factor; ++phase) {
                double v = 0.0;
                const double* k = &kernel[std::size_t(phase * 2 * taps)];
                for (int t = -taps + 1; t <= taps; ++t) {
                    const long at = long(i) + t;
                    if (at < 0 || at >= long(frames)) continue;
                    v += k[t + taps - 1] * stereo[2 * std::size_t(at) + std::size_t(c)];
                }
                peak = std::max(peak, std::abs(v));
            }
    return peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

}  // namespace loudness
