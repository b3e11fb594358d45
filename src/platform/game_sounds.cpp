#include "src/platform/game_sounds.hpp"

#include <array>
#include <cmath>
#include <numbers>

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
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr double same_moment_seconds = 0.03;
/// One-shots vary by up to this much in pitch and in level, either way.
constexpr float pitch_variety = 0.04f;
constexpr float level_variety = 0.04f;
constexpr float game_master_gain = 2.6f;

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

/// A sum of the harmonics of `hz` that lie under `below` Hz, falling off as 1/n: a sawtooth's
/// colour without the aliasing a raw sawtooth folds back into the band.
float harmonics(double t, float hz, float below) {
    float v = 0.0f;
    for (int n = 1; float(n) * hz < below; ++n) v += std::sin(two_pi * float(n) * hz * float(t)) / float(n);
    return v;
}

ClipRef starter() {
    // The solenoid's clack as the pinion goes in, heard at once, then the starter motor's whine
    // under the engine's compressions: six a turn at about 200 rpm.
    synth::Oscillator motor, compression;
    synth::Biquad whine, thump, clack;
    synth::Noise noise(21);
    return clip("Starter", synth::render(0.9, [&](double t) {
        const float c = compression.sine(10.0f);
        const float cranking = 0.55f + 0.45f * c * c;
        const float v = whine.band_pass(motor.saw(190.0f + 20.0f * c) + 0.3f * noise.white(), 750.0f, 1.5f) * cranking;
        const float knock = thump.band_pass(noise.white(), 120.0f, 2.0f) * std::max(0.0f, c);
        const float solenoid = clack.band_pass(noise.white(), 1800.0f, 2.5f) * synth::decay(t, 0.012);
        return (v + 1.5f * knock) * synth::envelope(t, 0.02, 0.78, 0.1) + 2.0f * solenoid;
    }));
}

ClipRef horn() {
    // Two reeds a third apart and a third a shade sharp; 0.5 s holds a whole number of every
    // harmonic's cycles, so the loop needs no seam.
    return clip("Horn", synth::render(0.5, [](double t) {
        const float reeds = harmonics(t, 310.0f, 9000.0f) + harmonics(t, 390.0f, 9000.0f) +
                            0.5f * harmonics(t, 312.0f, 9000.0f);
        return reeds;
    }));
}

ClipRef air_brake() {
    // The valve's bang as the pressure lets go, the hiss dying away, and the valve's whistle.
    synth::Noise noise(31);
    synth::OnePole high, bang_low;
    synth::Oscillator whistle;
    return clip("AirBrake", synth::render(1.3, [&](double t) {
        const float n = noise.white();
        const float hiss = high.high_pass(n, 2200.0f) * synth::envelope(t, 0.004, 0.0, 1.3) * synth::decay(t, 0.32);
        const float bang = bang_low.low_pass(n, 700.0f) * synth::decay(t, 0.02);
        const float tone = whistle.sine(3300.0f - 400.0f * float(t)) * synth::envelope(t, 0.01, 0.12, 0.25);
        return hiss + 1.5f * bang + 0.18f * tone;
    }));
}

ClipRef doors_open() {
    // A long pneumatic sigh as the cylinders push the leaves out, and a soft stop at the end.
    synth::Noise noise(41);
    synth::Biquad air, rumble;
    synth::Oscillator stop;
    return clip("DoorsOpen", synth::render(1.0, [&](double t) {
        const float n = noise.white();
        const float sigh = air.band_pass(n, 1800.0f + 900.0f * float(t), 0.7f) * synth::envelope(t, 0.03, 0.45, 0.35);
        const float slide = rumble.band_pass(n, 220.0f, 2.0f) * synth::envelope(t, 0.1, 0.5, 0.2);
        const float knock = t > 0.72 ? stop.sine(140.0f) * synth::decay(t - 0.72, 0.03) : 0.0f;
        return 0.8f * sigh + 0.6f * slide + 0.5f * knock;
    }));
}

