// The menu controller in a small scene: the panel switchboard and the operations built on it,
// creation and scene start, the sound toggle, the back key, the hand-over to the gameplay scene,
// the links and quitting.

#include <functional>

#include "engine/core/log.hpp"

#include "tests/frontend/menu_fixture.hpp"

namespace busline::menu_test {
namespace {

// Leaves out the level list, so what a test sees comes from the menu controller and the objects
// build_menu makes.
class MenuManagerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        parts.levels = false;
    }
    // The press is queued before the frame that reads it, so its effect on the panels is visible
    // on return.
    void press_back() {
        engine.input().press(engine::Key::escape);
        engine.frame();
    }
    /// Shows exactly the panels named in `shown` (space-separated, as `panels()` lists them).
    void show_panels(const std::string& shown) {
        // List and name are both padded with spaces, so a name matches as a whole word and not as
        // part of a longer one. "none" matches no panel and therefore hides all six.
        auto has = [&](const char* name) { return (" " + shown + " ").find(std::string(" ") + name + " ") != std::string::npos; };
        menu().PanelActivity(has("MenuPanel"), has("SettingPanel"), has("LevelSelectionPanel"), has("QuitPanel"),
                             has("LoadingPanel"), has("StorePanel"));
    }
};

TEST_F(MenuManagerTest, PanelActivityShowsExactlyTheFlaggedPanels) {
    struct Case {
        bool menu, setting, level, quit, loading, store;
        const char* shown;
    };
    // Tries all six flags, each one alone, a mix and none. Two flags swapped inside the
    // switchboard would show here as the wrong name.
    const Case cases[] = {
        {true, true, true, true, true, true,
         "MenuPanel SettingPanel LevelSelectionPanel QuitPanel LoadingPanel StorePanel"},
        {true, false, false, false, false, false, "MenuPanel"},
        {false, true, false, false, false, false, "SettingPanel"},
        {false, false, true, false, false, false, "LevelSelectionPanel"},
        {false, false, false, true, false, false, "QuitPanel"},
        {false, false, false, false, true, false, "LoadingPanel"},
        {false, false, false, false, false, true, "StorePanel"},
        {false, true, false, true, false, true, "SettingPanel QuitPanel StorePanel"},
        {false, false, false, false, false, false, "none"},
    };
    open();
    // The cases share one scene, so each must also hide what the one before left: the first row
    // shows all six panels, and the second has to take five away again.
    for (const Case& c : cases) {
        menu().PanelActivity(c.menu, c.setting, c.level, c.quit, c.loading, c.store);
        EXPECT_EQ(panels(), c.shown);
    }
}

