// The game sent to the background in each state of the driving screen: only a level being
// driven, with nothing over it, pauses, as its pause button would; nothing else changes.

#include <gtest/gtest.h>

#include <functional>

#include "src/gameplay/background_pause.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

// Puts the driving screen into each of its states, calls pause_in_background() and compares panels
// and game clock with what they were before. Only plain driving may change: there the pause panel
// replaces the driving panel and the clock almost stops. In the other states the call must return
// false and leave both as they were. One more test calls it with the menu loaded.
class BackgroundPause : public GameplayScene {};

TEST_F(BackgroundPause, OnlyALevelBeingDrivenWithNothingOverItPauses) {
    // play(6) leaves the level at its briefing, so the briefing row does nothing; OnClickOKk
    // starts the driving, while OnClickOK alone stops at the engine panel.
    struct Case {
        const char* state;
        std::function<void(GameManagerU&)> reach;
        bool pauses;
    } cases[] = {
        {"driving", [](GameManagerU& gm) { gm.OnClickOKk(); }, true},
        {"briefing", [](GameManagerU&) {}, false},
        {"driving with the engine panel up", [](GameManagerU& gm) { gm.OnClickOK(); }, false},
        {"failed overlay", [](GameManagerU& gm) { gm.OnClickOKk(); gm.showLevelFailed(); }, false},
        {"complete", [](GameManagerU& gm) { gm.OnClickOKk(); gm.showlevelComplete(); }, false},
        {"already paused", [](GameManagerU& gm) { gm.OnClickOKk(); gm.OnClickPause(); }, false},
        {"map view", [](GameManagerU& gm) { gm.OnClickOKk(); gm.pausee(); }, false},
        {"watch video", [](GameManagerU& gm) { gm.OnClickOKk(); gm.watchVideo(); }, false},
    };
    const char* panels[] = {"GamePlayPanel", "PausePanel", "LevelDescriptionPanel", "LevelCompletePanel",
                            "LevelFailedPanel", "EnginePanel", "WatchVideoPanel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        GameManagerU& gm = play(6);
        c.reach(gm);
        engine.frame();
        std::vector<bool> before;
        for (const char* panel : panels) before.push_back(shown(panel));
        // Taken after reach(), since a level that is already paused has a changed time scale that
        // must be kept.
        const double clock = engine.clock().time_scale();

        EXPECT_EQ(pause_in_background(), c.pauses);
        if (c.pauses) {
            EXPECT_TRUE(shown("PausePanel"));
            EXPECT_FALSE(shown("GamePlayPanel"));
            EXPECT_TRUE(gm.paused());
            EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
        } else {
            for (std::size_t i = 0; i < std::size(panels); ++i) EXPECT_EQ(shown(panels[i]), before[i]) << panels[i];
            EXPECT_EQ(engine.clock().time_scale(), clock);
        }
        // Coming back changes nothing: the level waits for the player's Resume.
        engine.run_frames(35);
        // The map view also has the pause panel up. std::string makes these comparisons go by text
        // rather than by pointer.
        EXPECT_EQ(shown("PausePanel"), c.pauses || c.state == std::string("already paused") ||
                                           c.state == std::string("map view"));
        scenes::reset_program_state();
    }
}

TEST_F(BackgroundPause, WithoutAGameplaySceneNothingHappens) {
    engine.scenes().load_now("Menu");
    engine.frame();
    EXPECT_FALSE(pause_in_background());
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
}

}  // namespace
}  // namespace busline
