#pragma once
/// Building blocks for sounds made in code: oscillators, noise, filters and envelopes, and the
/// few steps that turn a rendered signal into a clip (normalising, a seamless loop). Every clip
/// the game plays is a short function of these, rendered once at start-up.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::synth {

/// Clips are made at this rate: the whole of what is heard, the air's hiss and the birds too.
inline constexpr int sample_rate = 44100;

/// White noise in −1..1 from a fixed seed, so a clip is the same every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    float white();

private:
    std::uint32_t state_;
};

/// A phase that runs at a frequency that may change every sample.
class Oscillator {
public:
    float sine(float hz);
    float saw(float hz);
    float square(float hz, float duty = 0.5f);
    float triangle(float hz);
    /// The phase in 0..1 after the last sample.
    double phase() const { return phase_; }

private:
    double advance(float hz);
    double phase_ = 0.0;
};

/// One-pole low-pass; its high-pass is the input minus it.
class OnePole {
public:
    float low_pass(float x, float cutoff_hz);
    float high_pass(float x, float cutoff_hz) { return x - low_pass(x, cutoff_hz); }

private:
    float y_ = 0.0f;
};

/// A second-order filter (the audio cookbook's forms); its frequency may move every sample.
class Biquad {
public:
    float band_pass(float x, float hz, float q);
    float low_pass(float x, float hz, float q);

private:
    float run(float x, float b0, float b1, float b2, float a0, float a1, float a2);
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// A fixed two-pole resonance (a pipe, a panel, a cavity): rings at its frequency for a time
/// set by its Q, with a peak gain of about 1. Its coefficients are worked out once.
class Resonator {
public:
    Resonator(float hz, float q, int rate = sample_rate);
    float run(float x) {
        const float y = gain_ * x + a1_ * y1_ - a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float a1_, a2_, gain_;
    float y1_ = 0, y2_ = 0;
};

/// 0..1: a linear rise over `attack`, flat for `hold`, then a linear fall over `release` (seconds).
float envelope(double t, double attack, double hold, double release);
/// e^(−t/τ): a struck or released sound dying away.
float decay(double t, double time_constant);

/// `seconds` of the signal `at(t)`, one value per sample.
std::vector<float> render(double seconds, const std::function<float(double t)>& at);
/// Scales the signal so that its largest sample is `peak`.
void normalize(std::vector<float>& signal, float peak);
/// Folds the last `seconds` over the start with a cross-fade, so the signal loops without a click.
void make_loop(std::vector<float>& signal, double seconds);

}  // namespace engine::synth