ClipRef doors_close() {
    // A short puff, the leaves swinging in, and their mechanical thump and latch as they meet.
    synth::Noise noise(43);
    synth::Biquad puff, latch;
    synth::OnePole dull;
    synth::Oscillator thump;
    return clip("DoorsClose", synth::render(0.7, [&](double t) {
        const float n = noise.white();
        const float air = puff.band_pass(n, 3000.0f, 1.2f) * synth::envelope(t, 0.01, 0.08, 0.12);
        const double hit = t - 0.3;
        const float body = hit > 0.0 ? (thump.sine(75.0f) + 0.8f * dull.low_pass(n, 500.0f)) * synth::decay(hit, 0.06) : 0.0f;
        const float click = hit > 0.03 ? latch.band_pass(n, 2500.0f, 3.0f) * synth::decay(hit - 0.03, 0.006) : 0.0f;
        return 0.5f * air + body + 1.2f * click;
    }));
}

ClipRef indicator() {
    // The flasher relay: its armature's click as it pulls in, a softer one as it lets go.
    synth::Noise noise(47);
    synth::Biquad snap, body;
    return loop("Indicator", 0.8, [&](double t) {
        const double u = std::fmod(t, 0.8);
        const float n = noise.white();
        const float in = synth::decay(u, 0.003), out = 0.5f * synth::decay(u - 0.4, 0.003);
        return snap.band_pass(n * (in + out), 3200.0f, 1.5f) + 0.6f * body.band_pass(n * (in + out), 900.0f, 4.0f);
    });
}

ClipRef tyres() {
    // Rubber slipping on asphalt: narrow-band noise whose pitch wanders at random, never steady.
    synth::Noise noise(51), wander(52);
    synth::Biquad squeal, scrub;
    synth::OnePole drift, flutter;
    return loop("Tyres", 2.0, [&](double) {
        const float hz = 1150.0f + 2500.0f * drift.low_pass(wander.white(), 3.0f) +
                         600.0f * flutter.low_pass(wander.white(), 25.0f);
        const float n = noise.white();
        return squeal.band_pass(n, hz, 18.0f) * 3.0f + 0.3f * scrub.band_pass(n, 1800.0f, 0.8f);
    });
}

ClipRef thud() {
    synth::Oscillator body;
    synth::Noise noise(61);
    synth::OnePole dull;
    return clip("Thud", synth::render(0.45, [&](double t) {
        const float hz = 70.0f - 25.0f * float(t);
        return (body.sine(hz) + 0.6f * dull.low_pass(noise.white(), 400.0f)) * synth::decay(t, 0.09);
    }));
}

ClipRef knock() {
    // A hard knock: the panels clang over a short crunch, high enough for a phone's speaker.
    synth::Oscillator panel, overtone;
    synth::Noise noise(63);
    synth::Biquad crunch;
    return clip("Knock", synth::render(0.5, [&](double t) {
        const float ring = (panel.sine(310.0f) + 0.6f * overtone.sine(467.0f)) * synth::decay(t, 0.12);
        return ring + 1.2f * crunch.band_pass(noise.white(), 900.0f, 0.9f) * synth::decay(t, 0.04);
    }));
}

ClipRef reverse_beep() {
    // A reversing alarm: a piezo's hard tone, half a second on and half off, its start at the
    // loop's start so that the first beep comes the moment reverse goes in.
    return loop("ReverseBeep", 1.0, [](double t) {
        const double u = std::fmod(t, 1.0);
        return harmonics(t, 1250.0f, 6000.0f) * synth::envelope(u, 0.005, 0.45, 0.02);
    });
}

