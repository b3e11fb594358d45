// The game's sounds in the real gameplay scene, mixed on the loopback device: each sound is
// heard when what makes it happens, the engine's pitch follows the bus, the horn sounds
// exactly while held, the audio pause silences everything, OffBusSounds the engine, and the
// whole mix does not clip.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mix_meter.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/widgets.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/path_mover.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/route/bus_freeze.hpp"
#include "src/world/day_and_night_control.hpp"
#include "tests/engine/audio/loudness.hpp"
#include "tests/engine/audio/mix_recorder.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

namespace mix = engine::mix;
// The loopback device and the recorder are both given this rate, so a duration in seconds means
// the same number of samples to each.
constexpr int rate = 44100;
// A level under this counts as silent. A sound with no source reads as minus infinity and so
// passes as silent too.
constexpr float silence_db = -90.0f;

// The helpers are public because the trigger table's lambdas and the free functions below are not
// members of the fixture and reach the scene through them.
class GameSoundsTest : public GameplayScene {
public:
    void SetUp() override {
        // The base sets the scene up first, then the loopback device is opened on its engine,
        // before a test loads a level.
        GameplayScene::SetUp();
        engine.audio().open_loopback(rate);
    }
    // Loads the level and presses its OK button, so that the test starts with the bus in play. The
    // returned manager belongs to the level just loaded.
    GameManagerU& drive(int level) {
        GameManagerU& gm = play(level);
        gm.OnClickOKk();
        return gm;
    }
    // Looked up afresh on each call, so it follows the bus of the level now loaded. The player's
    // vehicle has to be a PhysicsBus: for another type the cast gives null, which must not be
    // dereferenced.
    PhysicsBus& bus() { return *dynamic_cast<PhysicsBus*>(player_vehicle(engine)); }
    VehicleController& vehicle() { return bus(); }
    DriverInput& bus_input() { return bus().input(); }
    engine::Engine& game_engine() { return engine; }
    void listen_for(double seconds) { listen(seconds); }
    /// The bus's volumes meet the zone `name`'s, as a physics step hands it on.
    void contact(engine::ContactPhase phase, const char* name) {
        // The contact is handed over directly, so the bus need not be driven into the zone. The
        // player and the named object must both exist and have a collider.
        engine::deliver_contact(phase, *engine.find_with_tag("Player")->get_component<engine::Collider>(),
                                *engine.find(name)->get_component<engine::Collider>());
    }
    /// Runs `seconds` of frames and returns their mix.
    std::vector<float> listen(double seconds) { return recorder.listen(seconds); }
    // It keeps a reference to the base's engine, which is constructed before this member and
    // destroyed after it.
    engine_test::MixRecorder recorder{engine, rate};
    /// The level of every source playing the clip `name`, together, in dBFS.
    float level_db(const std::string& name) {
        // With no level to report, minus infinity fails a "heard" check and passes a "silent" one,
        // so a missing source needs no case of its own.
        return engine.audio().level_db(name).value_or(-std::numeric_limits<float>::infinity());
    }
};

// One row of the table: load `level`, run `act`, listen for `after` seconds, then read the level
// of `sound`.
struct Trigger {
    const char* sound;
    int level;
    std::function<void(GameSoundsTest&, GameManagerU&)> act;
    /// Seconds to listen after it, before the level is read.
    double after;
};

class EachSound : public GameSoundsTest, public ::testing::WithParamInterface<Trigger> {};

// The level is read at the end of the listening, not over the whole of it, so `after` must end
// while a short sound is still playing: 0.02 s for the click, 4 s for the birds. The second check
// takes the whole recorded mix, so a source that reports a level but never reaches the output
// fails too.
TEST_P(EachSound, IsHeardWhenWhatMakesItHappens) {
    const Trigger& c = GetParam();
    GameManagerU& gm = drive(c.level);
    listen(0.2);
    c.act(*this, gm);
    const auto heard = listen(c.after);
    EXPECT_GT(level_db(c.sound), -40.0f) << c.sound << " is not heard";
    EXPECT_GT(mix::rms_db(heard), -50.0f);
}

// The speed stays held until another call changes it or passes std::nullopt.
void hold(GameSoundsTest& t, float kmh) { t.bus().hold_speed_kmh(kmh); }

/// The bus stopped dead from `kmh`, as by a wall: a touch thuds, a real blow bangs.
void stop_dead_from(GameSoundsTest& t, float kmh) {
    hold(t, kmh);
    t.listen_for(0.3);
    // The hold is lifted before the velocity is zeroed, or it would drive the bus back to `kmh`
    // and there would be no blow.
    t.bus().hold_speed_kmh(std::nullopt);
    // The whole speed is lost at once. The table uses 10 km/h for the thud and 50 km/h for the
    // knock.
    t.game_engine().find_with_tag("Player")->get_component<engine::Rigidbody>()->velocity = glm::vec3(0.0f);
}

