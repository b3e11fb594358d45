#include "src/platform/diesel_voice.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace busline {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
/// Cylinders differ a little in how hard they fire, so the beat is uneven in a fixed pattern.
constexpr float cylinder_strength[DieselVoice::cylinders] = {1.0f, 0.9f, 0.97f, 0.86f, 0.95f, 0.9f};
/// Each firing's time and strength vary by up to this much either way.
constexpr float timing_jitter = 0.025f;
constexpr float strength_jitter = 0.1f;
/// A firing's pressure pulse: long and soft with no load, short and sharp under it.
constexpr float soft_pulse_seconds = 0.0040f;
constexpr float sharp_pulse_seconds = 0.0017f;
/// The burning charge's rasp dies within a couple of milliseconds of a firing.
constexpr float burn_seconds = 0.0015f;
/// How fast speed and load move to what they are asked, per second.
constexpr float glide_per_second = 60.0f;
/// The turbo spools up and down over about this long.
constexpr float spool_seconds = 0.9f;
constexpr float output_gain = 0.55f;

}  // namespace

DieselVoice::Body::Body(int rate)
    : pipe(68.0f, 2.5f, rate), low_panel(150.0f, 3.0f, rate), panel(430.0f, 2.5f, rate), rasp(1350.0f, 1.8f, rate) {}

DieselVoice::DieselVoice(std::uint32_t seed) : noise_(seed) {}

void DieselVoice::new_firing() {
    stretch_ = 1.0f + timing_jitter * noise_.white();
    cylinder_ = (cylinder_ + 1) % cylinders;
    strength_ = cylinder_strength[cylinder_] * (1.0f + strength_jitter * noise_.white());
    since_ = 0.0f;
    burn_ = strength_;
}

void DieselVoice::fill(std::span<float> out, int rate) {
    if (rate != rate_) {
        body_.emplace(rate);
        rate_ = rate;
    }
    Body& b = *body_;
    const float dt = 1.0f / float(rate);
    const float glide = std::min(1.0f, glide_per_second * dt);
    const float spool = dt / spool_seconds;
    const float burn_fade = std::exp(-dt / burn_seconds);
    // The whine's pitch moves slowly: one step of its phasor serves the whole block.
    const float whine_hz = 2600.0f + 3400.0f * turbo_;
    const std::complex<float> turn = std::polar(1.0f, 2.0f * pi * whine_hz * dt);
    for (float& sample : out) {
        rpm_now_ += (rpm - rpm_now_) * glide;
        load_now_ += (std::clamp(load, 0.0f, 1.0f) - load_now_) * glide;
        const float l = load_now_;

        phase_ += double(firing_hz(rpm_now_)) / double(stretch_) * dt;
        if (phase_ >= 1.0) {
            phase_ -= std::floor(phase_);
            new_firing();
        }
        since_ += dt;
        const float width = soft_pulse_seconds + (sharp_pulse_seconds - soft_pulse_seconds) * l;
        const float pulse = since_ < width ? strength_ * std::sin(pi * since_ / width) : 0.0f;
        const float burn = burn_ * noise_.white();
        burn_ *= burn_fade;

        // The pipe and the low panels carry the beat; the panels higher up and the rasp carry it
        // to small speakers, and open up with load.
        const float low = 0.7f * b.pipe.run(pulse) + 0.6f * b.low_panel.run(pulse);
        const float mid = b.panel.run(pulse + 0.3f * burn);
        const float high = b.rasp.run(burn);
        float v = low + (0.7f + 0.8f * l) * mid + (0.2f + 1.2f * l) * high;

        // The turbo follows load and speed together, and whistles higher as it spins up.
        const float boost = l * std::clamp((rpm_now_ - 600.0f) / 1600.0f, 0.0f, 1.0f);
        turbo_ += (boost - turbo_) * spool;
        whine_ *= turn;
        v += 0.05f * turbo_ * turbo_ * whine_.imag();

        sample = output_gain * (0.34f + 0.66f * l) * v;
    }
    whine_ /= std::abs(whine_);  // rounding would drift its size
}

}  // namespace busline
