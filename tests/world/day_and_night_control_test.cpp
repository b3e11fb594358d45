// The day clock: day length and the wrap, the sun's fades and pitch, the names of the time of
// day, the star colour, the frozen clock, an unusable day length and the overlay boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/world/day_and_night_control.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

// Runs the day clock in a small scene with a sun and a star dome, and reads the results back from
// the light, the star material, the dome's transform and the overlay. The time of day is a
// fraction, with 0.5 as noon and a wrap at 1. Each test goes through load(), which fills the
// clock's fields before any frame, and then plays frames. A frame works out light, stars and name
// from the time it starts with and only then moves the clock on, so one frame after load() shows
// the effects of exactly the time that was set.
constexpr float frame_dt = 1.0f / 35.0f;

// Owns the engine and keeps references to the parts of the scene loaded last. They are empty until
// load() has run, and each further load() points them at the new scene, which lets a test load
// several times in a loop.
class DayAndNightTest : public ::testing::Test {
protected:
    // Not 1, so that a fade factor applied to the scene's own intensity can be told from one
    // written straight into the light.
    static constexpr float full_intensity = 2.0f;
    // A value that neither star formula gives (about 0.029 and 0.971), so finding it afterwards
    // proves the colour was left alone.
    static constexpr float scene_star_alpha = 0.42f;

    /// Builds the sun, the star dome and the clock; `setup` fills the clock's fields as the scene
    /// data would. No frame has run afterwards.
    void load(std::function<void(DayAndNightControl&)> setup = {}) {
        engine.scenes().set_build_list({{"GamePlay", [this, setup](engine::Engine& e) {
            auto& light = e.create_object("Sun").add_component<engine::Light>();
            light.intensity = full_intensity;
            auto& dome = e.create_object("StarDome");
            stars = engine::make_material("Stars", engine::find_shader("Transparent/Diffuse"));
            stars->color = {1.0f, 1.0f, 1.0f, scene_star_alpha};
            dome.add_component<engine::Renderer>().materials = {stars};
            auto& control = e.create_object("DayAndNight").add_component<DayAndNightControl>();
            control.StarDome = dome;
            control.directionalLight = light;
            // Runs after the dome and the light are linked, so a setup may reach through those
            // fields, as the dome test does to tilt it, and may override anything set above.
            if (setup) setup(control);
            day = control;
            sun = light;
        }}});
        engine.scenes().load_now(0);
    }
    /// Loads with the clock at `t` and runs one frame.
    void one_frame_at(float t) {
        load([t](DayAndNightControl& c) { c.currentTime = t; });
        engine.frame();
    }
    /// Runs frames until the day count rises; returns the game-clock seconds that took.
    double seconds_until_next_day() {
        const int before = day->currentDay;
        const double started = engine.clock().time();
        // The limit ends the loop if the day never changes: 20000 frames are about 571 s at normal
        // speed, against 4200 frames for a day of 120 s.
        for (int i = 0; i < 20000 && day->currentDay == before; ++i) engine.frame();
        EXPECT_EQ(day->currentDay, before + 1);
        return engine.clock().time() - started;
    }
    engine::GameObject& dome() { return *engine.find("StarDome"); }

    // Declared before the references, so it is destroyed after them.
    engine::Engine engine;
    engine::Ref<DayAndNightControl> day;
    engine::Ref<engine::Light> sun;
    engine::MaterialRef stars;
};

using test_support::near;

TEST_F(DayAndNightTest, ADayLasts120SecondsOfGameClockAndEachWrapCountsOneDay) {
    load();
    ASSERT_EQ(day->SecondsInAFullDay, 120.0f);
    ASSERT_EQ(day->timeMultiplier, 1.0f);
    // The wrap can only be seen at the end of a frame, hence a tolerance of one frame.
    EXPECT_NEAR(seconds_until_next_day(), 120.0, frame_dt);
    EXPECT_EQ(day->currentTime, 0.0f) << "the wrap drops the overshoot";
    // Since the wrap sets the time to exactly 0, nothing carries over and the second day is as
    // long as the first.
    EXPECT_NEAR(seconds_until_next_day(), 120.0, frame_dt);
    EXPECT_EQ(day->currentDay, 2);
    EXPECT_EQ(day->currentTime, 0.0f);
}

