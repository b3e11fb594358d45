// The real menu scene: its first-run keys, the way from the main menu through level selection
// and the garage into the gameplay scene, what the back key does over the garage, and the
// settings panel's tilt sensitivity.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/render/mesh.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/widgets.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/platform/links.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/build_list.hpp"

namespace busline {
namespace {

// Drives the menu scene through a headless engine and checks it from outside, by button clicks,
// the back key, finger drags, object visibility and stored keys. A test usually sets store keys
// first, then calls open(), because the controllers read the store when the scene loads or a panel
// opens. Helpers that press something run a frame afterwards, so checks see the settled result.
// Links and quit requests are recorded instead of reaching the desktop, and the state that
// outlives an engine is put back around each test.
class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::reset_program_state();
        record_platform_requests(true);
        engine.scenes().set_build_list(scenes::build_list());
    }
    void TearDown() override {
        // These settings belong to the program, not to the engine, so a new fixture does not reset
        // them. Without this a tilt sensitivity set by one test would steer the next.
        scenes::reset_program_state();
        record_platform_requests(false);
        TiltSettings::player() = {};
    }

    // Loads the scene and runs one frame. Calling it again in a test reloads the scene over the
    // same store, which is how a second visit is played.
    void open() {
        engine.scenes().load_now("Menu");
        engine.frame();
    }
    engine::GameObject& find(const std::string& name) {
        engine::GameObject* o = engine.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    // Asks whether the object is really visible, so a hidden parent makes this false even when the
    // object's own switch is on. Tests use active_self() where that own switch is what matters.
    bool shown(const std::string& name) { return find(name).active_in_scene(); }
    /// Clicks like a press on the button: refused when hidden or not interactable.
    bool click(const std::string& name) {
        // The answer is taken before the frame runs, as the click itself may hide the button or
        // change the scene.
        const bool done = find(name).get_component<engine::Button>()->click();
        engine.frame();
        return done;
    }
    void press_back() {
        engine.input().press(engine::Key::escape);
        engine.frame();
    }
    // Joins the names of the panels that are switched on, in the order listed here, or gives
    // "none". Comparing with a single name therefore also proves that the other five are off.
    std::string panels() {
        std::string out;
        for (const char* name :
             {"MenuPanel", "SettingPanel", "LevelSelectionPanel", "QuitPanel", "LoadingPanel", "StorePanel"})
            if (find(name).active_self()) out += (out.empty() ? "" : " ") + std::string(name);
        return out.empty() ? "none" : out;
    }
    // Runs frames until the game clock has advanced by `seconds`. The small tolerance keeps
    // rounding in the summed frame times from adding one frame too many.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        for (int frames = 0; engine.clock().time() < until - 1e-9; ++frames) {
            // A stopped clock would make this loop endless, so the frame count is bounded. The
            // assertion leaves this helper only; the calling test goes on.
            ASSERT_LT(frames, 100000) << "the game clock stands";
            engine.frame();
        }
    }
    /// Level buttons with their open marker on, whether the level list is shown or not.
    int open_levels() {
        int open = 0;
        for (int k = 1; k <= 20; ++k)
            if (find("LevelButton" + std::to_string(k) + "/Open").active_self()) ++open;
        return open;
    }
    // Gives the stored number as text, or "-" for an absent key, so that a written 0 and a key
    // never written stay distinguishable.
    std::string key(const std::string& k) {
        return engine.store().has(k) ? std::to_string(engine.store().get(k)) : std::string("-");
    }

    // GoogleTest builds a new fixture for each test, so the engine and its store start afresh
    // there but are shared by repeated open() calls within one test.
    engine::Engine engine;
};

TEST_F(MenuScene, OpensOnTheMainMenuWithTheMenuCamera) {
    ASSERT_NO_THROW(engine.scenes().load_now("Menu"));
    engine.frame();
    EXPECT_EQ(panels(), "MenuPanel");
    EXPECT_TRUE(shown("MainCam"));
    EXPECT_FALSE(MenuManager::instance->StoreCam->active_self());
    EXPECT_FALSE(MenuManager::instance->StoreElements->active_self());
    EXPECT_FALSE(shown("DummyLoading"));
    EXPECT_FALSE(shown("mainloading"));
    EXPECT_FALSE(shown("LevelChooser"));
    // Both controllers sit on the same object, so the two instance handles must lead to one name.
    EXPECT_EQ(MenuManager::instance->game_object().name(), "MenuManager");
    EXPECT_EQ(StoreManager::instance->game_object().name(), "MenuManager");
    EXPECT_EQ(picture_of(*MenuManager::instance->Musicbtn), "sound_on");
}