const Trigger triggers[] = {
    {"EngineIdle", 3, [](GameSoundsTest&, GameManagerU&) {}, 0.5},
    {"EngineLoad", 3, [](GameSoundsTest& t, GameManagerU&) { hold(t, 40.0f); }, 0.5},
    {"EngineOffLoad", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // Three seconds of full throttle bring the engine up, so that letting go leaves it
         // turning fast with no load.
         t.bus_input().throttle = 1.0f;
         t.listen_for(3.0);
         t.bus_input().throttle = 0.0f;
     },
     0.5},
    {"Starter", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // The engine is already running when the level starts, so it has to be stopped before it
         // can be started.
         t.vehicle().set_engine_running(false);
         t.listen_for(0.2);
         t.vehicle().set_engine_running(true);
     },
     0.3},
    {"Horn", 3, [](GameSoundsTest& t, GameManagerU&) { t.game_engine().input().press(engine::Key::h); }, 0.3},
    {"AirBrake", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // The bus has to be moving first: the sound belongs to coming to a stand, not to
         // standing.
         hold(t, 30.0f);
         t.listen_for(0.5);
         hold(t, 0.0f);
     },
     0.2},
    {"DoorsOpen", 3, [](GameSoundsTest& t, GameManagerU&) { set_player_bus_frozen(t.game_engine(), true); }, 0.2},
    {"DoorsClose", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // Freezing the bus opens the doors and releasing it closes them. The second between lets
         // the opening pass before the closing is measured.
         set_player_bus_frozen(t.game_engine(), true);
         t.listen_for(1.0);
         set_player_bus_frozen(t.game_engine(), false);
     },
     0.35},
    {"Indicator", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         hold(t, 20.0f);
         t.bus_input().steer_right = true;
     },
     0.5},
    {"Tyres", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         hold(t, 60.0f);
         t.bus_input().steer_right = true;
     },
     2.0},
    {"ReverseBeep", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         t.game_engine().find("GearButton")->get_component<engine::Button>()->click();
     },
     0.2},
    {"Thud", 3, [](GameSoundsTest& t, GameManagerU&) { stop_dead_from(t, 10.0f); }, 0.1},
    {"Knock", 3, [](GameSoundsTest& t, GameManagerU&) { stop_dead_from(t, 50.0f); }, 0.1},
    {"CarPass", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // A traffic car stopped right in front of the camera.
         const engine::Transform& ear = *t.game_engine().listener();
         engine::GameObject& car = *t.game_engine().find_with_tag("car1");
         // Its mover is paused first, or it would carry the car on along its path and away from
         // the ear.
         car.get_component<PathMover>()->pause();
         car.transform().set_position(ear.position() + ear.forward() * 4.0f);
     },
     0.05},
    {"Birds", 3, [](GameSoundsTest&, GameManagerU&) {}, 4.0},
    {"Crickets", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         // The clock is set directly rather than waited for. The birds' row leaves it as the level
         // starts it.
         t.game_engine().find("DayAndNight")->get_component<DayAndNightControl>()->currentTime = 0.9f;
     },
     4.0},
    {"Wind", 9, [](GameSoundsTest&, GameManagerU&) {}, 4.0},
    {"Click", 3,
     [](GameSoundsTest& t, GameManagerU&) { t.game_engine().find("PauseButton")->get_component<engine::Button>()->click(); },
     0.02},
    {"Coin", 3, [](GameSoundsTest&, GameManagerU& gm) { gm.showlevelComplete(); }, 0.1},
    {"LevelComplete", 3, [](GameSoundsTest&, GameManagerU& gm) { gm.showlevelComplete(); }, 0.3},
    {"LevelFailed", 3, [](GameSoundsTest&, GameManagerU& gm) { gm.showLevelFailed(); }, 0.3},
    {"TollBarrier", 3, [](GameSoundsTest& t, GameManagerU&) { t.contact(engine::ContactPhase::enter, "TollBarrierGate"); },
     0.4},
    {"SpeedCamera", 3,
     [](GameSoundsTest& t, GameManagerU&) {
         t.game_engine().store().set(keys::TotalCash, 600);
         // The bus is held at 90 km/h for half a second before the contact, so the camera meets it
         // already at speed.
         hold(t, 90.0f);
         t.listen_for(0.5);
         t.contact(engine::ContactPhase::enter, "SpeedCamera");
     },
     0.3},
    {"Refuel", 3, [](GameSoundsTest& t, GameManagerU&) { t.contact(engine::ContactPhase::stay, "RefuelPoint"); }, 0.3},
};