TEST_F(DayAndNightTest, TheDayFollowsTheGameClockAndTheMultiplier) {
    load([](DayAndNightControl& c) { c.timeMultiplier = 2.0f; });
    // The two factors act separately: the multiplier shortens the day to 120 / 2 = 60 s of game
    // clock, and the time scale plays those in 30 s of real time. A frame now covers 2/35 s of
    // game clock, which doubles the first tolerance.
    engine.clock().set_time_scale(2.0);
    const double real_before = engine.clock().unscaled_time();
    EXPECT_NEAR(seconds_until_next_day(), 60.0, 2 * frame_dt);
    EXPECT_NEAR(engine.clock().unscaled_time() - real_before, 30.0, frame_dt);
}

// A time of day and the share of the full intensity expected there; the stream operator names the
// case in test output.
struct Intensity {
    float t;
    float multiplier;
    friend std::ostream& operator<<(std::ostream& out, const Intensity& k) { return out << "t = " << k.t; }
};

class SunIntensity : public DayAndNightTest, public ::testing::WithParamInterface<Intensity> {};

// The tolerance is tight enough to show which time is used. One frame moves the clock by (1/35) /
// 120, about 0.00024; in a fade 0.02 long that changes the intensity by about 0.024, far more than
// 1e-4.
TEST_P(SunIntensity, FollowsTheTimeOfDayAtTheStartOfTheFrame) {
    one_frame_at(GetParam().t);
    EXPECT_NEAR(sun->intensity, GetParam().multiplier * full_intensity, 1e-4f);
}

// Both fades are linear over 0.02 of a day: dawn from 0.23 to 0.25 and dusk from 0.73 to 0.75. At
// 0.24 the share is 0.01 / 0.02 = 0.5, and at 0.74 it is 1 - 0.5. A time past 1 counts as night.
INSTANTIATE_TEST_SUITE_P(DawnDayDuskNight, SunIntensity,
                         ::testing::Values(Intensity{0.0f, 0.0f}, Intensity{0.23f, 0.0f}, Intensity{0.24f, 0.5f},
                                           Intensity{0.25f, 1.0f}, Intensity{0.5f, 1.0f}, Intensity{0.73f, 1.0f},
                                           Intensity{0.74f, 0.5f}, Intensity{0.75f, 0.0f}, Intensity{0.9f, 0.0f},
                                           Intensity{1.2f, 0.0f}));

// A quarter of a day is a quarter turn: the light points straight up at 0, level along the 170
// degree heading at 0.25, straight down at 0.5 and level the opposite way at 0.75.
TEST_F(DayAndNightTest, TheSunIsPitchedByTheTimeOfDayWithItsHeadingAt170Degrees) {
    const float s = std::sin(glm::radians(170.0f));
    const float c = std::cos(glm::radians(170.0f));
    struct Case {
        float t;
        glm::vec3 forward;
    };
    for (const Case& k : {Case{0.0f, {0, 1, 0}}, Case{0.25f, {s, 0, c}}, Case{0.5f, {0, -1, 0}},
                          Case{0.75f, {-s, 0, -c}}}) {
        one_frame_at(k.t);
        const glm::vec3 forward = sun->direction();
        EXPECT_TRUE(near(forward, k.forward, 1e-4f)) << "t = " << k.t << ": (" << forward.x << ", " << forward.y << ", "
                                              << forward.z << ")";
    }
}

TEST_F(DayAndNightTest, AtNoonTheSunIsFullAndPitchedStraightDown) {
    one_frame_at(0.5f);
    EXPECT_FLOAT_EQ(sun->intensity, full_intensity);
    EXPECT_TRUE(near(sun->direction(), {0, -1, 0}, 1e-4f));
}

struct Naming {
    float t;
    const char* name;
    friend std::ostream& operator<<(std::ostream& out, const Naming& k) { return out << "t = " << k.t; }
};

class TimeOfDayName : public DayAndNightTest, public ::testing::WithParamInterface<Naming> {};

// The preset name shows where no rule applies: it survives the frame only if nothing is written.
TEST_P(TimeOfDayName, FollowsTheRulesInTheirOrder) {
    load([](DayAndNightControl& c) {
        c.currentTime = GetParam().t;
        c.DayState = "as the scene set it";
    });
    engine.frame();
    EXPECT_EQ(day->DayState, GetParam().name);
}