// A new store gets level 1 unlocked, bus 0 owned and 100 coins. The expected text marks with "-"
// the keys that must stay unwritten: UnlockLevel11 and PlayerLock3.
TEST_F(MenuScene, AFirstVisitWritesTheFirstLaunchKeysAndASecondChangesNothing) {
    const char* expected =
        "music 0 isLevelSelection 0 isLevelSelection1 0 levels 0 CurrentLevel 1 UnlockLevel1 1 UnlockLevel2 0 "
        "UnlockLevel3 0 UnlockLevel4 0 UnlockLevel5 0 UnlockLevel6 0 UnlockLevel7 0 UnlockLevel8 0 UnlockLevel9 0 "
        "UnlockLevel10 0 UnlockLevel11 - TotalCash 100 PlayerLock0 1 PlayerLock1 0 PlayerLock2 0 PlayerLock3 - "
        "SelectedPlayer 0";
    // Takes the snapshot in the same order as `expected`, so the two can be compared as one
    // string. A new first-run key has to be added to both.
    auto keys = [&] {
        std::string out;
        for (const char* k : {"music", "isLevelSelection", "isLevelSelection1", "levels", "CurrentLevel"})
            out += (out.empty() ? "" : " ") + std::string(k) + " " + key(k);
        // Counts one past the last key that is written, so a pass that initialises too many levels
        // shows up; the PlayerLock loop below does the same.
        for (int n = 1; n <= 11; ++n) out += " UnlockLevel" + std::to_string(n) + " " + key("UnlockLevel" + std::to_string(n));
        out += " TotalCash " + key("TotalCash");
        for (int i = 0; i <= 3; ++i) out += " PlayerLock" + std::to_string(i) + " " + key("PlayerLock" + std::to_string(i));
        return out + " SelectedPlayer " + key("SelectedPlayer");
    };
    open();
    EXPECT_EQ(keys(), expected);
    EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, 1);
    EXPECT_EQ(open_levels(), 1);
    // The second load finds the keys already there and must leave the whole snapshot as it was.
    open();
    EXPECT_EQ(keys(), expected);
}

// Completed levels open one more than their number: with 6 stored, levels 1 to 7 are open and
// button 8 refuses the press.
TEST_F(MenuScene, PlayCoversLevelSelectionBrieflyAndOnlyEarnedLevelsOpen) {
    engine.store().set("levels", 6);
    open();
    EXPECT_TRUE(click("PlayButton"));
    EXPECT_EQ(panels(), "LevelSelectionPanel");
    EXPECT_TRUE(shown("DummyLoading"));
    // The cover is still up right after the click and has to be gone 1.6 game seconds later. The
    // level list is examined only after that.
    run_for(1.6);
    EXPECT_FALSE(shown("DummyLoading"));
    EXPECT_EQ(open_levels(), 7);
    EXPECT_NEAR(find("LevelScrollbar").get_component<engine::ScrollBar>()->value(), 0.3266002f, 1e-7);
    EXPECT_TRUE(click("LevelButton7"));
    EXPECT_FALSE(click("LevelButton8")) << "a locked level cannot be pressed";
    EXPECT_EQ(LevelSelectionDemo::instance->currentLevel, 7);
    EXPECT_TRUE(shown("Selector7"));
    EXPECT_FALSE(shown("Selector8"));
    EXPECT_FALSE(shown("LevelTitle"));
}

// Follows one choice through three stages: the level picked in the list, the garage with its own
// camera in place of the main one, and the gameplay scene, where current_level() must still be 3.
TEST_F(MenuScene, ChoosingLevel3ThenAnOwnedBusLoadsTheGameplaySceneOnLevel3) {
    engine.store().set("levels", 2);
    open();
    click("PlayButton");
    click("LevelButton3");
    EXPECT_TRUE(click("LevelNextButton"));
    EXPECT_EQ(panels(), "StorePanel");
    EXPECT_FALSE(shown("MainCam"));
    EXPECT_TRUE(MenuManager::instance->StoreCam->active_self());
    EXPECT_TRUE(StoreManager::instance->StoreObjects->active_self());
    EXPECT_TRUE(click("GarageChooseButton"));
    EXPECT_EQ(panels(), "none");
    EXPECT_TRUE(shown("mainloading"));
    EXPECT_EQ(engine.store().get("SelectedPlayer"), 0);
    // The two waits bracket a delay of about 4 s: after 3.9 s the menu is still the active scene,
    // and 0.4 s later gameplay has replaced it.
    run_for(3.9);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    run_for(0.4);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
    EXPECT_EQ(current_level(), 3);
}

