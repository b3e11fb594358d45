#pragma once
/// The bus's diesel, made live at the output rate: a six-cylinder firing pulse train at the
/// engine's speed, each firing a little early or late and a little harder or softer than the
/// last, ringing fixed resonances (the exhaust pipe and the body's panels). The resonances stay
/// where they are at every engine speed, so the engine sounds like itself slow and fast; load
/// makes each firing sharper and louder and spools up a turbo's whine.

#include <complex>
#include <cstdint>
#include <optional>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/synth.hpp"

namespace busline {

class DieselVoice : public engine::AudioStream {
public:
    static constexpr int cylinders = 6;

    /// What it is asked to sound like; it glides to new values over a few milliseconds.
    float rpm = 700.0f;
    /// 0 coasting or braking on the engine, about 0.35 idling, 1 at full throttle.
    float load = 0.35f;

    explicit DieselVoice(std::uint32_t seed);

    /// Firings a second at `rpm`: every cylinder fires once in two turns.
    static float firing_hz(float rpm) { return rpm * cylinders / 120.0f; }

    void fill(std::span<float> out, int rate) override;

private:
    struct Body {
        explicit Body(int rate);
        engine::synth::Resonator pipe, low_panel, panel, rasp;
    };
    void new_firing();

    int rate_ = 0;
    std::optional<Body> body_;
    engine::synth::Noise noise_;
    std::complex<float> whine_{1.0f, 0.0f};
    float rpm_now_ = 700.0f, load_now_ = 0.35f, turbo_ = 0.0f;
    double phase_ = 0.0;
    /// The firing now: its period's stretch, its strength, seconds since it and its cylinder.
    float stretch_ = 1.0f, strength_ = 1.0f, since_ = 1.0f, burn_ = 0.0f;
    int cylinder_ = 0;
};

}  // namespace busline
