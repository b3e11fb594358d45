// The bus's sound measured from the mix, the bus alone on an open plain with the camera riding
// behind it, driven by its pedals: the gearbox heard in the firing rate, the engine's load in
// its level, its timbre the same at one engine speed in two gears, the horn, the starter and the
// reversing alarm over the engine and the horn's clean edges, the air brake on a stop, the doors,
// the road-rule zones' sounds against the engine, and fades on every stop.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mix_meter.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/platform/diesel_voice.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/bus_rig.hpp"
#include "tests/engine/audio/loudness.hpp"
#include "tests/engine/audio/mix_recorder.hpp"
#include "tests/engine/recorder.hpp"

namespace busline {
namespace {

constexpr int rate = 44100;

class BusSound : public ::testing::Test {
public:
    void SetUp() override {
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            set_game_mix(e);
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            ground.center = {0.0f, -1.0f, 0.0f};
            ground.size = {8000.0f, 2.0f, 8000.0f};
            auto& bus = e.create_object("Bus");
            scenes::add_bus_body(bus);
            // The chase camera's place: behind and over the bus, riding with it.
            auto& camera = bus.add_child("Camera");
            camera.transform().local_position = {0.0f, 4.0f, -11.0f};
            camera.add_component<engine::Camera>();
        });
        ASSERT_TRUE(engine.audio().open_loopback(rate));
        bus = engine.find("Bus")->get_component<PhysicsBus>();
        listen(1.5);  // settles on its suspension, idling
    }
    std::vector<float> listen(double seconds) { return recorder.listen(seconds); }
    /// Plays frames until the engine turns at `rpm` in `gear` with the pedal at `throttle`.
    void reach(float rpm, int gear, float throttle) {
        bus->input().throttle = throttle;
        for (int i = 0; i < 3000 && !(bus->gearbox().gear() == gear && bus->rpm() >= rpm); ++i) listen(1.0 / 35.0);
        ASSERT_EQ(bus->gearbox().gear(), gear);
    }

    engine::Engine engine;
    engine_test::MixRecorder recorder{engine, rate};
    PhysicsBus* bus = nullptr;
};

/// The mix's two channels summed to one.
std::vector<float> mono(const std::vector<float>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i] + stereo[2 * i + 1];
    return out;
}

/// The repetition rate of `signal` between 25 and 130 Hz: the lag whose normalised
/// autocorrelation is highest, the shortest of those within 10 % of it, so that a firing's
/// rate is not taken for half of it.
float repetition_hz(const std::vector<float>& signal) {
    const int shortest = rate / 130, longest = rate / 25;
    std::vector<double> score(std::size_t(longest + 1), 0.0);
    const std::size_t n = signal.size() - std::size_t(longest);
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (std::size_t i = 0; i < n; i += 2) {
            xy += double(signal[i]) * signal[i + std::size_t(lag)];
            xx += double(signal[i]) * signal[i];
            yy += double(signal[i + std::size_t(lag)]) * signal[i + std::size_t(lag)];
        }
        score[std::size_t(lag)] = xy / std::sqrt(xx * yy + 1e-30);
        best = std::max(best, score[std::size_t(lag)]);
    }
    for (int lag = shortest + 1; lag < longest; ++lag) {
        const double s = score[std::size_t(lag)];
        if (s >= 0.9 * best && s >= score[std::size_t(lag - 1)] && s >= score[std::size_t(lag + 1)]) return float(rate) / lag;
    }
    return 0.0f;
}

/// The spectrum's centre of mass in Hz, over 30 Hz–10 kHz.
float centroid_hz(const std::vector<float>& signal) {
    const std::size_t size = 8192;
    double weighted = 0.0, total = 0.0;
    for (std::size_t start = 0; start + size <= signal.size(); start += size) {
        for (std::size_t bin = std::size_t(30.0 * size / rate); bin < std::size_t(10000.0 * size / rate); bin += 2) {
            std::complex<double> sum = 0.0;
            for (std::size_t i = 0; i < size; i += 1) {
                const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / size);
                sum += window * signal[start + i] * std::polar(1.0, -2.0 * std::numbers::pi * double(bin * i) / size);
            }
            const double power = std::norm(sum);
            weighted += power * double(bin) * rate / size;
            total += power;
        }
    }
    return float(weighted / total);
}

