/*
 * Computes sound signals one sample at a time and finishes them as whole buffers. Oscillators,
 * noise and filters keep state between calls, so each voice needs its own object, called once per
 * sample in order. render asks for its times in rising order, which suits functions holding such
 * state; normalize and make_loop then change the result in place.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
}

// The state must not be 0, which the shifts would leave at 0 for good; the constructor sees to
// that.
float Noise::white() {
    // xorshift32: quick, and the same numbers on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.0f - 1.0f;
}

// Returns the phase before the step, so a new oscillator starts at 0. Subtracting the floor keeps
// the phase within one turn for negative frequencies too.
double Oscillator::advance(float hz) {
    const double now = phase_;
    phase_ += double(hz) / sample_rate;
    phase_ -= std::floor(phase_);
    return now;
}

float Oscillator::sine(float hz) { return std::sin(two_pi * float(advance(hz))); }
float Oscillator::saw(float hz) { return 2.0f * float(advance(hz)) - 1.0f; }
float Oscillator::square(float hz, float duty) { return advance(hz) < duty ? 1.0f : -1.0f; }
float Oscillator::triangle(float hz) { return 1.0f - 4.0f * std::abs(float(advance(hz)) - 0.5f); }

float OnePole::low_pass(float x, float cutoff_hz) {
    const float a = 1.0f - std::exp(-two_pi * cutoff_hz / sample_rate);
    y_ += a * (x - y_);
    return y_;
}

// Dividing by a0 here lets callers pass coefficients that are not normalised.
float Biquad::run(float x, float b0, float b1, float b2, float a0, float a1, float a2) {
    const float y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

float Biquad::band_pass(float x, float hz, float q) {
    // The cap, 19845 Hz at 44100, stays below half the sample rate, where the filter's formulas
    // break down.
    const float w = two_pi * std::min(hz, 0.45f * sample_rate) / sample_rate;
    const float alpha = std::sin(w) / (2.0f * q);
    return run(x, alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * std::cos(w), 1.0f - alpha);
}

float Biquad::low_pass(float x, float hz, float q) {
    const float w = two_pi * std::min(hz, 0.45f * sample_rate) / sample_rate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    return run(x, (1.0f - c) / 2.0f, 1.0f - c, (1.0f - c) / 2.0f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

Resonator::Resonator(float hz, float q, int rate) {
    // Poles at radius r and angle w; the input is scaled by the inverse of the gain at w.
    const float w = two_pi * std::min(hz, 0.45f * float(rate)) / float(rate);
    // A positive hz and q put r below 1, so the ringing dies away; a higher q brings r nearer 1
    // and it lasts longer.
    const float r = std::exp(-w / (2.0f * q));
    a1_ = 2.0f * r * std::cos(w);
    a2_ = r * r;
    gain_ = (1.0f - r) * std::sqrt(1.0f - 2.0f * r * std::cos(2.0f * w) + r * r);
}

float envelope(double t, double attack, double hold, double release) {
    if (t < 0.0) return 0.0f;
    // A zero attack skips this branch, so nothing is divided by zero. With 0.1, 0.2 and 0.5, time
    // 0.55 is 0.25 into the release and gives 0.5.
    if (t < attack) return float(t / attack);
    t -= attack;
    if (t < hold) return 1.0f;
    t -= hold;
    return t < release ? float(1.0 - t / release) : 0.0f;
}

float decay(double t, double time_constant) { return t < 0.0 ? 0.0f : float(std::exp(-t / time_constant)); }

std::vector<float> render(double seconds, const std::function<float(double t)>& at) {
    const auto count = std::size_t(std::max(0.0, seconds) * sample_rate);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = at(double(i) / sample_rate);
    return out;
}

void normalize(std::vector<float>& signal, float peak) {
    float largest = 0.0f;
    for (float s : signal) largest = std::max(largest, std::abs(s));
    // A silent or empty signal stays as it is, since scaling would divide by zero.
    if (largest <= 0.0f) return;
    for (float& s : signal) s *= peak / largest;
}

void make_loop(std::vector<float>& signal, double seconds) {
    // At most half the signal, so the head and tail never overlap. One second with a fade of 0.25
    // folds 11025 samples and keeps 33075.
    const auto fade = std::min(signal.size() / 2, std::size_t(seconds * sample_rate));
    if (fade == 0) return;
    const std::size_t keep = signal.size() - fade;
    // The tail fades out over the head as the head fades in: the end then runs into the start.
    for (std::size_t i = 0; i < fade; ++i) {
        // At i = 0 the head is wholly signal[keep], the sample that followed the new last one, so
        // the seam carries straight on.
        const float in = float(i) / float(fade);
        signal[i] = signal[i] * in + signal[keep + i] * (1.0f - in);
    }
    signal.resize(keep);
}

}  // namespace engine::synth