// The quarter marks are exact in binary, so these cases hit the borders themselves. At 0.25 the
// name is left alone, while 0.5, 0.75 and times past 1 match none of the ranges beside them and
// come out as "Morning".
INSTANTIATE_TEST_SUITE_P(
    Rules, TimeOfDayName,
    ::testing::Values(Naming{0.0f, "Midnight"}, Naming{0.2f, "Midnight"}, Naming{0.25f, "as the scene set it"},
                      Naming{0.26f, "Mid Noon"}, Naming{0.49f, "Mid Noon"}, Naming{0.5f, "Morning"},
                      Naming{0.51f, "Evening"}, Naming{0.74f, "Evening"}, Naming{0.75f, "Morning"},
                      Naming{0.76f, "Night"}, Naming{0.99f, "Night"}, Naming{1.2f, "Morning"}));

TEST_F(DayAndNightTest, AClockSetPastTheEndOfTheDayShowsNightAndMorningForOneFrameThenWraps) {
    load([](DayAndNightControl& c) {
        c.currentTime = 1.2f;
        c.currentDay = 4;
    });
    // The effects still come from 1.2, but the wrap happens in the same frame, and the overlay is
    // drawn after it, so its box already has the new day number.
    engine.frame();
    EXPECT_EQ(sun->intensity, 0.0f);
    EXPECT_FLOAT_EQ(stars->color.a, 1.0f - frame_dt);
    EXPECT_EQ(day->DayState, "Morning");
    EXPECT_EQ(day->currentTime, 0.0f);
    EXPECT_EQ(day->currentDay, 5);
    ASSERT_EQ(engine.overlay().boxes().size(), 2u);
    EXPECT_EQ(engine.overlay().boxes()[0].text, "Day: 5");

    engine.frame();
    EXPECT_EQ(day->DayState, "Midnight");
    // The second frame starts from exactly 0 and adds one ordinary step, with nothing left of the
    // 0.2 overshoot.
    EXPECT_FLOAT_EQ(day->currentTime, frame_dt / 120.0f);
    EXPECT_EQ(day->currentDay, 5);
}

struct Stars {
    float t;
    float alpha;
    friend std::ostream& operator<<(std::ostream& out, const Stars& k) { return out << "t = " << k.t; }
};

class StarColour : public DayAndNightTest, public ::testing::WithParamInterface<Stars> {};

// Only alpha is written; red, green and blue must keep the scene's values.
TEST_P(StarColour, IsSetFromTheFrameTimeAtNightAndDawnAndLeftAloneByDay) {
    one_frame_at(GetParam().t);
    EXPECT_FLOAT_EQ(stars->color.a, GetParam().alpha);
    EXPECT_EQ(stars->color.r, 1.0f);
    EXPECT_EQ(stars->color.g, 1.0f);
    EXPECT_EQ(stars->color.b, 1.0f);
}

// Up to 0.23 and from 0.75 on, alpha is 1 - 1/35, about 0.971; after 0.23 and up to and including
// 0.25 it is 1/35, about 0.029. In between it stays at 0.42, dusk included.
INSTANTIATE_TEST_SUITE_P(NightDawnDayDusk, StarColour,
                         ::testing::Values(Stars{0.1f, 1.0f - frame_dt}, Stars{0.23f, 1.0f - frame_dt},
                                           Stars{0.75f, 1.0f - frame_dt}, Stars{0.8f, 1.0f - frame_dt},
                                           Stars{0.24f, frame_dt}, Stars{0.25f, frame_dt}, Stars{0.26f, 0.42f},
                                           Stars{0.5f, 0.42f}, Stars{0.73f, 0.42f}, Stars{0.74f, 0.42f}));

TEST_F(DayAndNightTest, TheStarColourUsesTheGameClockFrameTime) {
    load([](DayAndNightControl& c) { c.currentTime = 0.1f; });
    // Set before the only frame runs, so that frame lasts 1/70 s of game clock and alpha becomes 1
    // - 1/70.
    engine.clock().set_time_scale(0.5);
    engine.frame();
    EXPECT_FLOAT_EQ(stars->color.a, 1.0f - frame_dt / 2.0f);
}