// The sound's name becomes the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Game, EachSound, ::testing::ValuesIn(triggers),
                         [](const auto& info) { return std::string(info.param.sound); });

TEST(EngineSound, ItsSpeedFollowsTheBussSpeedThroughTheGearbox) {
    // The bus alone, driven by its script at full throttle: the engine turns faster with the
    // road speed within a gear, and the gearbox keeps it between idle and the governor's speed.
    engine::Engine engine;
    ASSERT_TRUE(engine.audio().open_loopback(rate));
    auto& object = engine.create_object("Bus");
    object.set_tag("Player");
    auto& bus = object.add_component<ScriptedBus>();
    struct Step {
        float kmh;
        int gear;
    };
    float last = 0.0f;
    // Gears count from 0. The steps at 40 and 42 km/h share gear 3, so that the engine speed can
    // be compared within one gear.
    for (const Step& s : {Step{0.0f, 0}, Step{8.0f, 0}, Step{40.0f, 3}, Step{42.0f, 3}, Step{110.0f, 5}}) {
        SCOPED_TRACE(testing::Message() << s.kmh << " km/h");
        for (int i = 0; i < 70; ++i) {
            bus.set_speed_kmh(s.kmh);
            engine.frame();
            // Each turn renders 44100 / 35 = 1260 samples a channel, so 70 turns give two seconds
            // for the gearbox and engine to settle.
            engine.audio().render(rate / 35);
        }
        EXPECT_EQ(bus.gearbox().gear(), s.gear);
        EXPECT_GE(bus.rpm(), 600.0f);
        EXPECT_LE(bus.rpm(), 2400.0f);
        // True for the 42 km/h step alone, where `last` holds the engine speed found at 40 km/h.
        if (s.gear == 3 && s.kmh > 40.0f) {
            EXPECT_GT(bus.rpm(), last);
        }
        last = bus.rpm();
    }
}

TEST_F(GameSoundsTest, TheHornSoundsExactlyWhileHeld) {
    drive(3);
    listen(0.2);
    for (int frame = 0; frame < 30; ++frame) {
        // Held for frames 5 to 19. The key changes before the frame is played, so the horn must
        // answer within that same frame, both starting and stopping.
        const bool held = frame >= 5 && frame < 20;
        if (frame == 5) engine.input().press(engine::Key::h);
        if (frame == 20) engine.input().release(engine::Key::h);
        listen(engine::Engine::default_frame_time);
        EXPECT_EQ(level_db("Horn") > -40.0f, held) << "frame " << frame;
    }
}

TEST_F(GameSoundsTest, TheAudioPauseSilencesEverySourceAndLiftingItResumesThem) {
    drive(3);
    hold(*this, 40.0f);
    listen(4.0);  // engine, birds and traffic all going
    EXPECT_GT(mix::rms_db(listen(0.5)), -40.0f);

    engine.set_audio_paused(true);
    // The sources' levels drop as soon as the pause is set, before another frame is played, while
    // the mix itself still has a fade to finish.
    EXPECT_LT(level_db("EngineLoad"), silence_db);
    listen(0.2);  // everything fades out
    EXPECT_LT(mix::peak_db(listen(1.0)), silence_db);

    engine.set_audio_paused(false);
    // Read before any more frames are played: the sources are still there and take up again at
    // once.
    EXPECT_GT(level_db("EngineLoad"), -40.0f);
    EXPECT_GT(level_db("Birds"), -60.0f);
    EXPECT_GT(mix::rms_db(listen(0.5)), -40.0f);
}

TEST_F(GameSoundsTest, ClicksMadeWhileTheAudioIsPausedAreNotHeardLater) {
    drive(3);
    listen(0.5);
    engine.set_audio_paused(true);
    for (int i = 0; i < 20; ++i) {
        engine.find("PauseButton")->get_component<engine::Button>()->click();
        // Resuming brings the driving screen back, so that the pause button can be pressed again
        // in the next round.
        GameManagerU::instance->OnClickResume();
        listen(0.05);
    }
    engine.set_audio_paused(false);
    EXPECT_LT(level_db("Click"), silence_db);
    // Were the clicks saved up and played together, twenty equal ones would add up to 26 dB over a
    // single one.
    EXPECT_LT(mix::peak_db(listen(0.3)), -3.0f);
}

TEST_F(GameSoundsTest, ButtonsPressedInOneMomentClickOnce) {
    drive(3);
    listen(0.5);
    auto& pause = *engine.find("PauseButton")->get_component<engine::Button>();
    pause.click();
    const float one = level_db("Click");
    for (int i = 0; i < 5; ++i) {
        GameManagerU::instance->OnClickResume();
        pause.click();
    }
    // No frame is played between the six presses. Even one more click sounding with the first
    // would raise the level by far more than 0.01 dB.
    EXPECT_NEAR(level_db("Click"), one, 0.01f);
}