ClipRef car_pass() {
    // A small petrol car: a quick hum and its tyres on the road.
    synth::Oscillator second;
    synth::Noise noise(71);
    synth::Biquad road;
    return loop("CarPass", 1.0, [&](double t) {
        return 0.3f * harmonics(t, 60.0f, 2000.0f) + 0.3f * second.sine(120.0f) + road.band_pass(noise.white(), 600.0f, 0.7f);
    });
}

/// One bird's call: `notes` chirps sweeping from `from` to `to` Hz, `gap` seconds apart.
ClipRef bird(float from, float to, int notes, double note, double gap) {
    synth::Oscillator voice;
    const double length = notes * (note + gap);
    return clip("Birds", synth::render(length, [&](double t) {
        const double u = std::fmod(t, note + gap);
        if (u > note) {
            voice.sine(from);
            return 0.0f;
        }
        const float x = float(u / note);
        const float hz = from + (to - from) * x + 300.0f * std::sin(two_pi * 3.0f * x);
        return voice.sine(hz) * synth::envelope(u, 0.008, note - 0.03, 0.022);
    }));
}

/// One cricket: a `hz` song pulsed `pulses` times a second in a burst of `seconds`.
ClipRef cricket(float hz, float pulses, double seconds) {
    synth::Oscillator song, pulse;
    return clip("Crickets", synth::render(seconds, [&](double t) {
        const float p = std::max(0.0f, pulse.sine(pulses));
        return song.sine(hz) * p * p * synth::envelope(t, 0.05, seconds - 0.15, 0.1);
    }));
}

ClipRef wind() {
    // Noise through a band that drifts; the town adds the gusts as it plays.
    synth::Noise noise(81);
    synth::Biquad band, low;
    synth::OnePole drift;
    synth::Noise slow(82);
    return loop("Wind", 6.0, [&](double) {
        const float d = drift.low_pass(slow.white(), 0.6f) * 8.0f;
        const float n = noise.white();
        return band.band_pass(n, 450.0f + 200.0f * d, 1.2f) + 0.5f * low.low_pass(n, 180.0f, 0.7f);
    });
}