// The first back press closes the refusal message and leaves the garage and its camera on; the
// second finds no message and changes nothing.
TEST_F(MenuScene, BackKeyOverTheGarageHidesOnlyItsMessageBox) {
    open();
    click("StoreButton");
    click("GarageNextButton");
    click("GarageBuyButton");  // bus 1 costs more than the 100 coins of a fresh start
    auto& dialogue = *StoreManager::instance->_DialoguePanel;
    ASSERT_TRUE(dialogue.active_in_scene());
    press_back();
    EXPECT_FALSE(dialogue.active_self());
    EXPECT_EQ(panels(), "StorePanel");
    EXPECT_TRUE(MenuManager::instance->StoreCam->active_self());
    press_back();
    EXPECT_EQ(panels(), "StorePanel") << "the garage itself ignores the back key";
}

// Leaving the garage hides the message along with its parent but leaves its own switch on, which
// is why active_self() is asked here. Opening the garage again must turn that switch off, or the
// old message would reappear.
TEST_F(MenuScene, ReturningToTheGarageHidesALeftoverMessage) {
    open();
    click("StoreButton");
    click("GarageNextButton");
    click("GarageBuyButton");
    click("GarageBackButton");
    EXPECT_EQ(panels(), "MenuPanel");
    EXPECT_TRUE(shown("MainCam"));
    auto& dialogue = *StoreManager::instance->_DialoguePanel;
    ASSERT_TRUE(dialogue.active_self());
    click("StoreButton");
    EXPECT_FALSE(dialogue.active_self());
    EXPECT_EQ(panels(), "StorePanel");
}

// A stored isLevelSelection of 1 sends the next menu start straight to the level list and is set
// back to 0 at once. The later open() therefore lands on the main menu.
TEST_F(MenuScene, BackFromTheGameplaySceneOpensLevelSelectionOnce) {
    engine.store().set("levels", 20);
    engine.store().set("isLevelSelection", 1);
    open();
    EXPECT_EQ(panels(), "LevelSelectionPanel");
    EXPECT_EQ(engine.store().get("isLevelSelection"), 0);
    // Twenty completed levels open twenty buttons: the rule of one more than completed stops at
    // the end of the list.
    EXPECT_EQ(open_levels(), 20);
    EXPECT_NEAR(find("LevelScrollbar").get_component<engine::ScrollBar>()->value(), 0.9964239f, 1e-7);
    press_back();
    EXPECT_EQ(panels(), "LevelSelectionPanel");
    open();
    EXPECT_EQ(panels(), "MenuPanel");
}

TEST_F(MenuScene, TheMainMenuButtons) {
    open();
    click("SoundButton");
    EXPECT_TRUE(engine.audio_paused());
    EXPECT_EQ(picture_of(*MenuManager::instance->Musicbtn), "sound_off");
    click("RateUsButton");
    click("MoreGamesButton");
    click("PrivacyPolicyButton");
    // The list is compared whole and in order, so a link recorded by the third button would fail
    // here too.
    EXPECT_EQ(recorded_links(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.buslinegames.busline",
                                        "https://play.google.com/store/apps/developer?id=Busline+Games"}));
    click("SettingsButton");
    EXPECT_EQ(panels(), "SettingPanel");
    // The first press closes the settings and returns to the main menu; the second, now over the
    // main menu, asks whether to quit.
    press_back();
    press_back();
    EXPECT_EQ(panels(), "QuitPanel");
    click("NOButton");
    EXPECT_EQ(panels(), "MenuPanel");
    press_back();
    click("YESButton");
    EXPECT_TRUE(quit_requested());
}

