// The overlays where the real scenes carry them: the menu's loading covers and loading panel,
// the gameplay scene's unlock cover, loading panel, fade view and watch-video panel. The hand-overs
// they sit on keep their timing, and no overlay asks the advert service for anything.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/scenes/build_list.hpp"
#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

// Drives the real Menu and GamePlay scenes frame by frame and checks when their overlays appear,
// swap and go. A test opens a scene with open_menu or play, starts a hand-over through the scene's
// manager or an object found by name, then steps time with run_for, often looking one 0.05 s frame
// before the expected moment and again at it. TearDown then judges the shared service record and
// log, before the program state is reset, and fails a test whose overlays did more than initialise
// the advert service.
class OverlayPlacement : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 0.05;

    void SetUp() override {
        service = &install_recording_ad_service();
        engine.scenes().set_build_list(scenes::build_list());
    }
    void TearDown() override {
        expect_only_initialised(*service);
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("[Vantrel]"), std::string::npos) << line;
            EXPECT_EQ(line.find("Trying to"), std::string::npos) << line;
            EXPECT_EQ(line.find("not started"), std::string::npos) << line;
        }
        scenes::reset_program_state();
    }

    void open_menu() {
        engine.scenes().load_now("Menu");
        engine.frame(frame_seconds);
    }
    // The level is published before the scene loads, standing in for a choice made in the menu,
    // and one frame runs before the manager is handed out.
    GameManagerU& play(int level) {
        LevelSelectionDemo::publish_without_menu(level);
        engine.scenes().load_now("GamePlay");
        engine.frame(frame_seconds);
        return *GameManagerU::instance;
    }
    engine::GameObject& find(const char* name) {
        engine::GameObject* o = engine.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    bool shown(const char* name) { return find(name).active_in_scene(); }
    void run_for(double seconds) { run_real_time(engine, seconds, frame_seconds); }

    // Declared before the engine so that it is built first and destroyed last, and covers the
    // engine's whole life.
    engine::LogCapture log;
    engine::Engine engine;
    RecordingAdService* service = nullptr;
};

TEST_F(OverlayPlacement, MenuCoverShowsItsIconsAtTwoAndAHalfSecondsAndGameplayStillComesAtFour) {
    open_menu();
    MenuManager& menu = *MenuManager::instance;
    menu.OnclickStore();
    // Switched on by hand so that the check after LoadGamePlay proves something; that check reads
    // active_self because a hidden parent would also make shown false.
    find("GarageDialoguePanel").set_active(true);
    menu.LoadGamePlay();
    EXPECT_TRUE(shown("mainloading"));
    EXPECT_FALSE(find("GarageDialoguePanel").active_self());
    run_for(2.45);
    EXPECT_FALSE(shown("MainLoadingAdIcons"));
    run_for(0.05);
    EXPECT_TRUE(shown("MainLoadingAdIcons/AdIcon1") && shown("MainLoadingAdIcons/AdIcon3"));
    // This brings the wait to 2.45 + 0.05 + 1.45 = 3.95 s, just short of four. The loop then
    // allows up to 20 more frames, or 1 s, and demands the cover before each of them.
    run_for(1.45);
    EXPECT_TRUE(shown("mainloading"));
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    for (int frames = 0; engine.scenes().active_name() == "Menu"; ++frames) {
        ASSERT_LT(frames, 20) << "the gameplay scene did not come";
        ASSERT_TRUE(shown("mainloading"));
        engine.frame(frame_seconds);
    }
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
}

TEST_F(OverlayPlacement, MenuCoverShownAgainStartsWithoutItsIcons) {
    open_menu();
    engine::GameObject& cover = find("mainloading");
    cover.set_active(true);
    run_for(3.0);
    ASSERT_TRUE(shown("MainLoadingAdIcons"));
    cover.set_active(false);
    cover.set_active(true);
    EXPECT_FALSE(shown("MainLoadingAdIcons"));
    run_for(2.5);
    EXPECT_TRUE(shown("MainLoadingAdIcons"));
}

