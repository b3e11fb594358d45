// The level-selection controller in a small scene: its first-run keys, the opening of the earned
// level buttons, the highlight and title of the chosen level, and the current level it keeps.

#include "engine/core/log.hpp"
#include "tests/frontend/menu_fixture.hpp"

namespace busline::menu_test {
namespace {

// Drives the level-selection controller through small scenes and reads the result from saved keys,
// button states and highlights. The key "levels" holds the highest completed level and decides how
// many buttons open, while "CurrentLevel" follows the level being played. Changes to the scene's
// parts and saved keys come before create() or open(). Tests that must add something between
// creation and the scene's start use create() and run the first frame themselves.
class LevelSelectionDemoTest : public MenuFixture {
protected:
    // A button is open when it can be clicked and its second child, the marker, is switched on. If
    // the two disagree the test fails, and the button counts as closed.
    bool open_button(int k) {
        GameObject& b = find("LevelButton" + std::to_string(k));
        const bool clickable = b.get_component<engine::Button>()->interactable;
        const bool marker = b.child(1).active_self();
        EXPECT_EQ(clickable, marker) << "button " << k << " is half open";
        return clickable && marker;
    }
    // Counts the unbroken run from button 1, then requires all buttons after it to be closed. With
    // 1, 2 and 4 open it returns 2 and reports button 4, so a gap cannot pass as a correct count.
    int open_buttons() {
        int open = 0;
        for (int k = 1; k <= parts.level_buttons; ++k) {
            if (!open_button(k)) break;
            ++open;
        }
        for (int k = open + 1; k <= parts.level_buttons; ++k) EXPECT_FALSE(open_button(k)) << "button " << k;
        return open;
    }
    /// The shown highlights, as level numbers.
    std::string highlights() {
        // Joins the lit numbers with spaces in rising order, such as "1 3 10", so one comparison
        // checks all twenty highlights, those that should be off included.
        std::string out;
        for (int k = 1; k <= 20; ++k)
            if (find("Selector" + std::to_string(k)).active_self()) out += (out.empty() ? "" : " ") + std::to_string(k);
        return out.empty() ? "none" : out;
    }
};

TEST_F(LevelSelectionDemoTest, CreationPublishesAndWritesTheFirstRunKeysOnce) {
    create();
    EXPECT_EQ(LevelSelectionDemo::instance.get(), find("LevelSelection").get_component<LevelSelectionDemo>());
    EXPECT_EQ(store().get("CurrentLevel"), 1);
    // has() shows that the 0 was really written, whatever get() answers for a missing key.
    EXPECT_TRUE(store().has("levels"));
    EXPECT_EQ(store().get("levels"), 0);

    store().set("CurrentLevel", 9);
    store().set("levels", 4);
    create();
    EXPECT_EQ(store().get("CurrentLevel"), 9) << "present keys are kept at creation";
    EXPECT_EQ(store().get("levels"), 4);
}

TEST_F(LevelSelectionDemoTest, SceneStartResetsTheCurrentLevelAndStopsTheNextButtonsAnimation) {
    open();
    // Both the field and the saved key are made stale, because the scene's start has to reset the
    // two of them. Creation alone keeps a saved "CurrentLevel", as the test above shows.
    levels().currentLevel = 7;
    store().set("CurrentLevel", 7);
    open();
    EXPECT_EQ(levels().currentLevel, 1);
    EXPECT_EQ(store().get("CurrentLevel"), 1);
    EXPECT_FALSE(find("NextBtn").get_component<AnimationPlayer>()->enabled());
    EXPECT_TRUE(find("NextBtn").get_component<engine::Button>()->interactable);
}

TEST_F(LevelSelectionDemoTest, OpensTheLevelsUpToOneAfterTheHighestCompleted) {
    struct Case {
        int levels;
        int open;
    };
    // The number open is "levels" plus one, held between 0 and 20: 5 opens 6, 19 and 25 both open
    // 20, and -1 opens none. The falling values at the end also show that buttons do not stay open
    // from one scene to the next.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{5, 6}, Case{6, 7}, Case{18, 19}, Case{19, 20}, Case{20, 20},
                          Case{25, 20}, Case{-1, 0}}) {
        SCOPED_TRACE("levels " + std::to_string(c.levels));
        store().set("levels", c.levels);
        open();
        EXPECT_EQ(open_buttons(), c.open);
    }
}

TEST_F(LevelSelectionDemoTest, FreshInstallOpensOnlyTheFirstLevel) {
    open();
    EXPECT_EQ(store().get("levels"), 0);
    EXPECT_EQ(open_buttons(), 1);
    EXPECT_EQ(levels().currentLevel, 1);
}

TEST_F(LevelSelectionDemoTest, TheOpeningStopsAtTheLastButtonOfTheList) {
    // Ten completed levels would open eleven buttons, but the list has three. The opening must end
    // with the list, and the empty log shows that it does so without a complaint.
    parts.level_buttons = 3;
    store().set("levels", 10);
    engine::LogCapture log;
    open();
    EXPECT_EQ(open_buttons(), 3);
    EXPECT_TRUE(log.lines().empty());
}

/// Raises "levels" when its marker is shown, as anything reacting to an opened level could.
class RaiseLevels : public engine::Component {
public:
    explicit RaiseLevels(int to) : to_(to) {}
    // Runs at the moment the controller switches the marker on, so the key changes in the middle
    // of its opening loop.
    void on_enable() override { engine().store().set("levels", to_); }

private:
    int to_;
};