ClipRef click() {
    synth::Noise noise(91);
    synth::Biquad tick;
    synth::Oscillator tone;
    return clip("Click", synth::render(0.04, [&](double t) {
        return (0.6f * tick.band_pass(noise.white(), 2500.0f, 2.0f) + tone.sine(1500.0f)) * synth::decay(t, 0.008);
    }));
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

ClipRef coin() { return tone_burst("Coin", {{{988.0f, 0.0f, 0.08f}}, {{1319.0f, 0.08f, 0.3f}}}, 0.45); }

ClipRef level_complete() {
    return tone_burst(
        "LevelComplete", {{{523.0f, 0.0f, 0.2f}}, {{659.0f, 0.15f, 0.2f}}, {{784.0f, 0.3f, 0.2f}}, {{1047.0f, 0.45f, 0.7f}}},
        1.3);
}

ClipRef level_failed() {
    return tone_burst(
        "LevelFailed", {{{392.0f, 0.0f, 0.25f}}, {{370.0f, 0.25f, 0.25f}}, {{349.0f, 0.5f, 0.25f}}, {{330.0f, 0.75f, 0.6f}}},
        1.5);
}

ClipRef toll_barrier() {
    // The barrier's motor whining up as it lifts the arm, and the arm's clunk against its stop.
    synth::Oscillator motor, second, stop;
    synth::Noise noise(101);
    synth::Biquad gears, clunk;
    return clip("TollBarrier", synth::render(1.1, [&](double t) {
        const float hz = 180.0f + 90.0f * float(std::min(t, 0.7));
        const float whine = (0.6f * motor.saw(hz) + 0.4f * second.sine(2.0f * hz)) * synth::envelope(t, 0.05, 0.55, 0.12);
        const float grind = gears.band_pass(noise.white(), 3.0f * hz, 4.0f) * synth::envelope(t, 0.05, 0.55, 0.12);
        const double hit = t - 0.78;
        const float thump = hit > 0.0 ? (stop.sine(95.0f) + clunk.band_pass(noise.white(), 700.0f, 1.5f)) * synth::decay(hit, 0.05)
                                      : 0.0f;
        return 0.45f * whine + 0.5f * grind + 1.3f * thump;
    }));
}

ClipRef speed_camera() {
    // The camera's flash going off, then two falling tones that say a fine was taken.
    synth::Noise noise(103);
    synth::Biquad shutter;
    return clip("SpeedCamera", synth::render(1.0, [&](double t) {
        const float flash = shutter.band_pass(noise.white(), 4000.0f, 1.2f) * synth::decay(t, 0.012);
        const float high = harmonics(t, 880.0f, 6000.0f) * synth::envelope(t - 0.12, 0.01, 0.16, 0.05);
        const float low = harmonics(t, 660.0f, 6000.0f) * synth::envelope(t - 0.4, 0.01, 0.35, 0.2);
        return 1.5f * flash + 0.5f * (high + low);
    }));
}

ClipRef refuel() {
    // The nozzle's clunk into the filler, then the pump's hum and the fuel rushing in.
    synth::Noise noise(107);
    synth::Biquad knock, rush;
    synth::OnePole gurgle;
    synth::Oscillator pump, wobble;
    return clip("Refuel", synth::render(1.6, [&](double t) {
        const float n = noise.white();
        const float clunk = knock.band_pass(n, 500.0f, 2.0f) * synth::decay(t, 0.03);
        const float on = synth::envelope(t - 0.15, 0.15, 1.0, 0.3);
        const float hum = harmonics(t, 100.0f, 1500.0f) * on;
        const float flow = rush.band_pass(n, 900.0f + 300.0f * wobble.sine(7.0f), 1.0f) * on;
        const float bubbles = gurgle.low_pass(n, 300.0f) * (0.5f + 0.5f * pump.sine(11.0f)) * on;
        return 1.4f * clunk + 0.25f * hum + 0.8f * flow + 0.8f * bubbles;
    }));
}

GameSounds make() {
    GameSounds s;
    s.Starter = starter();
    s.Horn = horn();
    s.AirBrake = air_brake();
    s.DoorsOpen = doors_open();
    s.DoorsClose = doors_close();
    s.Indicator = indicator();
    s.Tyres = tyres();
    s.Thud = thud();
    s.Knock = knock();
    s.ReverseBeep = reverse_beep();
    s.CarPass = car_pass();
    s.Birds = {bird(3400.0f, 5200.0f, 2, 0.09, 0.07), bird(4200.0f, 3000.0f, 4, 0.05, 0.04),
               bird(2600.0f, 3600.0f, 3, 0.12, 0.1)};
    s.Crickets = {cricket(4500.0f, 30.0f, 1.2), cricket(3900.0f, 22.0f, 0.9)};
    s.Wind = wind();
    s.Click = click();
    s.Coin = coin();
    s.LevelComplete = level_complete();
    s.LevelFailed = level_failed();
    s.TollBarrier = toll_barrier();
    s.SpeedCamera = speed_camera();
    s.Refuel = refuel();
    return s;
}

synth::Noise& variety() {
    static synth::Noise noise(0x5eed);
    return noise;
}

}  // namespace

const GameSounds& GameSounds::get() {
    static const GameSounds sounds = make();
    return sounds;
}

void set_game_mix(engine::Engine& engine) { engine.audio().master_gain = game_master_gain; }

void play_varied(engine::AudioSource& source, float volume) {
    source.pitch = 1.0f + pitch_variety * variety().white();
    source.volume = volume * (1.0f + level_variety * variety().white());
    source.play();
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
    play_varied(*free, volume);
}

void install_click_sound() {
    engine::Button::set_click_sound([](engine::Button& button) {
        play_once(button.engine(), GameSounds::get().Click, click_volume);
    });
}

}  // namespace busline
