// Newearlyloading: pop-ups hidden at once, the overlay gone 7 s of real time after each showing.

#include "src/ads/newearlyloading.hpp"

#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

class NewearlyloadingTest : public OverlayScene {
protected:
    // The objects are member initialisers, so they exist before this runs and before the base
    // SetUp installs the observer; their creation and first hiding never appear in changes.
    void SetUp() override {
        OverlayScene::SetUp();
        loading.popups = {popup1, popup2};
    }

    Newearlyloading& loading = overlay<Newearlyloading>();
    engine::GameObject& cover = loading.game_object();
    engine::GameObject& popup1 = object("Popup1");
    engine::GameObject& popup2 = object("Popup2");
};

TEST_F(NewearlyloadingTest, PopupsAtOnceAndGoneAfterSevenRealSecondsWithTheClockFrozen) {
    engine.clock().set_time_scale(0.000001);
    show(cover);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup1-", "Popup2-"}));
    // At 0.05 s a frame this is 139 frames; the single frame below is the 140th and completes the
    // 7 s.
    run_for(6.95);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup1-", "Popup2-", "Overlay-"}));
}

TEST_F(NewearlyloadingTest, ShownAgainMidWaitHidesThePopupsAgainAndWaitsSevenSecondsFromThen) {
    show(cover);
    run_for(5.0);
    cover.set_active(false);
    popup2.set_active(true);
    run_for(1.0);
    show(cover);
    // Popup1 has stayed hidden since the first showing, so hiding it again changes nothing and
    // only Popup2, brought back above, is recorded.
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup2-"}));
    run_for(6.95);  // well past the first showing's 7 s
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_F(NewearlyloadingTest, SwitchingTheComponentOffAndOnAlsoStartsOver) {
    show(cover);
    run_for(3.0);
    loading.set_enabled(false);
    run_for(1.0);
    loading.set_enabled(true);
    // Off at 3 s and on again at 4 s, so the deadline moves from 7 s to 11 s; this stops at 10.95
    // s.
    run_for(6.95);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_F(NewearlyloadingTest, NoPopupsStillClearsItself) {
    loading.popups.clear();
    show(cover);
    run_for(7.0);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Overlay-"}));
}

}  // namespace
}  // namespace busline