// The slider runs from 50 to 200 percent, so its middle stores 50 + 0.5 * 150 = 125. At 125 full
// lock comes at 25 / 1.25 = 20°, and 12.5° of tilt steers (12.5 - 3) / (20 - 3) = 9.5 / 17.
TEST_F(MenuScene, TheTiltSensitivitySliderStoresWhatAFingerSetsAndTiltingUsesIt) {
    open();
    click("SettingsButton");
    auto& tilt = find("TiltSensitivity");
    EXPECT_EQ(tilt.get_component<engine::Text>()->text, "Tilt sensitivity");
    EXPECT_EQ(tilt.get_component<engine::Slider>()->value(), 100.0f) << "absent reads 100";
    EXPECT_FALSE(engine.store().has("tiltSensitivity")) << "showing the panel stores nothing";

    engine::PointerInput pointer;
    // Finger positions are pixels of this 1280 by 720 layout. It is computed with the settings
    // panel already open, so that the slider has a rectangle to press.
    pointer.set_layout(engine::compute_layout(engine, 1280, 720));
    const engine::PixelRect* rect = pointer.layout().rect_of(tilt);
    ASSERT_NE(rect, nullptr);
    // A finger presses the slider's middle and is dragged to `across` (a share of its width,
    // past its ends as well); the percent stored, and the steering that 12.5° of tilt gives with
    // it (full lock at 25° / sensitivity, 3° of dead zone).
    struct Case {
        float across;
        int percent;
        float at_12_5_degrees;
    } cases[] = {{0.5f, 125, 9.5f / 17.0f}, {1.0f, 200, 1.0f}, {0.0f, 50, 9.5f / 47.0f},
                 {1.3f, 200, 1.0f}, {-0.5f, 50, 9.5f / 47.0f}};
    const float y = rect->y + rect->height / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.across);
        const glm::vec2 to{rect->x + c.across * rect->width, y};
        // Each drag starts at the middle, inside the slider, even when it ends outside. The shares
        // 1.3 and -0.5 then show that a finger leaving the slider stops at 200 and 50.
        pointer.press(0, {rect->x + rect->width / 2, y});
        pointer.move(0, to);
        pointer.release(0, to);
        engine.frame();
        EXPECT_EQ(key("tiltSensitivity"), std::to_string(c.percent));
        EXPECT_FLOAT_EQ(tilt_from_orientation(12.5, 0.0, 90), c.at_12_5_degrees);
    }
}