TEST_F(DayAndNightTest, TheStarDomeTurnsTwoDegreesPerSecondAboutItsOwnZAxis) {
    // Without a tilt, turning about the dome's own Z and the world's Z would give the same result.
    // With 30 degrees the two differ by about 1 degree after one second, which leaves |dot| some
    // 4e-5 short of 1, well outside the 1e-6 tolerance.
    const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    load([&](DayAndNightControl& c) { c.StarDome->transform().local_rotation = tilted; });
    engine.run_frames(35);
    const glm::quat expected = tilted * glm::angleAxis(glm::radians(2.0f), glm::vec3(0, 0, 1));
    EXPECT_TRUE(near(dome().transform().local_rotation, expected, 1e-6f));
    EXPECT_FALSE(near(dome().transform().local_rotation,
                      glm::angleAxis(glm::radians(2.0f), glm::vec3(0, 0, 1)) * tilted, 1e-6f))
        << "turned about the world's Z instead of its own";
}

TEST_F(DayAndNightTest, ASceneSetNameShowsUntilTheFirstFrameHasRun) {
    load([](DayAndNightControl& c) {
        c.currentTime = 0.3f;
        c.DayState = "Dawn chorus";
    });
    EXPECT_EQ(day->DayState, "Dawn chorus");
    engine.frame();
    EXPECT_EQ(day->DayState, "Mid Noon");
    // The overlay shows the name worked out in this same frame, not the one the frame began with.
    EXPECT_EQ(engine.overlay().boxes().at(1).text, "Mid Noon");
}

// Starts in the middle of dawn, where any movement of the clock would show in the sun's intensity.
TEST_F(DayAndNightTest, AFrozenClockStopsTheCycleTheDomeAndTheFades) {
    load([](DayAndNightControl& c) {
        c.currentTime = 0.24f;
        c.currentDay = 2;
    });
    engine.clock().set_time_scale(0.0);
    const glm::quat dome_before = dome().transform().local_rotation;
    engine.run_frames(200);
    EXPECT_EQ(day->currentTime, 0.24f);
    EXPECT_EQ(day->currentDay, 2);
    EXPECT_NEAR(sun->intensity, 0.5f * full_intensity, 1e-4f);
    EXPECT_EQ(dome().transform().local_rotation, dome_before);

    // From 0.24 to 0.25 is 0.01 of a day, 0.01 * 120 = 1.2 s or 42 frames, so 50 frames pass the
    // end of the fade, where the intensity is exactly full.
    engine.clock().set_time_scale(1.0);
    // The rest of the fade takes 1.2 s.
    engine.run_frames(50);
    EXPECT_EQ(sun->intensity, full_intensity);
}

class UnusableDayLength : public DayAndNightTest, public ::testing::WithParamInterface<float> {};

TEST_P(UnusableDayLength, CountsAsTheDefaultAndIsReportedOnce) {
    // Capturing starts before the load, so a report made while the scene is being built counts
    // too.
    engine::LogCapture log;
    load([](DayAndNightControl& c) { c.SecondsInAFullDay = GetParam(); });
    EXPECT_NEAR(seconds_until_next_day(), 120.0, frame_dt);
    int reports = 0;
    for (const std::string& line : log.lines())
        if (line.find("SecondsInAFullDay") != std::string::npos) ++reports;
    // About 4200 frames have run by now, so a report made on each frame would show up as
    // thousands.
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, UnusableDayLength, ::testing::Values(0.0f, -5.0f));

TEST_F(DayAndNightTest, TheOverlayShowsTheDayNumberAndTheTimeOfDay) {
    load([](DayAndNightControl& c) {
        c.currentTime = 0.6f;
        c.currentDay = 3;
    });
    // One frame from 0.6 stays far from the wrap, so the day number is still the 3 set above.
    engine.frame();
    const auto& boxes = engine.overlay().boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, (engine::PixelRect{15, 15, 100, 25}));
    EXPECT_EQ(boxes[0].text, "Day: 3");
    EXPECT_EQ(boxes[1].rect, (engine::PixelRect{40, 40, 200, 30}));
    EXPECT_EQ(boxes[1].text, "Evening");
}

}  // namespace
}  // namespace busline