TEST_F(MenuManagerTest, EachOperationLeavesItsPanelsCamerasAndClock) {
    struct Case {
        const char* operation;
        std::function<void(MenuManager&)> run;
        const char* shown;
        const char* others;
        double clock;
    };
    // Before each: every panel but the quit dialogue shown, the garage elements shown, clock 0.25.
    const char* before = "MenuPanel SettingPanel LevelSelectionPanel LoadingPanel StorePanel";
    // The other objects as they stand before an operation: the scene's starting state, but with
    // the garage elements turned on.
    const char* untouched = "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=1 mainloading=0";
    // A row with `before` leaves the panels alone, and one with `untouched` leaves the cameras,
    // covers and garage elements alone. The last column tells which operations set the clock back
    // to normal speed: ShowMenu and OnClickNO give 1.0, the others keep 0.25.
    const Case cases[] = {
        {"ShowMenu", &MenuManager::ShowMenu, "MenuPanel",
         "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0", 1.0},
        {"ShowQuit", &MenuManager::ShowQuit, "QuitPanel", untouched, 0.25},
        {"OnClickSetting", &MenuManager::OnClickSetting, "SettingPanel", untouched, 0.25},
        {"ShowLevelSelection", &MenuManager::ShowLevelSelection, "LevelSelectionPanel", untouched, 0.25},
        {"ShowLevelSelection2", &MenuManager::ShowLevelSelection2, "LevelSelectionPanel", untouched, 0.25},
        {"StartLoading", &MenuManager::StartLoading, "MenuPanel", untouched, 0.25},
        {"OnclickPlay", &MenuManager::OnclickPlay, "LevelSelectionPanel",
         "DummyLoading=1 MainCam=0 StoreCam=1 StoreElements=1 mainloading=0", 0.25},
        {"OnclickStore", &MenuManager::OnclickStore, "StorePanel",
         "DummyLoading=0 MainCam=0 StoreCam=1 StoreElements=1 mainloading=0", 0.25},
        {"onclickstorelevelselection", &MenuManager::onclickstorelevelselection, before,
         "DummyLoading=0 MainCam=0 StoreCam=1 StoreElements=1 mainloading=0", 0.25},
        {"HidesStore", &MenuManager::HidesStore, before,
         "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0", 0.25},
        {"ShowStore false", [](MenuManager& m) { m.ShowStore(false); }, before,
         "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0", 0.25},
        {"OnClickNO", &MenuManager::OnClickNO, "MenuPanel",
         "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0", 1.0},
        {"LoadGamePlay", &MenuManager::LoadGamePlay, "none",
         "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=1 mainloading=1", 0.25},
        {"OnClickYES", &MenuManager::OnClickYES, before, untouched, 0.25},
        {"OnClickPrivacyPolicy", &MenuManager::OnClickPrivacyPolicy, before, untouched, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Loads a new scene per case, so panels and cameras switched by one operation do not carry
        // over into the next.
        open();
        // The quit dialogue is left out because ShowQuit does nothing while it is up, and its row
        // would then test nothing.
        show_panels(before);
        // The elements start hidden in this scene, so turning them on makes an operation that
        // hides them visible as a 0.
        find("StoreElements").set_active(true);
        // A quarter differs from the normal speed and is exact in binary, so the clock can be
        // compared with plain equality.
        engine.clock().set_time_scale(0.25);
        c.run(menu());
        EXPECT_EQ(panels(), c.shown);
        EXPECT_EQ(others(), c.others);
        EXPECT_EQ(engine.clock().time_scale(), c.clock);
    }
}

TEST_F(MenuManagerTest, CreationPublishesAndOpensLevelSelectionOnTheFirstFlagOnly) {
    create();
    // No frame has run yet, so the instance is already published by creation, before the scene
    // start.
    EXPECT_EQ(MenuManager::instance.get(), find("MenuManager").get_component<MenuManager>());
    EXPECT_EQ(panels(), "MenuPanel");

    store().set("isLevelSelection1", 1);
    create();
    EXPECT_EQ(panels(), "MenuPanel") << "the second flag is read at scene start only";

    store().set("isLevelSelection1", 0);
    store().set("isLevelSelection", 1);
    create();
    // Created, not yet started: shown beside the main menu; the start then leaves it alone.
    EXPECT_EQ(panels(), "MenuPanel LevelSelectionPanel");
    // Creation shows the panel but leaves the request in the store; it is the scene start that
    // clears it.
    EXPECT_EQ(store().get("isLevelSelection"), 1);
}

TEST_F(MenuManagerTest, FirstStartWritesTheKeysAsZeroAndTurnsTheSoundOn) {
    // Audio and clock are put in the wrong state first, so that the start has to correct them for
    // the checks to pass.
    engine.set_audio_paused(true);
    engine.clock().set_time_scale(0.000001);
    open();
    for (const char* key : {"music", "isLevelSelection", "isLevelSelection1"}) {
        // Asking for the key itself proves that the 0 was written and is not just what an absent
        // key reads as.
        EXPECT_TRUE(store().has(key)) << key;
        EXPECT_EQ(store().get(key), 0) << key;
    }
    EXPECT_TRUE(menu().isMusic);
    EXPECT_EQ(music_picture(), "on");
    EXPECT_FALSE(engine.audio_paused());
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
    EXPECT_EQ(panels(), "MenuPanel");
}

TEST_F(MenuManagerTest, SoundOffAtStartPausesAudioAndOnePressTurnsItOn) {
    // The stored value runs opposite to isMusic: 1 means sound off, 0 means sound on.
    store().set("music", 1);
    open();
    EXPECT_FALSE(menu().isMusic);
    EXPECT_EQ(music_picture(), "off");
    EXPECT_TRUE(engine.audio_paused());

    menu().Sound();
    EXPECT_TRUE(menu().isMusic);
    EXPECT_EQ(store().get("music"), 0);
    EXPECT_EQ(music_picture(), "on");
    EXPECT_FALSE(engine.audio_paused());

    // The second press completes the round and shows that the key, the picture and the audio
    // change together in both directions.
    menu().Sound();
    EXPECT_FALSE(menu().isMusic);
    EXPECT_EQ(store().get("music"), 1);
    EXPECT_EQ(music_picture(), "off");
    EXPECT_TRUE(engine.audio_paused());
}

TEST_F(MenuManagerTest, AnUnknownSoundValueChangesNothingAtStart) {
    // 2 is neither on nor off, so the start sets no picture, leaves the audio paused as found and
    // does not correct the key.
    store().set("music", 2);
    engine.set_audio_paused(true);
    open();
    EXPECT_FALSE(menu().isMusic);
    EXPECT_EQ(music_picture(), "");
    EXPECT_TRUE(engine.audio_paused());
    EXPECT_EQ(store().get("music"), 2);
    // The toggle starts from "off" and so turns the sound on.
    menu().Sound();
    EXPECT_EQ(store().get("music"), 0);
    EXPECT_FALSE(engine.audio_paused());
}

TEST_F(MenuManagerTest, ALevelSelectionRequestOpensOnlyLevelSelectionOnceAndIsCleared) {
    struct Case {
        int first, second;
    };
    // Either flag alone is enough, and both together still open the panel just once, because the
    // start sets both back to 0.
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        store().set("isLevelSelection", c.first);
        store().set("isLevelSelection1", c.second);
        open();
        EXPECT_EQ(panels(), "LevelSelectionPanel");
        EXPECT_EQ(store().get("isLevelSelection"), 0);
        EXPECT_EQ(store().get("isLevelSelection1"), 0);
        // The next visit opens on the main menu again.
        open();
        EXPECT_EQ(panels(), "MenuPanel");
    }
}

