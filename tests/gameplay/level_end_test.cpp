// Fuel, failure, completion and the rating panel in the real gameplay scene.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/route/passenger_trigger.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

// Tests compare the gauge's tint with these for exact equality, so the gauge has to carry
// precisely these values, not a near shade.
const engine::Color red{1, 0, 0, 1};
const engine::Color white{1, 1, 1, 1};

class LevelEnd : public GameplayScene {
protected:
    // Loads the level, presses OK to leave the opening screen, then has the bus hold `kmh`, so a
    // test need only let frames pass. At 0 the bus stands and uses no fuel, which keeps a fill set
    // by hand where it was put. Take the manager from the latest call, since the next one loads
    // the scene again.
    GameManagerU& drive(int level, float kmh) {
        GameManagerU& gm = play(level);
        gm.OnClickOKk();
        gm.playerNew->get_component<PhysicsBus>()->hold_speed_kmh(kmh);
        return gm;
    }
    engine::Image& gauge() { return *find("FuelGauge").get_component<engine::Image>(); }
};

// A full tank lasts 280 s of driving, so the gauge loses 1/280 a second: 0.3 is left after 196 s
// (196/280 = 0.7 used) and nothing after 280 s.
TEST_F(LevelEnd, AFullGaugeWarnsAt196SecondsAndFailsAt280) {
    GameManagerU& gm = drive(6, 40.0f);
    EXPECT_EQ(gauge().color, red);  // full: red from 0.9 up
    // The tint leaves red below 0.9, reached after 28 s; at 30 s the gauge stands near 0.893.
    run_for(30.0);
    EXPECT_EQ(gauge().color, white);
    // Stops at about 195.9 s, a moment before the warning; the next 0.2 s carry the drive across
    // the 196 s mark.
    run_for(196.0 - 30.0 - 0.1);
    EXPECT_GT(gauge().fill_amount(), 0.3f);
    EXPECT_FALSE(shown("RefuelText"));
    run_for(0.2);
    EXPECT_EQ(gauge().color, red);
    EXPECT_TRUE(shown("RefuelText"));
    EXPECT_TRUE(shown("WatchToRefuelReminder"));
    // The warning texts stay up for about three seconds of game time, then hide by themselves
    // although the gauge is still low.
    run_for(3.1);
    EXPECT_FALSE(shown("RefuelText"));
    EXPECT_FALSE(shown("WatchToRefuelReminder"));

    // Takes the total to about 279.9 s, with a last trace of fuel left.
    run_for(280.0 - 196.0 - 3.1 - 0.2);
    EXPECT_FALSE(shown("LevelFailedPanel"));
    // Counted in frames because run_for waits for game time, and would never get there once the
    // clock is all but stopped. Ten frames are about 0.29 s, enough to use up the rest.
    engine.run_frames(10);  // the clock freezes the moment the tank is empty
    EXPECT_EQ(gauge().fill_amount(), 0.0f);
    EXPECT_TRUE(shown("LevelFailedPanel"));
    EXPECT_TRUE(shown("GamePlayPanel"));  // the failed panel is an overlay
    // Failing leaves the driving state on, whereas completing a level ends it.
    EXPECT_TRUE(gm.driving());
    EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
    EXPECT_EQ(gm.playerNew->get_component<PhysicsBus>()->sound_loops_playing(), 0);

    // The back key pauses over it; Resume drives on at full speed.
    engine.input().press(engine::Key::escape);
    engine.frame();
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("LevelFailedPanel"));
    gm.OnClickResume();
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
}

// Covers the two conditions that stop the drain: a speed not above 5 km/h, and the refuelling
// flag.
TEST_F(LevelEnd, NoDrainAtFiveKmhOrWhileRefuelling) {
    // A hair under the threshold: a body held at 5 km/h reads a little over it while it rides
    // its suspension.
    drive(6, 4.99f);
    run_for(10.0);
    EXPECT_EQ(gauge().fill_amount(), 1.0f);
    // Now well above the threshold, so the refuelling flag alone holds the gauge at full.
    find("BUS").get_component<PhysicsBus>()->hold_speed_kmh(90.0f);
    PassengerTrigger::RefuelBool = true;
    run_for(10.0);
    EXPECT_EQ(gauge().fill_amount(), 1.0f);
    PassengerTrigger::RefuelBool = false;
    // 28 s at 1/280 a second use 0.1 of the tank. The rate is the same at 90 km/h as at 40 in the
    // test above, so it does not grow with speed.
    run_for(28.0);
    EXPECT_NEAR(gauge().fill_amount(), 0.9f, 0.002f);
}

