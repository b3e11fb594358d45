#include "src/platform/game_sounds.hpp"

#include <array>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/synth.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

namespace synth = engine::synth;
using engine::AudioClip;
using engine::ClipRef;

namespace {

constexpr float peak = 0.8f;
constexpr double same_moment_seconds = 0.03;

ClipRef clip(const char* name, std::vector<float> signal) {
    synth::normalize(signal, peak);
    return std::make_shared<AudioClip>(name, synth::sample_rate, signal);
}

/// A loop of `seconds` (a whole number of the sound's cycles) whose end runs into its start.
ClipRef loop(const char* name, double seconds, const std::function<float(double)>& at) {
    constexpr double seam = 0.04;
    auto signal = synth::render(seconds + seam, at);
    synth::make_loop(signal, seam);
    return clip(name, std::move(signal));
}

/// A six-cylinder diesel at idle fires 35 times a second; under load each firing is harder and
/// brighter, off load softer, with the exhaust's crackle. All three share the firing rate, so
/// they cross-fade without beating and one pitch drives them.
ClipRef diesel(const char* name, float body_hz, float bite_hz, float bite, float rasp, std::uint32_t seed) {
    constexpr float firing_hz = 35.0f;
    synth::Oscillator firing, wobble;
    synth::Biquad body, bite_filter, rasp_filter;
    synth::Noise noise(seed);
    return loop(name, 1.0, [=](double) mutable {
        // Each firing is a short pulse; cylinders differ a little, so the beat is uneven.
        const float phase = float(firing.phase());
        firing.saw(firing_hz);
        const float cylinder = 0.85f + 0.15f * wobble.sine(firing_hz / 6.0f);
        const float pulse = phase < 0.18f ? cylinder * std::sin(3.14159f * phase / 0.18f) : 0.0f;
        const float n = noise.white();
        const float low = body.band_pass(pulse + 0.05f * n, body_hz, 1.2f);
        const float mid = bite_filter.band_pass(pulse + 0.2f * n, bite_hz, 2.0f);
        const float hiss = rasp_filter.band_pass(n * pulse, 1800.0f, 1.0f);
        return low + bite * mid + rasp * hiss;
    });
}

ClipRef tone_burst(const char* name, std::initializer_list<std::array<float, 3>> notes, double seconds) {
    // Each note: frequency, start, length; a soft square with a struck decay.
    const std::vector<std::array<float, 3>> list(notes);
    std::vector<synth::Oscillator> oscs(list.size());
    return clip(name, synth::render(seconds, [&](double t) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto [hz, start, length] = list[i];
            const float v = 0.6f * oscs[i].triangle(hz) + 0.4f * oscs[i].sine(2.0f * hz);
            sum += v * synth::envelope(t - start, 0.005, 0.0, length) * synth::decay(t - start, length * 0.5);
        }
        return sum;
    }));
}