TEST_F(MenuManagerTest, BackKeyFollowsTheFirstRuleThatMatches) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The main menu is tested first, so "MenuPanel SettingPanel" leads to the quit dialogue and
    // not back to the menu. Without the main menu, an open quit dialogue or settings panel leads
    // to it. If none of these three is shown, as with level selection or the garage, the key does
    // nothing.
    const Case cases[] = {
        {"MenuPanel", "QuitPanel"},
        {"QuitPanel", "MenuPanel"},
        {"SettingPanel", "MenuPanel"},
        {"LevelSelectionPanel", "LevelSelectionPanel"},
        {"StorePanel", "StorePanel"},
        {"LoadingPanel", "LoadingPanel"},
        {"none", "none"},
        // The main menu comes first: with the quit dialogue already up, nothing changes.
        {"MenuPanel QuitPanel", "MenuPanel QuitPanel"},
        {"MenuPanel SettingPanel", "QuitPanel"},
        {"SettingPanel QuitPanel", "MenuPanel"},
        {"LevelSelectionPanel StorePanel", "LevelSelectionPanel StorePanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        open();
        show_panels(c.before);
        // Stops if the starting panels are wrong, so a bad setup is not taken for an effect of the
        // key.
        ASSERT_EQ(panels(), c.before);
        press_back();
        EXPECT_EQ(panels(), c.after);
    }
}

TEST_F(MenuManagerTest, BackKeyActsOnceAPressAndOnlyOnTheFrameItGoesDown) {
    open();
    engine.run_frames(3);
    EXPECT_EQ(panels(), "MenuPanel");
    press_back();
    EXPECT_EQ(panels(), "QuitPanel");
    // If the key acted again on these frames, the dialogue would close, since back over it returns
    // to the main menu.
    engine.run_frames(3);
    EXPECT_EQ(panels(), "QuitPanel");
    press_back();
    EXPECT_EQ(panels(), "MenuPanel");
}

TEST_F(MenuManagerTest, ShowQuitWhileTheQuitDialogueIsShownChangesNothing) {
    open();
    // LoadingPanel is shown as a witness: a ShowQuit that acted would leave the quit dialogue
    // alone on screen.
    show_panels("QuitPanel LoadingPanel");
    menu().ShowQuit();
    EXPECT_EQ(panels(), "QuitPanel LoadingPanel");
    EXPECT_EQ(others(), "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0");
}

TEST_F(MenuManagerTest, PlayShowsTheCoverUntilCloseLoading) {
    open();
    menu().OnclickPlay();
    EXPECT_TRUE(shown("DummyLoading"));
    // Called directly and with no frame in between, so nothing but this call can have taken the
    // cover away.
    menu().CloseLoading();
    EXPECT_FALSE(shown("DummyLoading"));
    EXPECT_EQ(panels(), "LevelSelectionPanel");
}