// The gauge is a float but its limits are doubles, so a fill of exactly 0.3f or 0.9f falls in the
// white band between them. Comparing in float would turn 0.9f red.
TEST_F(LevelEnd, TintFollowsTheGaugeComparedInDoublePrecision) {
    struct Case {
        float fill;
        engine::Color before, after;
    };
    // 0.3f lies just above 0.3 and 0.9f just below 0.9 in double precision.
    for (Case c : {Case{0.95f, white, red}, Case{0.9f, red, white}, Case{0.5f, red, white},
                   Case{0.3f, red, white}, Case{0.29f, white, red}}) {
        SCOPED_TRACE(c.fill);
        drive(6, 0.0f);
        gauge().set_fill_amount(c.fill);
        // Starts from the opposite tint, so the check passes only if the frame really wrote the
        // colour.
        gauge().color = c.before;
        engine.frame();
        EXPECT_EQ(gauge().color, c.after);
        scenes::reset_program_state();
    }
}

// Refilling does not arm the warning again: a second fall to 0.2 in the same scene stays silent.
TEST_F(LevelEnd, TheLowFuelWarningFiresOncePerScene) {
    drive(6, 0.0f);
    gauge().set_fill_amount(0.2f);
    engine.frame();
    EXPECT_TRUE(shown("RefuelText"));
    // Outlasts the three seconds of the first warning, so a text seen later could only come from a
    // second one.
    run_for(3.5);
    gauge().set_fill_amount(1.0f);
    engine.frame();
    gauge().set_fill_amount(0.2f);
    engine.frame();
    EXPECT_FALSE(shown("RefuelText"));
}

// The stored level becomes the larger of its old value and the level just finished: finishing 3
// with 2 stored gives 3, finishing 1 with 7 stored keeps 7. The 5000 reward is paid either way, so
// 100 becomes 5100.
TEST_F(LevelEnd, CompletionUnlocksOnlyUpwardsAndAlwaysPays) {
    struct Case {
        int level, levels_before, levels_after;
    };
    for (Case c : {Case{3, 2, 3}, Case{1, 7, 7}, Case{4, 4, 4}, Case{20, 20, 20}, Case{20, 19, 20}}) {
        SCOPED_TRACE(c.level);
        // Both keys are written before the scene loads, and again on every pass, so no case
        // inherits the unlocks or cash of the one before.
        engine.store().set("levels", c.levels_before);
        engine.store().set("TotalCash", 100);
        GameManagerU& gm = drive(c.level, 30.0f);
        gm.showlevelComplete();
        EXPECT_EQ(engine.store().get("levels"), c.levels_after);
        EXPECT_EQ(engine.store().get("TotalCash"), 5100);
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
        scenes::reset_program_state();
    }
}

// Level 6 goes straight to the complete panel. Level 5 puts the rating panel first, and answering
// it leads on to the complete panel with the clock still frozen.
TEST_F(LevelEnd, CompletionShowsTheCompletePanelOrEveryFifthLevelTheRating) {
    GameManagerU& gm = drive(6, 0.0f);
    gm.showlevelComplete();
    EXPECT_TRUE(shown("LevelCompletePanel"));
    EXPECT_FALSE(shown("GamePlayPanel"));
    EXPECT_FALSE(shown("RateUSPanel"));

    scenes::reset_program_state();
    GameManagerU& fifth = drive(5, 0.0f);
    fifth.showlevelComplete();
    EXPECT_TRUE(shown("RateUSPanel"));
    EXPECT_FALSE(shown("LevelCompletePanel"));
    fifth.RateFtn();
    EXPECT_FALSE(shown("RateUSPanel"));
    EXPECT_TRUE(shown("LevelCompletePanel"));
    EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
}

// Checks all four levels that bring up the rating panel. A pause opened over it would give the
// player a Resume that sets the clock running under a finished level.
TEST_F(LevelEnd, UnderTheRatingPanelTheLevelIsCompleteFrozenAndDeafToTheBackKey) {
    for (int level : {5, 10, 15, 20}) {
        SCOPED_TRACE(level);
        GameManagerU& gm = drive(level, 30.0f);
        engine.frame();
        gm.showlevelComplete();
        EXPECT_TRUE(shown("RateUSPanel"));
        EXPECT_FALSE(shown("GamePlayPanel"));
        EXPECT_FALSE(gm.driving());
        const glm::vec3 parked = gm.playerNew->transform().position();
        engine.input().press(engine::Key::escape);
        engine.frame();
        // Let go again so that the next level's press counts as a new one.
        engine.input().release(engine::Key::escape);
        EXPECT_FALSE(shown("PausePanel"));
        EXPECT_TRUE(shown("RateUSPanel"));
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
        // About a second of real time, long enough for a late change to the clock to show. At 30
        // km/h an unfrozen bus would cover some 8 m in it, against the 1 cm allowed below.
        engine.run_frames(35);
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
        EXPECT_LT(glm::distance(gm.playerNew->transform().position(), parked), 0.01f);
        gm.ThanksFtn();
        EXPECT_TRUE(shown("LevelCompletePanel"));
        scenes::reset_program_state();
    }
}