GameSounds make() {
    GameSounds s;
    s.EngineIdle = diesel("EngineIdle", 110.0f, 420.0f, 0.25f, 0.05f, 11);
    s.EngineLoad = diesel("EngineLoad", 140.0f, 650.0f, 0.8f, 0.35f, 12);
    s.EngineOffLoad = diesel("EngineOffLoad", 95.0f, 300.0f, 0.15f, 0.2f, 13);

    {
        // The starter cranks the engine round four times a second, then it catches.
        synth::Oscillator motor, crank;
        synth::Biquad whine;
        synth::Noise noise(21);
        s.Starter = clip("Starter", synth::render(1.1, [&](double t) {
            const float cranking = 0.6f + 0.4f * std::abs(crank.sine(4.0f));
            const float v = whine.band_pass(motor.saw(180.0f) + 0.3f * noise.white(), 700.0f, 1.5f) * cranking;
            return v * synth::envelope(t, 0.03, 0.85, 0.2);
        }));
    }
    {
        // A bus horn: two detuned reeds a third apart.
        synth::Oscillator a, b, c;
        synth::Biquad tone;
        s.Horn = loop("Horn", 0.5, [&](double) {
            const float reeds = a.saw(310.0f) + b.saw(390.0f) + 0.5f * c.saw(312.0f);
            return tone.low_pass(reeds, 1500.0f, 0.9f);
        });
    }
    {
        synth::Noise noise(31);
        synth::OnePole high;
        s.AirBrake = clip("AirBrake", synth::render(1.0, [&](double t) {
            return high.high_pass(noise.white(), 2500.0f) * synth::envelope(t, 0.02, 0.25, 0.65);
        }));
    }
    {
        // The doors: a pneumatic sigh, then the leaves knock against their stops.
        synth::Noise noise(41);
        synth::Biquad air;
        synth::Oscillator knock;
        s.Doors = clip("Doors", synth::render(0.8, [&](double t) {
            const float sigh = air.band_pass(noise.white(), 1400.0f, 0.8f) * synth::envelope(t, 0.03, 0.3, 0.2);
            const float stop = t > 0.5 ? knock.sine(85.0f) * synth::decay(t - 0.5, 0.05) : 0.0f;
            return 0.7f * sigh + stop;
        }));
    }
    {
        // The relay's tick and, half a period later, its softer tock.
        synth::Oscillator click;
        s.Indicator = loop("Indicator", 0.8, [&](double t) {
            const double u = std::fmod(t, 0.8);
            const float c = click.sine(1900.0f);
            return c * (synth::decay(u, 0.012) + 0.6f * synth::decay(u - 0.4, 0.012));
        });
    }
    {
        synth::Oscillator squeal, vibrato;
        synth::Noise noise(51);
        synth::Biquad scrub;
        s.Tyres = loop("Tyres", 0.5, [&](double) {
            const float hz = 1100.0f + 40.0f * vibrato.sine(12.0f);
            return 0.6f * squeal.sine(hz) + scrub.band_pass(noise.white(), 1200.0f, 3.0f);
        });
    }
    {
        synth::Oscillator body;
        synth::Noise noise(61);
        synth::OnePole dull;
        s.Thud = clip("Thud", synth::render(0.45, [&](double t) {
            const float hz = 70.0f - 25.0f * float(t);
            return (body.sine(hz) + 0.6f * dull.low_pass(noise.white(), 400.0f)) * synth::decay(t, 0.09);
        }));
    }
    {
        // A hard knock: the panels clang over a short crunch, high enough for a phone's speaker.
        synth::Oscillator panel, overtone;
        synth::Noise noise(63);
        synth::Biquad crunch;
        s.Knock = clip("Knock", synth::render(0.5, [&](double t) {
            const float ring = (panel.sine(310.0f) + 0.6f * overtone.sine(467.0f)) * synth::decay(t, 0.12);
            return ring + 1.2f * crunch.band_pass(noise.white(), 900.0f, 0.9f) * synth::decay(t, 0.04);
        }));
    }
    {
        // A small petrol car: a quick hum and its tyres on the road.
        synth::Oscillator hum, second;
        synth::Noise noise(71);
        synth::Biquad road;
        s.CarPass = loop("CarPass", 1.0, [&](double) {
            return 0.6f * hum.saw(60.0f) * 0.5f + 0.3f * second.sine(120.0f) +
                   road.band_pass(noise.white(), 600.0f, 0.7f);
        });
    }
    {
        // Birds: a few rising and falling chirps scattered over four seconds.
        synth::Oscillator chirp;
        s.Birds = loop("Birds", 4.0, [&](double t) {
            static constexpr float starts[] = {0.1f, 0.3f,  0.45f, 0.9f,  1.2f,  1.35f, 1.7f,
                                               2.1f, 2.25f, 2.6f,  2.95f, 3.1f,  3.5f,  3.8f};
            float v = 0.0f;
            for (float start : starts) {
                const double u = t - start;
                if (u < 0.0 || u > 0.09) continue;
                v = synth::envelope(u, 0.01, 0.04, 0.04);
                return v * chirp.sine(3200.0f + 1800.0f * float(std::sin(u * 70.0)));
            }
            chirp.sine(3200.0f);
            return 0.0f;
        });
    }
    {
        // Crickets: a 4.5 kHz chirp pulsed 30 times a second, in bursts.
        synth::Oscillator song, pulse;
        s.Crickets = loop("Crickets", 2.0, [&](double t) {
            const double u = std::fmod(t, 0.5);
            const float burst = u < 0.25 ? 1.0f : 0.0f;
            return song.sine(4500.0f) * std::max(0.0f, pulse.sine(30.0f)) * burst;
        });
    }
    {
        // Wind: noise through a band that drifts slowly up and down.
        synth::Noise noise(81);
        synth::Biquad band;
        synth::Oscillator drift;
        s.Wind = loop("Wind", 4.0, [&](double) {
            const float d = drift.sine(0.25f);
            return band.band_pass(noise.white(), 500.0f + 250.0f * d, 1.5f) * (0.7f + 0.3f * d);
        });
    }
    {
        synth::Oscillator tick;
        s.Click = clip("Click", synth::render(0.05, [&](double t) { return tick.sine(1500.0f) * synth::decay(t, 0.015); }));
    }
    s.Coin = tone_burst("Coin", {{{988.0f, 0.0f, 0.08f}}, {{1319.0f, 0.08f, 0.3f}}}, 0.45);
    s.LevelComplete = tone_burst(
        "LevelComplete", {{{523.0f, 0.0f, 0.2f}}, {{659.0f, 0.15f, 0.2f}}, {{784.0f, 0.3f, 0.2f}}, {{1047.0f, 0.45f, 0.7f}}},
        1.3);
    s.LevelFailed = tone_burst(
        "LevelFailed", {{{392.0f, 0.0f, 0.25f}}, {{370.0f, 0.25f, 0.25f}}, {{349.0f, 0.5f, 0.25f}}, {{330.0f, 0.75f, 0.6f}}},
        1.5);
    return s;
}

}  // namespace

const GameSounds& GameSounds::get() {
    static const GameSounds sounds = make();
    return sounds;
}

void play_once(engine::Engine& engine, const ClipRef& clip, float volume) {
    // One speaker object per scene, with a source for each sound that is still sounding.
    engine::GameObject* speaker = engine.find("Speaker");
    if (!speaker) speaker = &engine.create_object("Speaker");
    engine::AudioSource* free = nullptr;
    for (std::size_t i = 0; i < speaker->child_count(); ++i) {
        auto* source = speaker->child(i).get_component<engine::AudioSource>();
        if (!source) continue;
        // The same sound twice within a moment (clicks in one frame) is heard once, not louder.
        if (source->is_playing() && source->clip == clip && source->time() < same_moment_seconds) return;
        if (!free && !source->is_playing()) free = source;
    }
    if (!free) free = &speaker->add_child("Voice").add_component<engine::AudioSource>();
    free->clip = clip;
    free->volume = volume;
    free->play();
}

void install_click_sound() {
    engine::Button::set_click_sound([](engine::Button& button) {
        play_once(button.engine(), GameSounds::get().Click, 0.4f);
    });
}

}  // namespace busline
