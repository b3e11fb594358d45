// The small level chooser in a small scene: its ten unlock keys, the level it shows, and its
// load and back buttons, which go through the menu controller on the same object.

#include "tests/frontend/menu_fixture.hpp"

namespace busline::menu_test {
namespace {

// Drives the chooser on the menu controller's own object with the separate level list left out.
// The flags are set after the base SetUp and before a test loads the scene, because the builder
// reads them at load time.
class LevelSelectionTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        parts.levels = false;
        parts.chooser = true;
    }
    // Reads one key past the ten, so a write too many would show. An absent key gives "-", which
    // keeps it apart from a stored 0: a store holding just UnlockLevel2 = 1 reads "- 1 - - - - - -
    // - - -".
    std::string unlock_keys() {
        std::string out;
        for (int n = 1; n <= 11; ++n) {
            const std::string key = "UnlockLevel" + std::to_string(n);
            out += (n == 1 ? "" : " ") + (store().has(key) ? std::to_string(store().get(key)) : std::string("-"));
        }
        return out;
    }
    engine::Button& load_button() { return *find("LoadButton").get_component<engine::Button>(); }
    std::string load_picture() { return picture_of(*find("LoadButton").get_component<engine::Image>()); }
};

TEST_F(LevelSelectionTest, FirstRunWritesTenKeysWithOnlyTheFirstLevelOpen) {
    create();
    EXPECT_EQ(unlock_keys(), "1 0 0 0 0 0 0 0 0 0 -");
    EXPECT_EQ(store().get("CurrentLevel"), 1);
}

TEST_F(LevelSelectionTest, TheKeysAreWrittenOnlyWhileTheSecondIsAbsent) {
    // A present second key marks the first run as done, so even UnlockLevel1 stays absent.
    store().set("UnlockLevel2", 1);
    create();
    EXPECT_EQ(unlock_keys(), "- 1 - - - - - - - - -");
}

TEST_F(LevelSelectionTest, ASecondFirstRunPassChangesNothing) {
    create();
    // These values are the opposite of the first-run ones, so a second write would show up as "1 0
    // 0".
    store().set("UnlockLevel1", 0);
    store().set("UnlockLevel3", 1);
    create();
    EXPECT_EQ(unlock_keys(), "0 0 1 0 0 0 0 0 0 0 -");
}

TEST_F(LevelSelectionTest, CreationKeepsAPresentCurrentLevelAndSceneStartWritesOne) {
    store().set("CurrentLevel", 6);
    create();
    EXPECT_EQ(store().get("CurrentLevel"), 6);
    // The first frame runs the scene start, which overwrites the 6 that creation left alone.
    engine.frame();
    EXPECT_EQ(store().get("CurrentLevel"), 1);
}

TEST_F(LevelSelectionTest, AnOpenLevelCanBeLoaded) {
    open();
    // Lock, button and key start opposite to what is expected, so the checks prove that the click
    // itself changed them.
    find("Lock").set_active(true);
    load_button().interactable = false;
    store().set("CurrentLevel", 4);
    chooser().onClickLevel(1);
    EXPECT_FALSE(shown("Lock"));
    EXPECT_TRUE(load_button().interactable);
    EXPECT_EQ(store().get("CurrentLevel"), 1);
    EXPECT_EQ(load_picture(), "picture1");
    EXPECT_EQ(find("Name").get_component<engine::Text>()->text, "Level 1");
}

TEST_F(LevelSelectionTest, ALockedLevelShowsTheLockAndCannotBeLoaded) {
    open();
    chooser().onClickLevel(2);
    EXPECT_TRUE(shown("Lock"));
    EXPECT_FALSE(load_button().interactable);
    EXPECT_EQ(store().get("CurrentLevel"), 1);
    EXPECT_EQ(load_picture(), "picture2");
    EXPECT_EQ(find("Name").get_component<engine::Text>()->text, "Level 2");

    // Level 20 lies past the ten first-run keys and still gets its own picture and name, but stays
    // locked.
    chooser().onClickLevel(20);
    EXPECT_TRUE(shown("Lock"));
    EXPECT_EQ(load_picture(), "picture20");
    EXPECT_EQ(find("Name").get_component<engine::Text>()->text, "Level 20");
}

TEST_F(LevelSelectionTest, ALevelOpenedInTheStoreIsOpenHereToo) {
    // With the second key present, even as 0, the first-run pass is skipped and leaves key 5 as
    // set here.
    store().set("UnlockLevel2", 0);
    store().set("UnlockLevel5", 1);
    open();
    chooser().onClickLevel(5);
    EXPECT_FALSE(shown("Lock"));
    EXPECT_TRUE(load_button().interactable);
    EXPECT_EQ(store().get("CurrentLevel"), 5);
}

TEST_F(LevelSelectionTest, LoadAndBackGoThroughTheMenuController) {
    open();
    menu().ShowLevelSelection();
    chooser().onClickBack();
    EXPECT_EQ(panels(), "MenuPanel");
    chooser().OnClickNext();
    EXPECT_EQ(panels(), "none");
    EXPECT_TRUE(shown("mainloading"));
    // Covers the hand-over's delay of 4 game seconds plus the frames of the load.
    run_for(4.5);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
}

}  // namespace
}  // namespace busline::menu_test