TEST_F(LevelSelectionDemoTest, TheOpeningReadsLevelsAgainBeforeEachStep) {
    store().set("levels", 0);
    // create() stops short of the scene's start, which leaves room to attach the component before
    // the frame that opens the buttons. Opening button 1 then raises "levels" from 0 to 3, and the
    // same loop goes on to button 4.
    create();
    find("LevelButton1").child(1).add_component<RaiseLevels>(3);
    engine.frame();
    EXPECT_EQ(open_buttons(), 4);

    // And the other way: the loop ends as soon as the value drops below the next index.
    store().set("levels", 5);
    // Starting at 5, six buttons would open. Button 2's marker lowers the value to 1, which allows
    // two, so the loop ends there and leaves 3 to 6 closed.
    create();
    find("LevelButton2").child(1).add_component<RaiseLevels>(1);
    engine.frame();
    EXPECT_EQ(open_buttons(), 2);
}

TEST_F(LevelSelectionDemoTest, ChoosingALevelMakesItCurrentAndHighlightsOnlyIt) {
    open();
    // Level 7 comes before level 1 on purpose: the title must still be hidden here, and once level
    // 1 has shown it, later choices leave it on.
    levels().levelSelection(7);
    EXPECT_EQ(levels().currentLevel, 7);
    EXPECT_EQ(highlights(), "7");
    EXPECT_FALSE(shown("Title")) << "levels 3 to 20 leave the title alone";

    levels().levelSelection(20);
    EXPECT_EQ(highlights(), "20");
    levels().levelSelection(1);
    EXPECT_EQ(highlights(), "1");
    EXPECT_TRUE(shown("Title"));
    levels().levelSelection(3);
    EXPECT_EQ(highlights(), "3");
    EXPECT_TRUE(shown("Title")) << "nothing hides the title once shown";
}

TEST_F(LevelSelectionDemoTest, LevelTwoShowsTheTitleToo) {
    open();
    levels().levelSelection(2);
    EXPECT_TRUE(shown("Title"));
    EXPECT_EQ(highlights(), "2");
}

TEST_F(LevelSelectionDemoTest, ANumberOutsideTheLevelsIsKeptButHighlightsNothingNew) {
    open();
    // Lights a known highlight first, so the numbers outside 1 to 20 can be seen to leave it as it
    // was while currentLevel still takes them.
    levels().levelSelection(4);
    for (int level : {0, 21, -3}) {
        levels().levelSelection(level);
        EXPECT_EQ(levels().currentLevel, level);
        EXPECT_EQ(highlights(), "4");
        EXPECT_FALSE(shown("Title"));
    }
}

TEST_F(LevelSelectionDemoTest, SelectorActiveMirrorsItsTwentyFlags) {
    open();
    // The flags go by position, the first for level 1 and the last for level 20; here 1, 3, 10, 19
    // and 20 are on. The second call passes all false and must put those five out again.
    levels().SelectorActive(true, false, true, false, false, false, false, false, false, true, false, false, false,
                            false, false, false, false, false, true, true);
    EXPECT_EQ(highlights(), "1 3 10 19 20");
    levels().SelectorActive(false, false, false, false, false, false, false, false, false, false, false, false,
                            false, false, false, false, false, false, false, false);
    EXPECT_EQ(highlights(), "none");
}

TEST_F(LevelSelectionDemoTest, NextTurnsTheViewToTheGarageAndBackDoesNothing) {
    open();
    levels().onClickBack();
    // After Back the main camera is still on and the garage camera off. This is also the starting
    // point for Next, which swaps the two cameras and leaves the level panel open.
    EXPECT_EQ(others(), "DummyLoading=0 MainCam=1 StoreCam=0 StoreElements=0 mainloading=0");
    menu().ShowLevelSelection();
    levels().OnClickNext();
    EXPECT_EQ(others(), "DummyLoading=0 MainCam=0 StoreCam=1 StoreElements=0 mainloading=0");
    EXPECT_EQ(panels(), "LevelSelectionPanel");
}

TEST_F(LevelSelectionDemoTest, NextWithoutAMenuControllerDoesNothing) {
    // Must be set before open(), which builds the scene without a menu controller; the assertion
    // below makes sure that none is left over.
    parts.menu = false;
    open();
    ASSERT_EQ(MenuManager::instance.get(), nullptr);
    const int scene = engine.scenes().active_index();
    const int level = levels().currentLevel;
    levels().OnClickNext();
    engine.frame();
    // No garage to turn to: the level chosen and the scene stay as they were.
    EXPECT_EQ(levels().currentLevel, level);
    EXPECT_EQ(engine.scenes().active_index(), scene);
    EXPECT_TRUE(levels().game_object().active_in_scene());
}

TEST_F(LevelSelectionDemoTest, TheCurrentLevelOutlivesItsSceneUntilTheNextMenu) {
    open();
    levels().levelSelection(12);
    engine.scenes().load_now("GamePlay");
    engine.frame();
    // The controller's instance must still be there after its scene has been replaced, so the game
    // scene can ask for the chosen level. Opening the menu again starts over at level 1.
    ASSERT_TRUE(LevelSelectionDemo::instance);
    EXPECT_EQ(current_level(), 12);
    open();
    EXPECT_EQ(current_level(), 1);
}

}  // namespace
}  // namespace busline::menu_test