TEST_F(BusSound, TheGearboxIsHeardInTheFiringRateFromIdleToTopSpeed) {
    const float idle = repetition_hz(mono(listen(0.5)));
    std::vector<float> rates;
    bus->input().throttle = 1.0f;
    for (int i = 0; i < 30 * 10; ++i) rates.push_back(repetition_hz(mono(listen(0.1))));
    const float top = repetition_hz(mono(listen(0.5)));
    // Each change of gear: the rate falls by more than 15 % from its last high.
    int drops = 0;
    float high = rates.front();
    for (float r : rates) {
        if (r < 0.85f * high) {
            ++drops;
            high = r;
        }
        high = std::max(high, r);
    }
    EXPECT_GE(drops, 3);
    EXPECT_LE(drops, 8);  // five changes up, and not a flutter
    const float per_rpm = DieselVoice::firing_hz(1.0f);
    EXPECT_GE(idle / per_rpm, 600.0f);
    EXPECT_LE(idle / per_rpm, 800.0f);
    EXPECT_GE(top / per_rpm, 2100.0f);
    EXPECT_LE(top / per_rpm, 2400.0f);
    EXPECT_GT(bus->speed_kmh(), 100.0f);
}

TEST_F(BusSound, FullThrottleIsLouderThanCoastingAtTheSameEngineSpeed) {
    reach(1500.0f, 3, 1.0f);
    const double pulling = loudness::ungated(listen(0.4), rate);
    // Off the pedal, coasting down through the same engine speed in the same gear.
    reach(1650.0f, 3, 1.0f);
    bus->input().throttle = 0.0f;
    listen(0.5);  // the off-load loop comes in
    for (int i = 0; i < 200 && bus->rpm() > 1520.0f; ++i) listen(1.0 / 35.0);
    ASSERT_EQ(bus->gearbox().gear(), 3);
    const double coasting = loudness::ungated(listen(0.4), rate);
    EXPECT_GT(pulling - coasting, 6.0) << pulling << " vs " << coasting;
    EXPECT_LT(pulling - coasting, 12.0);
}

TEST_F(BusSound, TheTimbreAtOneEngineSpeedIsTheSameInTwoGears) {
    reach(1500.0f, 2, 1.0f);
    const float second = centroid_hz(mono(listen(0.4)));
    reach(1500.0f, 3, 1.0f);
    const float third = centroid_hz(mono(listen(0.4)));
    EXPECT_NEAR(third, second, 0.1f * second);
}

/// The mix's RMS level in dB over frames [from, to) of a stereo mix, −200 for silence.
double rms_db(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = 2 * from; i < 2 * to && i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    const double mean = sum / double(2 * (to - from));
    return mean > 0.0 ? 10.0 * std::log10(mean) : -200.0;
}

/// The largest step from one sample to the next in frames [from, to) of the left channel.
float largest_step(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        step = std::max(step, std::abs(stereo[2 * i] - stereo[2 * (i - 1)]));
    return step;
}