TEST_F(MenuManagerTest, LoadGamePlayStartsLoadingTheGameplayScene4GameSecondsLater) {
    open();
    double loaded_at = -1.0;
    std::string loaded;
    // Notes the game time at the moment the load completes, which is more exact than looking after
    // run_for has returned.
    engine.scenes().set_loaded_observer([&](const std::string& name) {
        loaded = name;
        loaded_at = engine.clock().time();
    });
    const double pressed_at = engine.clock().time();
    menu().LoadGamePlay();
    EXPECT_EQ(panels(), "none");
    EXPECT_TRUE(shown("mainloading"));
    // Stops just short of the 4 s. No load may even be pending by then, which tells a late start
    // apart from a slow load.
    run_for(3.9);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    EXPECT_FALSE(engine.scenes().load_pending());
    run_for(0.5);
    EXPECT_EQ(loaded, "GamePlay");
    EXPECT_NE(engine.find("GamePlayMarker"), nullptr);
    // Due at 4 s; the asynchronous load then takes its few frames.
    EXPECT_GE(loaded_at - pressed_at, 4.0 - 1e-6);
    // The lower bound allows for rounding in the summed frame times; this upper one gives the
    // asynchronous load fewer than six default frames after the delay.
    EXPECT_LT(loaded_at - pressed_at, 4.0 + 6 * engine::Engine::default_frame_time);
}

TEST_F(MenuManagerTest, LoadGamePlayFollowsTheGameClock) {
    open();
    menu().LoadGamePlay();
    // The clock is slowed after the hand-over was scheduled. At half speed 3.9 game seconds take
    // 7.8 s worth of frames, so a delay that ignored the time scale would have loaded the scene
    // long before.
    engine.clock().set_time_scale(0.5);
    run_for(3.9);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    // Brings the total to 4.2 game seconds, past the delay and with room for the load.
    run_for(0.3);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
}

TEST_F(MenuManagerTest, RateUsAndMoreGamesOpenTheirLinkOnce) {
    open();
    menu().OnClickRateUs();
    EXPECT_EQ(recorded_links(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.buslinegames.busline"});
    menu().OnClickMoreGames();
    // Asserted, not just expected, because the next line reads the second entry.
    ASSERT_EQ(recorded_links().size(), 2u);
    EXPECT_EQ(recorded_links()[1], "https://play.google.com/store/apps/developer?id=Busline+Games");
    EXPECT_EQ(panels(), "MenuPanel");
    EXPECT_FALSE(quit_requested());
}

TEST_F(MenuManagerTest, YesAsksThePlatformToQuit) {
    open();
    press_back();
    // Showing the dialogue must not ask for quitting yet; that takes the YES button.
    EXPECT_FALSE(quit_requested());
    menu().OnClickYES();
    EXPECT_TRUE(quit_requested());
    EXPECT_EQ(quit_requests(), 1);
    EXPECT_TRUE(recorded_links().empty());
    // Quitting is the frame loop's business: the game goes on until it acts.
    engine.frame();
    EXPECT_EQ(panels(), "QuitPanel");
}

TEST_F(MenuManagerTest, PrivacyPolicyChangesNothing) {
    const char* keys[] = {"music", "isLevelSelection", "isLevelSelection1", "levels", "CurrentLevel"};
    // Starts with the sound off, so audio and picture hold values that a reset to the defaults
    // would change.
    store().set("music", 1);
    open();
    show_panels("SettingPanel");
    // Puts panels, cameras, sound, clock and keys into one string, with "-" for an absent key, so
    // a key newly written as 0 shows as well and a failure prints both states.
    auto snapshot = [&] {
        std::string s = panels() + " | " + others() + " | " + music_picture();
        s += engine.audio_paused() ? " paused" : " playing";
        s += " clock " + std::to_string(engine.clock().time_scale());
        for (const char* key : keys) s += std::string(" ") + key + (store().has(key) ? std::to_string(store().get(key)) : "-");
        return s;
    };
    const std::string before = snapshot();
    menu().OnClickPrivacyPolicy();
    // Gives an effect put off to the next frame the chance to appear before the second snapshot.
    engine.frame();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(recorded_links().empty());
    EXPECT_FALSE(quit_requested());
}

TEST_F(MenuManagerTest, TheHandOverIsAnOperationByName) {
    open();
    // Capturing starts after the scene has opened, so the empty log speaks for the hand-over
    // alone.
    engine::LogCapture log;
    // Calls by name what LoadGamePlay brings about after its delay. With a delay of 0, five frames
    // are enough for the call and the asynchronous load.
    menu().invoke("loadlevelMain", 0.0);
    engine.run_frames(5);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace busline::menu_test