// Clicking star n fills stars 1 to n and empties the others. Up to three stars offer the thanks
// button, four or five the rating button.
TEST_F(LevelEnd, StarsAndRatingButtons) {
    GameManagerU& gm = play(5);
    // Captures from after the scene has started, so the exact list checked at the end holds just
    // what the clicks wrote.
    engine::LogCapture log;
    find("RateUSPanel").set_active(true);
    const char* fills[] = {"Starfill1", "Starfill2", "Starfill3", "Starfill4", "Starfill5"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        find(("StarButton" + std::to_string(n)).c_str()).get_component<engine::Button>()->click();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(find(fills[i]).active_self(), i < n) << fills[i];
        EXPECT_EQ(shown("ThanksButton"), n <= 3);
        EXPECT_EQ(shown("RateUsButton"), n > 3);
    }
    // Stars 3 and 4 write their number to the log; 1, 2 and 5 write nothing.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"3", "4"}));
    gm.ThanksFtn();
    EXPECT_FALSE(shown("RateUSPanel"));
    EXPECT_TRUE(shown("LevelCompletePanel"));
}

// Hands contacts straight to the manager's collider, so the tag alone decides the outcome and no
// driving is needed.
TEST_F(LevelEnd, WaterAndPedestriansFailTheLevelOtherTagsDoNot) {
    GameManagerU& gm = drive(6, 30.0f);
    auto& thing = engine.create_object("Thing");
    auto& collider = thing.add_component<engine::Collider>();
    auto& own = *gm.game_object().get_component<engine::Collider>();
    // The harmless tags come first, while no failed panel has been opened yet.
    for (const char* tag : {"Untagged", "car1", "Player"}) {
        thing.set_tag(tag);
        engine::deliver_contact(engine::ContactPhase::enter, own, collider);
        EXPECT_FALSE(shown("LevelFailedPanel")) << tag;
    }
    for (const char* tag : {"water", "people"}) {
        SCOPED_TRACE(tag);
        // Called before each tag, because a panel still open from the water would satisfy the
        // check for people whatever that contact did.
        gm.showGameplay();
        thing.set_tag(tag);
        engine::deliver_contact(engine::ContactPhase::enter, own, collider);
        EXPECT_TRUE(shown("LevelFailedPanel"));
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
    }
}

// Skipping a failed level counts as completing it: the level is unlocked, 5000 is paid, and four
// seconds later the next one loads. After level 20 there is no next level, so the menu loads
// instead.
TEST_F(LevelEnd, WatchVideoUnlockMovesOnFourSecondsLater) {
    struct Case {
        int level;
        const char* scene;
        int level_after;
    };
    // The menu's own start sets the current level back to 1.
    for (Case c : {Case{7, "GamePlay", 8}, Case{20, "Menu", 1}}) {
        SCOPED_TRACE(c.level);
        engine.store().set("levels", 3);
        engine.store().set("TotalCash", 0);
        GameManagerU& gm = drive(c.level, 0.0f);
        gm.showLevelFailed();
        find("SkipLevelButton").get_component<engine::Button>()->click();
        EXPECT_EQ(engine.store().get("levels"), c.level);
        EXPECT_EQ(engine.store().get("TotalCash"), 5000);
        EXPECT_EQ(engine.store().get("isLevelSelection1"), 1);
        EXPECT_TRUE(shown("DelayedLoading"));
        // The failure had frozen the clock. It must run again here, or the wait, measured in game
        // time, would never end.
        EXPECT_EQ(engine.clock().time_scale(), 1.0);
        // 3.9 s and then 0.2 s more bracket the four-second mark, showing that nothing moves on
        // early.
        run_for(3.9);
        EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
        EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, c.level);
        run_for(0.2);
        // A few spare frames let the scene change finish and the new scene start.
        for (int i = 0; i < 5; ++i) engine.frame();
        EXPECT_EQ(engine.scenes().active_name(), c.scene);
        EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, c.level_after);
        scenes::reset_program_state();
    }
}

// A second tap must not pay or advance again. If it did, cash would read 10000 instead of 5000,
// and the level could pass 9.
TEST_F(LevelEnd, ASecondTapOnSkipLevelLandsOnItsLoadingCover) {
    engine.store().set("levels", 7);
    GameManagerU& gm = drive(8, 0.0f);
    gm.showLevelFailed();
    engine::PointerInput finger;
    // Goes through the screen layout rather than calling click(), because only a tap at a position
    // can be stopped by something lying on top. The layout is computed anew for each tap, so the
    // second one sees the cover.
    auto tap_skip = [&] {
        engine.frame();
        finger.set_layout(engine::compute_layout(engine, 1280, 720));
        return finger.tap(find("SkipLevelButton"));
    };
    EXPECT_TRUE(tap_skip());
    EXPECT_TRUE(shown("DelayedLoading"));
    EXPECT_FALSE(tap_skip()) << "the loading cover lies over the button";
    EXPECT_EQ(engine.store().get("TotalCash"), 5000) << "paid once";
    run_for(4.2);
    for (int i = 0; i < 5; ++i) engine.frame();
    EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, 9);
    EXPECT_EQ(engine.store().get("levels"), 8);
}

}  // namespace
}  // namespace busline