TEST_F(OverlayPlacement, MenuPlayCoverClearsItselfInRealTimeWhenTheClockStands) {
    open_menu();
    MenuManager::instance->OnclickPlay();
    // At this speed seven real seconds move the game clock by 7 microseconds, so a cover that goes
    // at 7 s can only be counting real time.
    engine.clock().set_time_scale(0.000001);
    run_for(6.95);
    EXPECT_TRUE(shown("DummyLoading"));
    run_for(0.05);
    EXPECT_FALSE(shown("DummyLoading"));
    EXPECT_TRUE(shown("LevelSelectionPanel"));
}

TEST_F(OverlayPlacement, MenuLoadingPanelClearsItselfAfterTwoAndAHalfSeconds) {
    open_menu();
    MenuManager::instance->PanelActivity(false, false, false, false, true, false);
    run_for(2.45);
    EXPECT_TRUE(shown("LoadingPanel"));
    run_for(0.05);
    EXPECT_FALSE(shown("LoadingPanel"));
}

TEST_F(OverlayPlacement, UnlockCoverStaysUpUntilTheNextLevelReplacesTheScene) {
    play(5).MoveOnWatchVideoToUnlockLvl();
    // The reference turns false once the old scene's object is destroyed, which ends the loop; a
    // plain C++ reference would dangle there. The 100 frames allow 5 s.
    engine::Ref<engine::GameObject> cover = find("DelayedLoading");
    for (int frames = 0; cover; ++frames) {
        ASSERT_LT(frames, 100) << "the next level did not come";
        ASSERT_TRUE(cover->active_in_scene()) << "after " << frames * frame_seconds << " s";
        engine.frame(frame_seconds);
    }
    EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, 6);
    EXPECT_FALSE(shown("DelayedLoading"));
}

TEST_F(OverlayPlacement, GameplayLoadingPanelSwapsItsReadOutForIconsAfterFiveSeconds) {
    GameManagerU& gm = play(3);
    // Joins the visible parts into one string, so a single comparison also catches a part that
    // should be hidden; "icons " keeps its trailing space.
    auto state = [&] {
        return std::string(shown("LoadingAdIcons") ? "icons " : "") + (shown("LoadingPanelText") ? "text " : "") +
               (shown("LoadingSpinner") ? "spinner" : "");
    };
    gm.showLoading();
    EXPECT_EQ(state(), "text spinner");
    run_for(4.95);
    EXPECT_EQ(state(), "text spinner");
    run_for(0.05);
    EXPECT_EQ(state(), "icons ");
    EXPECT_TRUE(shown("LoadingPanel"));

    gm.showGameplay();
    gm.showLoading();
    EXPECT_EQ(state(), "text spinner");
    run_for(5.0);
    EXPECT_EQ(state(), "icons ");
}

TEST_F(OverlayPlacement, FadeViewFlashesItsIconsForItsFirstThreeSecondsEachTime) {
    play(3);
    engine::GameObject& fade = find("FadeView");
    // The second round shows that switching the view off and on resets it: the icons are back at
    // once and last another 3 s.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fade.set_active(true);
        EXPECT_TRUE(shown("FadeAdIcons/AdIcon1") && shown("FadeAdIcons/AdIcon2"));
        run_for(2.95);
        EXPECT_TRUE(shown("FadeAdIcons"));
        run_for(0.05);
        EXPECT_FALSE(shown("FadeAdIcons"));
        run_for(3.0);
        EXPECT_TRUE(shown("FadeView"));
        fade.set_active(false);
    }
}

TEST_F(OverlayPlacement, WatchVideoPanelPutsTheWarningAndTheRatingAway) {
    GameManagerU& gm = play(3);
    // Both are raised first, so finding them hidden is watchVideo's doing.
    find("WarningPanel").set_active(true);
    find("RateUSPanel").set_active(true);
    gm.watchVideo();
    EXPECT_FALSE(shown("WarningPanel"));
    EXPECT_FALSE(shown("RateUSPanel"));
    run_for(10.0);
    EXPECT_TRUE(shown("WatchVideoPanel"));
}

}  // namespace
}  // namespace busline
