// The audio engine, heard through OpenAL Soft's loopback device: what sources and streams
// play, how the global pause holds them, how every stop fades, how distance, motion and the
// listener's place shape the mix, how a wrong call to the device is caught, and the building
// blocks that sounds are synthesized from.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <AL/al.h>

#include "engine/audio/al_check.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/mix_meter.hpp"
#include "engine/audio/synth.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"

namespace {

using engine::AudioSource;
namespace mix = engine::mix;
namespace synth = engine::synth;

/// A steady tone at `hz`, at −6 dBFS peak, one second long.
engine::ClipRef tone(float hz, double seconds = 1.0) {
    synth::Oscillator osc;
    return std::make_shared<engine::AudioClip>("tone", synth::sample_rate,
                                               synth::render(seconds, [&](double) { return 0.5f * osc.sine(hz); }));
}

/// An engine on the loopback device, with a camera (the listener) at the origin looking along +Z.
struct Rig {
    engine::Engine engine;
    Rig() {
        if (!engine.audio().open_loopback(44100)) return;
        engine.create_object("Camera").add_component<engine::Camera>();
    }
    bool ready() { return engine.audio().loopback(); }
    AudioSource& source(const char* name, engine::ClipRef clip, bool loop = true) {
        auto& s = engine.create_object(name).add_component<AudioSource>();
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    /// Runs `seconds` of frames, mixing each frame's share, and returns the mix.
    std::vector<float> run(double seconds) {
        std::vector<float> out;
        const int frames = int(std::lround(seconds / engine::Engine::default_frame_time));
        for (int i = 0; i < frames; ++i) {
            engine.frame();
            auto part = engine.audio().render(int(std::lround(44100 * engine::Engine::default_frame_time)));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
};

#define NEED_LOOPBACK(rig) \
    if (!(rig).ready()) GTEST_SKIP() << "OpenAL Soft's loopback device is not available"

TEST(AudioSource, PlaysStopsPausesAndRunsOut) {
    struct Case {
        const char* what;
        bool loop;
        void (*act)(AudioSource&);
        double after;
        bool playing;
    };
    const Case cases[] = {
        {"played", true, [](AudioSource& s) { s.play(); }, 0.5, true},
        {"stopped", true, [](AudioSource& s) { s.play(); s.stop(); }, 0.5, false},
        {"paused", true, [](AudioSource& s) { s.play(); s.pause(); }, 0.5, false},
        {"paused, then unpaused", true, [](AudioSource& s) { s.play(); s.pause(); s.unpause(); }, 0.5, true},
        {"once, past its end", false, [](AudioSource& s) { s.play(); }, 1.3, false},
        {"looped, past its end", true, [](AudioSource& s) { s.play(); }, 1.3, true},
        {"hidden", true, [](AudioSource& s) { s.play(); s.game_object().set_active(false); }, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        NEED_LOOPBACK(rig);
        AudioSource& s = rig.source("S", tone(440.0f), c.loop);
        c.act(s);
        const auto heard = rig.run(c.after);
        EXPECT_EQ(s.is_playing(), c.playing);
        // The last 0.1 s of the mix says whether it is heard now.
        const std::span<const float> tail(heard.end() - 8820, heard.end());
        if (c.playing) {
            EXPECT_GT(mix::rms_db(tail), -20.0f);
            EXPECT_GT(s.level_db(), -20.0f);
        } else {
            EXPECT_LT(mix::rms_db(tail), -90.0f);
            EXPECT_EQ(s.level(), 0.0f);
        }
    }
}

TEST(AudioSource, PitchAndVolumeShapeWhatIsHeard) {
    struct Case {
        float pitch, volume, hz, db;
    };
    // The tone's RMS is −9 dBFS (0.5 peak).
    const Case cases[] = {{1.0f, 1.0f, 440.0f, -9.0f}, {2.0f, 1.0f, 880.0f, -9.0f}, {0.5f, 1.0f, 220.0f, -9.0f},
                          {1.0f, 0.5f, 440.0f, -15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", volume " << c.volume);
        Rig rig;
        NEED_LOOPBACK(rig);
        AudioSource& s = rig.source("S", tone(440.0f));
        s.pitch = c.pitch;
        s.volume = c.volume;
        s.play();
        const auto heard = rig.run(0.5);
        EXPECT_NEAR(mix::rising_zero_crossings_per_second(heard, 44100), c.hz, c.hz * 0.03f);
        EXPECT_NEAR(s.level_db(), c.db, 0.5f);
        // A centred mono source reaches each channel of the stereo mix about 4.5 dB down.
        EXPECT_NEAR(mix::rms_db(heard), c.db - 4.5f, 1.0f);
    }
}

TEST(AudioPause, HoldsEverySourceAndResumesOnlyThoseThatPlayed) {
    Rig rig;
    NEED_LOOPBACK(rig);
    AudioSource& playing = rig.source("Playing", tone(440.0f));
    AudioSource& stopped = rig.source("Stopped", tone(660.0f));
    playing.play();
    rig.run(0.2);
    const double before = playing.time();

    rig.engine.set_audio_paused(true);
    EXPECT_EQ(playing.level(), 0.0f);
    rig.run(0.1);  // it fades out
    EXPECT_LT(mix::rms_db(rig.run(0.4)), -90.0f);
    EXPECT_TRUE(playing.is_playing());
    EXPECT_NEAR(playing.time(), before, 1e-9);  // held where it was

    // A loop started during the pause waits for it; a single sound is dropped, or every click
    // made meanwhile would sound at once when the pause is lifted.
    AudioSource& late = rig.source("Late", tone(330.0f));
    late.play();
    AudioSource& once = rig.source("Once", tone(550.0f), false);
    once.play();
    EXPECT_FALSE(once.is_playing());
    EXPECT_LT(mix::rms_db(rig.run(0.2)), -90.0f);

    rig.engine.set_audio_paused(false);
    const auto after = rig.run(0.3);
    EXPECT_GT(mix::rms_db(after), -20.0f);
    EXPECT_TRUE(playing.is_playing());
    EXPECT_TRUE(late.is_playing());
    EXPECT_FALSE(stopped.is_playing());
    EXPECT_EQ(stopped.level(), 0.0f);
    EXPECT_FALSE(once.is_playing());
}

TEST(AudioPause, ThePlatformsHoldAndTheGamesPauseAreKeptApart) {
    struct Case {
        bool paused, suspended, heard;
    };
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paused " << c.paused << ", suspended " << c.suspended);
        Rig rig;
        NEED_LOOPBACK(rig);
        rig.source("S", tone(440.0f)).play();
        rig.engine.audio().set_suspended(true);
        rig.engine.set_audio_paused(true);
        rig.run(0.1);
        // Lift whichever the case lifts, in the other order than they were set.
        rig.engine.set_audio_paused(c.paused);
        rig.engine.audio().set_suspended(c.suspended);
        EXPECT_EQ(mix::rms_db(rig.run(0.2)) > -20.0f, c.heard);
    }
}

TEST(AudioSpace, DistanceAndSideFromTheListenerOnTheActiveCamera) {
    Rig rig;
    NEED_LOOPBACK(rig);
    AudioSource& near = rig.source("Near", tone(440.0f));
    near.spatial = true;
    near.min_distance = 4.0f;
    near.transform().local_position = {0.0f, 0.0f, 4.0f};
    near.play();
    const float at_4 = mix::rms_db(rig.run(0.3));
    EXPECT_NEAR(near.level_db(), -9.0f, 1.0f);

    near.transform().local_position = {0.0f, 0.0f, 16.0f};
    const float at_16 = mix::rms_db(rig.run(0.3));
    // A quarter of the level at four times the distance (the mix spreads a near source a little).
    EXPECT_NEAR(near.level_db(), -21.0f, 1.0f);
    EXPECT_GT(at_4 - at_16, 9.0f);

    // On the camera's left (−X, the engine's axes), louder in the left channel.
    near.transform().local_position = {-8.0f, 0.0f, 0.0f};
    const auto side = rig.run(0.3);
    EXPECT_GT(mix::channel_rms_db(side, 0), mix::channel_rms_db(side, 1) + 6.0f);

    // The camera turned round: the same place is now on its right.
    rig.engine.find("Camera")->transform().local_rotation = glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0, 1, 0));
    const auto turned = rig.run(0.3);
    EXPECT_GT(mix::channel_rms_db(turned, 1), mix::channel_rms_db(turned, 0) + 6.0f);
}

TEST(AudioMeter, NamedSourcesAreMeteredTogether) {
    engine::Engine engine;
    auto& a = engine.create_object("A").add_component<AudioSource>();
    auto& b = engine.create_object("B").add_component<AudioSource>();
    a.clip = b.clip = tone(440.0f);
    a.loop = b.loop = true;
    EXPECT_EQ(engine.audio().level_db("nothing"), std::nullopt);
    EXPECT_EQ(engine.audio().level_db("tone"), -std::numeric_limits<float>::infinity());  // there, silent
    a.play();
    engine.run_frames(10);
    EXPECT_NEAR(*engine.audio().level_db("tone"), -9.0f, 0.5f);
    b.play();
    engine.run_frames(10);
    EXPECT_NEAR(*engine.audio().level_db("tone"), -6.0f, 0.5f);  // two alike: twice the power
    EXPECT_NEAR(*engine.audio().level_db("B"), -9.0f, 0.5f);     // by the object's name
}

TEST(AudioDevice, WithoutADeviceSourcesRunSilentAndAlike) {
    engine::Engine engine;
    auto& s = engine.create_object("S").add_component<AudioSource>();
    s.clip = tone(440.0f, 0.5);
    s.play();
    engine.run_frames(10);
    EXPECT_TRUE(s.is_playing());
    EXPECT_GT(s.level_db(), -20.0f);
    EXPECT_TRUE(engine.audio().render(100).empty());
    engine.run_frames(20);  // past its end
    EXPECT_FALSE(s.is_playing());
}

TEST(AudioDevice, DestroyedSourcesLetGoOfTheDevice) {
    Rig rig;
    NEED_LOOPBACK(rig);
    AudioSource& s = rig.source("S", tone(440.0f));
    s.play();
    rig.run(0.1);
    rig.engine.destroy(s.game_object());
    rig.run(0.03);  // what the limiter still held back
    EXPECT_LT(mix::rms_db(rig.run(0.2)), -90.0f);
    // A new scene over the old one, and the clip used again by a new source.
    rig.source("T", tone(440.0f)).play();
    EXPECT_GT(mix::rms_db(rig.run(0.2)), -20.0f);
}

/// A sine made as it plays, at whatever rate the device asks for.
class SineStream : public engine::AudioStream {
public:
    explicit SineStream(float hz) : hz_(hz) {}
    void fill(std::span<float> out, int rate) override {
        for (float& s : out) {
            s = 0.5f * float(std::sin(phase_));
            phase_ += 2.0 * std::numbers::pi * hz_ / rate;
        }
    }

private:
    double hz_, phase_ = 0.0;
};

TEST(AudioStream, PlaysWhatItMakesAndIsMeteredByIt) {
    Rig rig;
    NEED_LOOPBACK(rig);
    AudioSource& s = rig.engine.create_object("Stream").add_component<AudioSource>();
    s.stream = std::make_shared<SineStream>(330.0f);
    s.play();
    rig.run(0.3);
    const auto heard = rig.run(1.0);
    EXPECT_NEAR(mix::rising_zero_crossings_per_second(heard, 44100), 330.0f, 5.0f);
    EXPECT_NEAR(s.level_db(), -9.0f, 0.5f);
    EXPECT_NEAR(mix::rms_db(heard), -9.0f - 4.5f, 1.0f);
    // Never a gap between blocks: every 10 ms of the second is as loud as the rest.
    for (std::size_t at = 0; at + 882 <= heard.size(); at += 882)
        ASSERT_NEAR(mix::rms_db(std::span<const float>(heard.data() + at, 882)), -13.5f, 1.5f) << at;
    s.stop();
    EXPECT_EQ(s.level(), 0.0f);
    rig.run(0.4);
    EXPECT_LT(mix::rms_db(rig.run(0.2)), -90.0f);
}

TEST(AudioFades, StopsAndHoldsFadeOutAndLoopsComeBackSmoothly) {
    struct Case {
        const char* what;
        bool stream;
        void (*stop)(Rig&, AudioSource&);
    };
    const Case cases[] = {
        {"a loop stopped", false, [](Rig&, AudioSource& s) { s.stop(); }},
        {"a loop paused", false, [](Rig&, AudioSource& s) { s.pause(); }},
        {"a loop held by the audio pause", false, [](Rig& r, AudioSource&) { r.engine.set_audio_paused(true); }},
        {"a stream stopped", true, [](Rig&, AudioSource& s) { s.stop(); }},
        {"a stream held by the audio pause", true, [](Rig& r, AudioSource&) { r.engine.set_audio_paused(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        NEED_LOOPBACK(rig);
        AudioSource& s = rig.source("S", tone(440.0f));
        if (c.stream) s.stream = std::make_shared<SineStream>(440.0f);
        s.play();
        const float before = mix::rms_db(rig.run(0.5));
        c.stop(rig, s);
        const auto after = rig.run(0.4);
        // Past the limiter's look-ahead, the next 5 ms still sound; 0.3 s on, nothing does.
        EXPECT_GT(mix::rms_db(std::span<const float>(after.data() + 2 * 132, 2 * 220)), before - 40.0f);
        EXPECT_LT(mix::rms_db(std::span<const float>(after.end() - 4410, after.end())), -90.0f);
    }
}

TEST(AudioSpace, FarSourcesFadeToSilenceAndMovingOnesShiftInPitch) {
    Rig rig;
    NEED_LOOPBACK(rig);
    AudioSource& car = rig.source("Car", tone(440.0f));
    car.spatial = true;
    car.min_distance = 5.0f;
    car.max_distance = 120.0f;
    car.play();
    for (float d : {60.0f, 100.0f, 130.0f}) {
        car.transform().local_position = {0.0f, 0.0f, d};
        rig.run(0.2);
        const float expected = d < 90.0f ? 20.0f * std::log10(5.0f / d) - 9.0f : -1000.0f;
        if (d < 90.0f) EXPECT_NEAR(car.level_db(), expected, 1.0f) << d;
        else if (d > 120.0f) EXPECT_EQ(car.level(), 0.0f) << d;
        else EXPECT_LT(car.level_db(), 20.0f * std::log10(5.0f / d) - 9.0f - 2.0f) << d;
    }
    EXPECT_LT(mix::rms_db(rig.run(0.3)), -90.0f);

    // Coming at 30 m/s the tone is higher, going away lower: by about 9 % either way.
    car.transform().local_position = {2.0f, 0.0f, 60.0f};
    auto drive = [&](float speed) {
        std::vector<float> heard;
        for (int i = 0; i < 20; ++i) {
            car.transform().local_position.z += speed * float(engine::Engine::default_frame_time);
            const auto part = rig.run(engine::Engine::default_frame_time);
            if (i >= 4) heard.insert(heard.end(), part.begin(), part.end());
        }
        return mix::rising_zero_crossings_per_second(heard, 44100);
    };
    EXPECT_NEAR(drive(-30.0f), 440.0f * 343.3f / (343.3f - 30.0f), 10.0f);
    car.transform().local_position = {2.0f, 0.0f, 10.0f};
    EXPECT_NEAR(drive(30.0f), 440.0f * 343.3f / (343.3f + 30.0f), 10.0f);
}

TEST(AudioDevice, AWrongCallToTheDeviceFailsLoudlyWithItsStep) {
    Rig rig;
    NEED_LOOPBACK(rig);
    EXPECT_TRUE(engine::al_ok("nothing"));
    alSourcef(0xdead, AL_GAIN, 1.0f);  // no such source
    try {
        engine::al_ok("the test's own step");
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("AL_INVALID_NAME in the test's own step"), std::string::npos) << e.what();
    }
}

TEST(Synth, BuildingBlocks) {
    synth::Noise a, b;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.white(), b.white());

    EXPECT_FLOAT_EQ(synth::envelope(0.05, 0.1, 0.2, 0.3), 0.5f);
    EXPECT_FLOAT_EQ(synth::envelope(0.2, 0.1, 0.2, 0.3), 1.0f);
    EXPECT_FLOAT_EQ(synth::envelope(0.45, 0.1, 0.2, 0.3), 0.5f);
    EXPECT_FLOAT_EQ(synth::envelope(1.0, 0.1, 0.2, 0.3), 0.0f);

    // A loop's end runs into its start without a jump.
    synth::Oscillator osc;
    auto signal = synth::render(1.03, [&](double) { return osc.sine(97.0f); });
    synth::make_loop(signal, 0.05);
    EXPECT_LT(std::abs(signal.back() - signal.front()), 0.05f);

    synth::normalize(signal, 0.25f);
    float peak = 0.0f;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    EXPECT_FLOAT_EQ(peak, 0.25f);

    // A band-pass keeps a tone at its middle and loses those far from it.
    auto filtered = [](float hz) {
        synth::Biquad band;
        synth::Oscillator probe;
        double sum = 0.0;
        for (int i = 0; i < synth::sample_rate; ++i) sum += std::abs(band.band_pass(probe.sine(hz), 1000.0f, 2.0f));
        return sum;
    };
    EXPECT_GT(filtered(1000.0f), 4.0 * filtered(100.0f));
    EXPECT_GT(filtered(1000.0f), 4.0 * filtered(8000.0f));
}

}  // namespace
