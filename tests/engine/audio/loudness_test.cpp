// The tests' loudness meter read against signals whose loudness is known: a 1 kHz sine in both
// channels reads its level in dBFS (K-weighting is flat there to within a tenth of a dB), one
// channel alone 3 dB less, silence around a tone is gated away, and a sine whose samples miss
// its crests reads its true peak, not its sample peak.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/engine/audio/loudness.hpp"

namespace {

constexpr int rate = 48000;

std::vector<float> sine(double hz, double amplitude, double seconds, bool both = true, double phase = 0.0) {
    std::vector<float> out;
    for (int i = 0; i < int(seconds * rate); ++i) {
        const auto v = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate + phase));
        out.push_back(v);
        out.push_back(both ? v : 0.0f);
    }
    return out;
}

TEST(Loudness, SinesReadTheirKnownLevels) {
    struct Case {
        double hz, amplitude;
        bool both;
        double lufs;
    };
    // A full-scale 997 Hz sine in one channel is −3.01 LUFS by the standard's own example.
    const Case cases[] = {{997.0, 1.0, false, -3.01}, {997.0, 1.0, true, 0.0}, {997.0, 0.1, true, -20.0},
                          {997.0, std::pow(10.0, -23.0 / 20.0), true, -23.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.amplitude);
        const auto signal = sine(c.hz, c.amplitude, 3.0, c.both);
        EXPECT_NEAR(loudness::integrated(signal, rate), c.lufs, 0.15);
        EXPECT_NEAR(loudness::momentary_max(signal, rate), c.lufs, 0.15);
    }
    // The weighting's high pass: a 20 Hz tone counts for much less than its level.
    EXPECT_LT(loudness::integrated(sine(20.0, 0.5, 3.0), rate), -6.0 - 10.0);
}

TEST(Loudness, SilenceIsGatedAway) {
    auto signal = sine(997.0, 0.1, 2.0);
    signal.resize(signal.size() * 3, 0.0f);  // four seconds of silence after it
    EXPECT_NEAR(loudness::integrated(signal, rate), -20.0, 0.5);  // the blocks across its end count part
    EXPECT_LT(loudness::ungated(signal, rate), -24.0);
}

TEST(Loudness, TruePeakSeesTheCrestsBetweenSamples) {
    // A quarter of the rate, sampled 45° off its crests: every sample is 0.707 of the peak.
    const auto signal = sine(rate / 4.0, 0.5, 0.5, true, std::numbers::pi / 4.0);
    float sample_peak = 0.0f;
    for (float s : signal) sample_peak = std::max(sample_peak, std::abs(s));
    EXPECT_NEAR(20.0 * std::log10(sample_peak), -9.03, 0.05);
    EXPECT_NEAR(loudness::true_peak_db(signal), -6.02, 0.3);
}

}  // namespace
