// The gameplay controller through the real gameplay scene, and through a small scene where the
// real one cannot show a case.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/scenes/build_list.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

// Calls the handlers of GameManagerU directly and checks what follows in panels, state flags,
// scene loads, the store, the clock and running sequences. play() publishes a level, loads the
// scene and runs one frame, so a test begins with the controller already started. The test without
// a briefing panel does these steps by hand, because it needs a scene of its own. Once a load may
// have finished, the tests read through the engine or the load handle, not through the old
// controller reference.
TEST_F(GameplayScene, NextWritesLevelSelectionAtEveryPressButSchedulesOnce) {
    GameManagerU& gm = play(4);
    // Counted after the scene start, so calls that the scene itself has pending do not upset the
    // comparison.
    const auto pending = engine.delayed_calls().pending();
    gm.OnClickNext();
    // Cleared between the presses: the 1 read below can then come only from the second press.
    engine.store().set("isLevelSelection", 0);
    gm.OnClickNext();
    EXPECT_EQ(engine.store().get("isLevelSelection"), 1);
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
    EXPECT_EQ(engine.delayed_calls().pending(), pending + 1);  // one nexttt
    engine.frame();
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
}

// One screen at most: a call that named two would leave the first, and the state flags and the
// back key follow what is shown.
TEST_F(GameplayScene, NoTwoPanelsClaimTheScreen) {
    GameManagerU& gm = play(4);
    gm.SetActivePanel(false, true, true, false, false, false, false);
    EXPECT_TRUE(gm.PausePanel->active_self());
    EXPECT_FALSE(gm.levelDescriptionPanel && gm.levelDescriptionPanel->active_self());
    EXPECT_TRUE(gm.paused());
    EXPECT_FALSE(gm.briefing());
    // The first flag is the gameplay panel and the last the video panel. With both set the earlier
    // one wins, as the pause panel did above.
    gm.SetActivePanel(true, false, false, false, false, false, true);
    EXPECT_TRUE(gm.GamePlayPanel->active_self());
    EXPECT_FALSE(gm.WatchVideoPanel->active_self());
    EXPECT_TRUE(gm.driving());
    EXPECT_FALSE(gm.paused());
    gm.SetActivePanel(false, false, false, false, false, false, false);
    for (const auto& panel : {gm.GamePlayPanel, gm.PausePanel, gm.levelCompletePanel, gm.levelFailedPanel,
                              gm.loadingPanel, gm.WatchVideoPanel})
        EXPECT_FALSE(panel->active_self()) << panel->name();
    EXPECT_FALSE(gm.driving() || gm.paused() || gm.briefing());
}

TEST_F(GameplayScene, NextLevelStepMovesOnUntilTheLastLevel) {
    struct Case {
        int level;
        const char* scene;
        int level_after;
    };
    // Level 20 is the last: 7 goes to 8 and 19 to 20 in a new gameplay scene, but 20 stays 20 and
    // leads to the menu.
    for (Case c : {Case{7, "GamePlay", 8}, Case{19, "GamePlay", 20}, Case{20, "Menu", 20}}) {
        SCOPED_TRACE(c.level);
        GameManagerU& gm = play(c.level);
        gm.nexttt();
        ASSERT_TRUE(gm.ALLOperation);
        EXPECT_FALSE(gm.ALLOperation->is_done());
        EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, c.level_after);
        // A copy of the handle, so the loop can go on asking about the load without reading it
        // from a controller whose scene is being replaced.
        auto load = gm.ALLOperation;
        for (int i = 0; i < 10 && !load->is_done(); ++i) engine.frame();
        EXPECT_TRUE(load->is_done());
        EXPECT_EQ(engine.scenes().active_name(), c.scene);
        if (c.level_after != c.level) {
            // The load is done, but the new scene's start needs a frame of its own before the
            // level label can be read.
            engine.frame();
            EXPECT_EQ(engine.find("LevelNumber")->get_component<engine::Text>()->text,
                      std::to_string(c.level_after));
        }
        scenes::reset_program_state();
    }
}

TEST_F(GameplayScene, WarningOkClosesTheRoadRuleWarning) {
    GameManagerU& gm = play(2);
    ASSERT_TRUE(PassengerTrigger::instance);
    // Switched on by hand, so the test needs no broken road rule to bring the warning up.
    PassengerTrigger::instance->warmingPanel->set_active(true);
    gm.OnClickOK();
    gm.OnClickOKk();
    EXPECT_FALSE(shown("WarningPanel"));
    EXPECT_FALSE(shown("EnginePanel"));
    EXPECT_TRUE(gm.driving());
}

TEST_F(GameplayScene, LoadingTextSkipsStepsWhileItsLabelIsHiddenAndStopsTheControllersSequences) {
    GameManagerU& gm = play(2);
    // Never returns by itself, so when it is seen to stop, something else has stopped it.
    auto forever = []() -> engine::Sequence {
        for (;;) co_await engine::next_frame();
    };
    const auto other = gm.start_sequence(forever(), "fuel warning");
    gm.watchVideo();
    gm.WatchVideo1();
    auto& label = *gm.loading_text;
    EXPECT_EQ(label.text, "Loading");

    // Hidden over steps 4..9: "Loading." is never written, counting goes on.
    label.game_object().set_active(false);
    engine.run_frames(6);
    label.game_object().set_active(true);
    EXPECT_EQ(label.text, "Loading");
    engine.run_frames(3);  // step 10
    EXPECT_EQ(label.text, "Loading...");

    // One step a frame: 40 frames take the count from step 10 to step 50.
    engine.run_frames(40);  // step 50
    EXPECT_EQ(label.text, "");
    EXPECT_TRUE(engine.sequences().running(other));
    engine.frame();  // step 51 waits once more
    EXPECT_TRUE(engine.sequences().running(other));
    engine.frame();
    EXPECT_FALSE(engine.sequences().running(other));
    // Zero also shows that the loading text's own sequence has ended, not just the other one.
    EXPECT_EQ(engine.sequences().count(), 0u);
}

TEST_F(GameplayScene, StartsDrivingWithoutABriefingPanel) {
    engine.scenes().set_build_list({{"NoBriefing", [](engine::Engine& e) {
        scenes::build_gameplay_scene(e, {});
        // Taken away while the scene is being built, before the frame that runs the controller's
        // start.
        e.find("GameManager")->get_component<GameManagerU>()->levelDescriptionPanel = nullptr;
    }}});
    LevelSelectionDemo::publish_without_menu(6);
    // Set away from 1 beforehand, so the 1.0 expected below shows that the scene start restores
    // the clock.
    engine.clock().set_time_scale(0.5);
    engine::LogCapture log;
    engine.scenes().load_now("NoBriefing");
    engine.frame();
    auto& gm = *GameManagerU::instance;
    EXPECT_TRUE(gm.driving());
    EXPECT_FALSE(gm.briefing());
    EXPECT_TRUE(shown("GamePlayPanel"));
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
    EXPECT_EQ(engine.clock().target_frame_rate(), 35);
    EXPECT_EQ(gm.LevelNmbr->text, "6");
    EXPECT_TRUE(log.contains("6"));
}

}  // namespace
}  // namespace busline
