// The loading read-out: "Loading: 0%" when shown, then once a second of real time a step of 15 to
// 29 drawn from the engine's random source, held at 100; shown again, it starts over.

#include <set>

#include "engine/core/random.hpp"
#include "src/startup/loadper.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

// Plays a scene with a single read-out frame by frame and checks its counter and its text. Time is
// counted in frames of 1/35 s, and open() has already played the first, so the first step falls on
// the 34th frame after open_scene(). One test follows exact values with a second random source on
// the same seed; the others rely on bounds.
class LoadperTest : public StartupScene {
protected:
    // Seeds before the scene is built, so the component's draws start at the head of that seed's
    // sequence. The text "built" makes the write of "Loading: 0%" at the start visible.
    void open_scene(std::uint32_t seed = 42) {
        engine.random().seed(seed);
        open([](engine::Engine& e) {
            auto& readout = e.create_object("Readout");
            readout.add_component<engine::Text>().text = "built";
            readout.add_component<Loadper>();
        });
    }
    Loadper& loadper() { return *find("Readout").get_component<Loadper>(); }
    const std::string& text() { return find("Readout").get_component<engine::Text>()->text; }
    static std::string shows(int per) { return "Loading: " + std::to_string(per) + "%"; }
    /// Hides and shows the read-out again.
    void show_again() {
        find("Readout").set_active(false);
        find("Readout").set_active(true);
    }
};

TEST_F(LoadperTest, StartsAtZeroAndStepsOnceASecondByTheEnginesDrawsOfFifteenToTwentyNine) {
    open_scene(42);
    EXPECT_EQ(text(), "Loading: 0%");
    EXPECT_EQ(loadper().per, 0);

    // The same seed gives the same draws: the steps are the engine's range(15, 30).
    engine::Random twin(42);
    // Mirrors the component's sum, capped at 100. With draws of 15 the sixth step reaches 90 and
    // the seventh 100; with draws of 29 the third reaches 87 and the fourth 100.
    int expected = 0;
    engine.run_frames(frames_per_second - 2);  // the first frame was played by open()
    EXPECT_EQ(text(), "Loading: 0%") << "a frame before the first second";
    engine.frame();
    for (int step = 1; expected < 100; ++step) {
        SCOPED_TRACE(step);
        const int draw = twin.range(15, 30);
        ASSERT_GE(draw, 15);
        ASSERT_LE(draw, 29);
        expected = std::min(expected + draw, 100);
        EXPECT_EQ(loadper().per, expected);
        EXPECT_EQ(text(), shows(expected));
        ASSERT_LE(step, 7) << "100 is reached after 4 to 7 steps";
        if (expected == 100) {
            EXPECT_GE(step, 4);
        }
        engine.run_frames(frames_per_second);
    }
}

TEST_F(LoadperTest, EveryStepFromFifteenToTwentyNineInclusiveAndNoOther) {
    open_scene(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // The restart puts the counter back to 0, so one second later it holds exactly one draw.
        show_again();
        run_real(1.0);
        seen.insert(loadper().per);
    }
    EXPECT_EQ(*seen.begin(), 15);
    EXPECT_EQ(*seen.rbegin(), 29);
    // With 15 and 29 as the extremes, 15 distinct integers leave no gap.
    EXPECT_EQ(seen.size(), 15u);
}

TEST_F(LoadperTest, RealTimeStepsGoOnUnderAFrozenGameClock) {
    open_scene();
    // A second of real time is now a microsecond of game time, so a step counted on the game clock
    // would not come.
    engine.clock().set_time_scale(0.000001);
    run_real(1.0);
    EXPECT_GE(loadper().per, 15);
    EXPECT_EQ(text(), shows(loadper().per));
}

TEST_F(LoadperTest, AtOneHundredItRewritesOneHundredEverySecond) {
    open_scene();
    // Seven steps of at least 15 make 105, so 100 is reached whatever the seed.
    run_real(7.0);
    ASSERT_EQ(loadper().per, 100);
    for (int second = 0; second < 3; ++second) {
        find("Readout").get_component<engine::Text>()->text = "overwritten";
        run_real(1.0);
        EXPECT_EQ(text(), "Loading: 100%");
        EXPECT_EQ(loadper().per, 100);
    }
}

TEST_F(LoadperTest, AValueAboveOneHundredIsBroughtBackOnTheNextStep) {
    open_scene();
    loadper().per = 150;
    run_real(1.0);
    EXPECT_EQ(loadper().per, 100);
    EXPECT_EQ(text(), "Loading: 100%");
    // Even the smallest draw gives 95 + 15 = 110, so the cap must act.
    loadper().per = 95;
    run_real(1.0);
    EXPECT_EQ(loadper().per, 100);
}

TEST_F(LoadperTest, HiddenItStopsAndShownAgainItStartsOverAtZero) {
    open_scene();
    run_real(2.0);
    const int before = loadper().per;
    ASSERT_GE(before, 30);
    find("Readout").set_active(false);
    run_real(5.0);
    EXPECT_EQ(loadper().per, before);
    EXPECT_EQ(text(), shows(before));

    find("Readout").set_active(true);
    // No frame has run since the read-out was shown: the reset happens within set_active() itself.
    EXPECT_EQ(loadper().per, 0);
    EXPECT_EQ(text(), "Loading: 0%");
    engine.run_frames(frames_per_second - 1);
    EXPECT_EQ(loadper().per, 0);
    engine.frame();
    EXPECT_GE(loadper().per, 15);
    EXPECT_LE(loadper().per, 29);
}

}  // namespace
}  // namespace busline::startup_test