TEST_F(BusSound, TheHornIsWellOverTheCruisingEngineAndBlowsInAndOutCleanly) {
    reach(1600.0f, 3, 1.0f);
    bus->input().throttle = 0.35f;
    listen(1.0);
    const double cruising = loudness::ungated(listen(1.0), rate);
    bus->horn = true;
    listen(0.2);
    const double honking = loudness::ungated(listen(1.0), rate);
    bus->horn = false;
    EXPECT_GE(honking - cruising, 6.0) << honking << " vs " << cruising;
    EXPECT_LE(honking - cruising, 11.0);

    // The horn alone, the engine stopped: no step at its start or end larger than inside it.
    bus->set_engine_running(false);
    bus->input().throttle = 0.0f;
    listen(1.0);
    bus->horn = true;
    auto heard = listen(0.6);
    bus->horn = false;
    const auto tail = listen(0.4);
    heard.insert(heard.end(), tail.begin(), tail.end());
    const std::size_t frames = heard.size() / 2;
    std::size_t first = 0, last = frames - 1;
    while (first < frames && std::abs(heard[2 * first]) < 1e-4f) ++first;
    while (last > first && std::abs(heard[2 * last]) < 1e-4f) --last;
    ASSERT_LT(first + 4410, last);
    const float inside = largest_step(heard, first + 2205, last - 8820);
    EXPECT_LE(largest_step(heard, first, first + 44), inside);  // its first millisecond
    EXPECT_LE(largest_step(heard, last - 44, last + 1), inside);  // its last
    // Blown in over 10–20 ms and out over 50–100.
    EXPECT_LT(rms_db(heard, first, first + 220), rms_db(heard, first + 2205, first + 4410) - 6.0);
}