TEST_F(GameSoundsTest, OffBusSoundsStopsTheThreeLoopsUntilTheAcceleratorIsPressedAgain) {
    drive(3);
    // The pedal stays down from here through the pause and the resuming, which is what the middle
    // checks depend on.
    bus_input().throttle = 1.0f;
    listen(2.0);
    GameManagerU::instance->showPause();  // calls OffBusSounds
    listen(0.5);
    for (const char* loop : {"EngineIdle", "EngineLoad", "EngineOffLoad"}) EXPECT_LT(level_db(loop), silence_db) << loop;
    EXPECT_EQ(bus().sound_loops_playing(), 0);

    // Still held through the pause: a frozen game does not rev, and nothing comes back.
    listen(0.5);
    EXPECT_EQ(bus().sound_loops_playing(), 0);
    GameManagerU::instance->OnClickResume();
    listen(0.5);
    EXPECT_EQ(bus().sound_loops_playing(), 0);

    // The pedal has to be seen up for a few frames: it is a fresh press that brings the loops
    // back, not the pedal being down.
    bus_input().throttle = 0.0f;
    listen(0.1);
    bus_input().throttle = 1.0f;
    listen(0.1);
    EXPECT_GT(level_db("EngineLoad"), -40.0f);
}

TEST_F(GameSoundsTest, EverythingAtOnceDoesNotClip) {
    GameManagerU& gm = drive(9);  // snow: the wind too
    hold(*this, 60.0f);
    listen(3.0);
    const engine::Transform& ear = *engine.listener();
    for (auto* car : engine.find_all_with_tag("car1")) {
        car->get_component<PathMover>()->pause();
        // All the cars are put at one point, 2 units before the ear, half the distance used for
        // the single passing car.
        car->transform().set_position(ear.position() + ear.forward() * 2.0f);
    }
    engine.input().press(engine::Key::h);
    bus_input().steer_right = true;
    vehicle().set_engine_running(false);
    // Off and on again with no frame between, to add the starter to the mix.
    vehicle().set_engine_running(true);
    vehicle().doors(true);
    engine.find("PauseButton")->get_component<engine::Button>()->click();
    play_once(engine, GameSounds::get().Thud, 0.4f);
    play_once(engine, GameSounds::get().AirBrake, 0.2f);
    play_once(engine, GameSounds::get().TollBarrier, barrier_volume);
    play_once(engine, GameSounds::get().SpeedCamera, fine_volume);
    play_once(engine, GameSounds::get().Refuel, pump_volume);
    gm.showlevelComplete();
    gm.showLevelFailed();
    // Nothing is played until everything has been set off, so the sounds begin together.
    const auto heard = listen(1.5);
    EXPECT_LT(mix::peak_db(heard), -0.5f);
    // Keeps the peak check from passing on a mix that is silent or nearly so.
    EXPECT_GT(mix::rms_db(heard), -30.0f);
}

TEST_F(GameSoundsTest, ACityDriveMixesToPhoneLoudnessWithoutOvershootingTheCeiling) {
    drive(3);
    std::vector<float> heard;
    // Sets the pedals, plays that stretch and appends it, so the eight parts form one unbroken
    // recording of 30 seconds.
    auto part = [&](double seconds, float throttle, float brake) {
        bus_input().throttle = throttle;
        bus_input().brake = brake;
        const auto more = listen(seconds);
        heard.insert(heard.end(), more.begin(), more.end());
    };
    // Away from the stop, cruise, brake to a stand, a honk while waiting, away again, roll on.
    part(8.0, 1.0f, 0.0f);
    part(5.0, 0.4f, 0.0f);
    part(4.0, 0.0f, 0.7f);
    part(1.0, 0.0f, 0.0f);
    engine.input().press(engine::Key::h);
    part(0.5, 0.0f, 0.0f);
    engine.input().release(engine::Key::h);
    part(1.5, 0.0f, 0.0f);
    part(6.0, 1.0f, 0.0f);
    part(4.0, 0.0f, 0.0f);
    // Measured over the whole drive at once, so the quiet waiting and the loud pulling away count
    // together as a listener would hear them.
    const double integrated = loudness::integrated(heard, rate);
    const double peak = loudness::true_peak_db(heard);
    EXPECT_GE(integrated, -18.0);
    EXPECT_LE(integrated, -16.0);
    EXPECT_LE(peak, -1.0);
}

}  // namespace
}  // namespace busline