// Stored values outside 50 to 200 are pulled to the nearer end for both the slider and the
// steering: 999 reads as 200, which is a sensitivity of 2.0, and -3 reads as 50, which is 0.5.
TEST_F(MenuScene, TheTiltSensitivitySliderShowsTheStoredValueHeldInRange) {
    open();
    struct Case {
        int stored, shown;
    } cases[] = {{150, 150}, {999, 200}, {10, 50}, {-3, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The value has to be in the store before the click, since opening the panel is what reads
        // it.
        engine.store().set("tiltSensitivity", c.stored);
        click("SettingsButton");
        EXPECT_EQ(find("TiltSensitivity").get_component<engine::Slider>()->value(), static_cast<float>(c.shown));
        EXPECT_EQ(TiltSettings::player().sensitivity, c.shown / 100.0);
        // Returns to the main menu so that the next round's click opens the panel afresh and reads
        // the new value.
        click("SettingsBackButton");
    }
}

// The settings panel's graphics button shows the stored quality (high when none is, a damaged
// value held in range) and each click steps it down, round to high again, storing each step.
TEST_F(MenuScene, TheGraphicsButtonShowsTheStoredQualityAndEachClickStepsAndStoresIt) {
    open();
    // Looks the text up again on each call, so it gives the caption as it stands after the latest
    // click.
    auto caption = [&] { return find("GraphicsQuality").get_component<engine::Text>()->text; };
    click("SettingsButton");
    EXPECT_EQ(caption(), "Graphics: High");
    EXPECT_FALSE(engine.store().has(graphics_quality_key)) << "showing the panel stores nothing";
    struct Step {
        const char* shown;
        const char* stored;
    };
    // From High, which is the stored value 2, the clicks store 1, then 0, then wrap round to 2.
    for (const Step& step : {Step{"Medium", "1"}, Step{"Low", "0"}, Step{"High", "2"}}) {
        click("GraphicsQuality");
        EXPECT_EQ(caption(), std::string("Graphics: ") + step.shown);
        EXPECT_EQ(key(graphics_quality_key), step.stored);
    }
    click("SettingsBackButton");
    // 7 lies above the highest quality, so reopening the panel shows High, the nearest valid step.
    engine.store().set(graphics_quality_key, 7);
    click("SettingsButton");
    EXPECT_EQ(caption(), "Graphics: High");
}

// The balance changes in the garage without the scene being reloaded, so the menu has to refresh
// its text on return: 12345 + 100 = 12445.
TEST_F(MenuScene, TheMainMenuShowsTheCoinBalanceAgainEachTimeItOpens) {
    engine.store().set("TotalCash", 12345);
    open();
    EXPECT_EQ(find("MenuCashText").get_component<engine::Text>()->text, "12345");
    click("StoreButton");
    click("GarageWatchVideoButton");
    click("GarageBackButton");
    EXPECT_TRUE(shown("MenuCashText"));
    EXPECT_EQ(find("MenuCashText").get_component<engine::Text>()->text, "12445") << "the watched video's 100 coins";
}

TEST_F(MenuScene, BehindTheButtonsAStreetWithThePlayersBusAndPeopleTheCameraGlidingAlongIt) {
    // The bus is chosen before the scene loads, so that the street is built with bus 3 instead of
    // the default one.
    engine.store().set("SelectedPlayer", 3);
    open();
    EXPECT_TRUE(shown("MenuBus"));
    EXPECT_GT(find("MenuTown").find_child("Pedestrians")->child_count(), 20u);
    // The chosen bus is the double-decker: over 4 m tall.
    const auto* bus = find("MenuBus").get_component<engine::MeshFilter>();
    EXPECT_GT(engine::mesh_bounds(*bus->mesh).max.y, 4.0f);
    const glm::vec3 before = find("MainCam").transform().position();
    // Cars drive round the street's blocks, none of them through the bus at the kerb.
    const engine::GameObject& traffic = *find("MenuTown").find_child("SceneryTraffic");
    // With no cars, `nearest` below would keep its huge starting value and the distance check
    // would pass without testing anything.
    ASSERT_GT(traffic.child_count(), 4u);
    const glm::vec3 parked = find("MenuBus").transform().position();
    float nearest = 1e9f;
    // Sixty steps of 0.1 s play 6 s of traffic. The smallest distance over these frames and cars
    // is kept, so a brief pass through the bus is caught as well.
    for (int frame = 0; frame < 60; ++frame) {
        engine.frame(0.1);
        for (std::size_t i = 0; i < traffic.child_count(); ++i)
            nearest = std::min(nearest, glm::distance(traffic.child(i).transform().position(), parked));
    }
    EXPECT_GT(nearest, 3.0f) << "a car through the bus";
    const glm::vec3 after = find("MainCam").transform().position();
    // The lower bound shows that the camera moves at all, the upper one that it does not leap
    // within those 6 s.
    EXPECT_GT(glm::distance(before, after), 0.05f);
    EXPECT_LT(glm::distance(before, after), 10.0f) << "a slow glide, not a jump";
    // Gone while the garage shows, back with the menu.
    click("StoreButton");
    EXPECT_FALSE(shown("MenuTown"));
    click("GarageBackButton");
    EXPECT_TRUE(shown("MenuTown"));
}

}  // namespace
// The player learns in the menu that progress will not be kept, before playing, and why: the
// notice shows only while the store has no storage behind it or another instance writes it.
TEST_F(MenuScene, TheMenuSaysWhenProgressWillNotBeKept) {
    /// A store in memory that says so, as one without storage does, or one another instance writes.
    struct Forgetful : engine::MemoryStore {
        // Both cases report that values are not kept; this flag alone decides which of the two
        // reasons the notice gives.
        explicit Forgetful(bool elsewhere) : elsewhere(elsewhere) {}
        bool keeps_values() const override { return false; }
        bool written_elsewhere() const override { return elsewhere; }
        bool elsewhere;
    };
    open();
    EXPECT_FALSE(shown("StorageNotice"));
    for (bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "written by another instance" : "no storage");
        // The engine takes over the new store, and the menu has to be loaded again to look at it.
        // The fixture's own store, checked above, raises no notice.
        engine.set_store(std::make_unique<Forgetful>(elsewhere));
        open();
        EXPECT_TRUE(shown("StorageNotice"));
        EXPECT_EQ(find("StorageNotice").get_component<engine::Text>()->text,
                  elsewhere ? "Progress will not be kept: the game is open in another window or tab."
                            : "Progress will not be kept: this device gives the game nowhere to save it.");
        // The notice is information only: the game can still be started.
        EXPECT_TRUE(shown("PlayButton"));
    }
}

// After the store found its file damaged and went on with what it could read, the first menu
// says so, and only the first.
TEST_F(MenuScene, TheFirstMenuAfterDamageSaysWhatCouldBeRead) {
    struct Recovered : engine::MemoryStore {
        // Asking uses the notice up: the first call returns true and clears `untold`, later calls
        // return false.
        bool take_recovery_notice() override { return std::exchange(untold, false); }
        bool untold = true;
    };
    engine.set_store(std::make_unique<Recovered>());
    open();
    EXPECT_TRUE(shown("StorageNotice"));
    EXPECT_EQ(find("StorageNotice").get_component<engine::Text>()->text,
              "Your progress file was damaged; what could be read was kept");
    // The same store is still in place, but its notice was taken by the first menu, so this load
    // shows none.
    open();
    EXPECT_FALSE(shown("StorageNotice"));
}

}  // namespace busline