TEST_F(BusSound, NothingStopsInOneSample) {
    struct Case {
        const char* what;
        std::function<void(BusSound&)> set_up, stop;
    };
    const Case cases[] = {
        {"engine off", [](BusSound&) {}, [](BusSound& t) { t.bus->set_engine_running(false); }},
        {"the engine under load, paused", [](BusSound& t) { t.bus->input().throttle = 1.0f; },
         [](BusSound& t) { t.engine.set_audio_paused(true); }},
        {"the horn let go, the engine stopped",
         [](BusSound& t) {
             t.bus->set_engine_running(false);
             t.bus->horn = true;
         },
         [](BusSound& t) { t.bus->horn = false; }},
        {"OffBusSounds", [](BusSound& t) { t.bus->input().throttle = 0.5f; }, [](BusSound& t) { t.bus->OffBusSounds(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set_up(*this);
        const auto before = listen(1.0);
        c.stop(*this);
        const auto after = listen(0.5);
        const double level = rms_db(before, before.size() / 2 - 4410, before.size() / 2);
        // The limiter's look-ahead (3 ms) still holds what came before: the five milliseconds after it.
        const std::size_t look = std::size_t(0.003 * rate), five = std::size_t(0.005 * rate);
        EXPECT_GT(rms_db(after, look, look + five), level - 40.0) << "cut at once";
        EXPECT_LT(rms_db(after, after.size() / 2 - 4410, after.size() / 2), level - 40.0) << "never stopped";
        engine.set_audio_paused(false);
        bus->horn = false;
        bus->input().throttle = 0.0f;
        bus->set_engine_running(true);
        listen(2.0);
    }
}

TEST_F(BusSound, TheAirBrakeLetsOffOnANormalStop) {
    bus->input().throttle = 1.0f;
    listen(6.0);
    ASSERT_GT(bus->speed_kmh(), 30.0f);
    bus->input().throttle = 0.0f;
    bus->input().brake = 0.6f;
    float loudest = -1000.0f;
    for (int i = 0; i < 35 * 6; ++i) {
        listen(1.0 / 35.0);
        loudest = std::max(loudest, engine.audio().level_db("AirBrake").value_or(-1000.0f));
    }
    EXPECT_LT(bus->speed_kmh(), 1.0f);
    EXPECT_GT(loudest, -40.0f);
}

/// The largest normalised correlation between `a` and `b` at lags up to 10 ms either way.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double best = 0.0;
    for (int lag = -441; lag <= 441; lag += 3) {
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (std::size_t i = 441; i + 441 < n; ++i) {
            const float x = a[i], y = b[std::size_t(long(i) + lag)];
            ab += double(x) * y;
            aa += double(x) * x;
            bb += double(y) * y;
        }
        best = std::max(best, std::abs(ab) / std::sqrt(aa * bb + 1e-30));
    }
    return best;
}

TEST_F(BusSound, TheDoorsOpenAndCloseDifferentlyAndNoTwoOpeningsAlike) {
    // The engine stopped, so that the doors are heard alone.
    bus->set_engine_running(false);
    listen(1.0);
    auto doors = [this](bool open) {
        bus->doors(open);
        auto heard = mono(listen(0.7));
        listen(1.0);
        return heard;
    };
    const auto open = doors(true);
    const auto close = doors(false);
    const auto again = doors(true);
    EXPECT_LT(correlation(open, close), 0.8);
    EXPECT_LT(correlation(open, again), 0.999);
    EXPECT_GT(engine::mix::rms_db(open), -50.0f);
    EXPECT_GT(engine::mix::rms_db(close), -50.0f);
}

TEST_F(BusSound, TheStarterAndTheReversingAlarmAreHeardPlainlyOverTheIdlingEngine) {
    const double idling = loudness::ungated(listen(2.0), rate);
    // The starter from a stopped engine: its clack at once, then the cranking, well over the
    // idle that comes in after it.
    bus->set_engine_running(false);
    listen(1.0);
    bus->set_engine_running(true);
    const auto starting = listen(0.8);
    const std::vector<float> first(starting.begin(), starting.begin() + 2 * 1323);
    const double clack = loudness::ungated(first, rate), cranking = loudness::ungated(starting, rate);
    EXPECT_GE(cranking - idling, 4.0) << cranking << " vs " << idling;
    EXPECT_LE(cranking - idling, 9.0);
    EXPECT_GE(clack - idling, 3.0) << "the first 30 ms: " << clack;
    listen(2.0);

    // Reverse in: the alarm over the idle, on for half of each second.
    bus->input().reverse = true;
    const double beeping = loudness::ungated(listen(2.0), rate);
    bus->input().reverse = false;
    EXPECT_GE(beeping - idling, 3.0) << beeping << " vs " << idling;
    EXPECT_LE(beeping - idling, 8.0);
    listen(0.5);
    EXPECT_NEAR(loudness::ungated(listen(1.0), rate), idling, 1.0) << "the alarm stops with forward";
}

TEST_F(BusSound, TheClickAndTheRoadRulesSoundsStandAgainstTheCruisingEngine) {
    reach(1600.0f, 3, 1.0f);
    bus->input().throttle = 0.35f;
    listen(1.0);
    const double cruising = loudness::ungated(listen(1.0), rate);
    bus->set_engine_running(false);
    listen(1.0);
    struct Case {
        const char* what;
        const engine::ClipRef& clip;
        float volume;
        /// Its loudness over its own length, from its first sound, in LU over the cruising engine.
        double least, most;
    };
    const GameSounds& sounds = GameSounds::get();
    const Case cases[] = {
        // The interface's click a few LU under the engine; a fine heard over it; the barrier
        // and the pump beside it.
        {"click", sounds.Click, click_volume, -8.0, -4.0},
        {"speed camera", sounds.SpeedCamera, fine_volume, 1.0, 7.0},
        {"toll barrier", sounds.TollBarrier, barrier_volume, -4.0, 3.0},
        {"refuel", sounds.Refuel, pump_volume, -4.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play_once(engine, c.clip, c.volume);
        const auto heard = listen(c.clip->seconds() + 0.2);
        std::size_t first = 0;
        while (first < heard.size() / 2 && std::abs(heard[2 * first]) < 1e-4f) ++first;
        const auto length = std::size_t(c.clip->seconds() * rate);
        ASSERT_LT(2 * (first + length), heard.size());
        const std::vector<float> own(heard.begin() + long(2 * first), heard.begin() + long(2 * (first + length)));
        const double level = loudness::ungated(own, rate) - cruising;
        EXPECT_GE(level, c.least) << level;
        EXPECT_LE(level, c.most) << level;
        EXPECT_LT(engine::mix::peak_db(heard), -1.0f);
        listen(0.5);
    }
}

}  // namespace
}  // namespace busline
