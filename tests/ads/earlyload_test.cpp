// Earlyload: pop-ups hidden at once, advert icons at 2.5 s, the overlay gone at 7 s, all in real
// time, and every showing starting over.

#include "src/ads/earlyload.hpp"

#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

class EarlyloadTest : public OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        early.popups = {popup1, popup2};
        early.adicons = {icon1, icon2};
    }

    Earlyload& early = overlay<Earlyload>();
    engine::GameObject& cover = early.game_object();
    engine::GameObject& popup1 = object("Popup1");
    engine::GameObject& popup2 = object("Popup2");
    engine::GameObject& icon1 = object("Icon1", false);
    engine::GameObject& icon2 = object("Icon2", false);
};

TEST_F(EarlyloadTest, PopupsAtOnceIconsAtTwoAndAHalfSecondsGoneAtSeven) {
    show(cover);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup1-", "Popup2-"}));
    run_for(2.45);
    EXPECT_FALSE(shown(icon1));
    changes.clear();
    run_for(0.05);
    EXPECT_EQ(changes, (std::vector<std::string>{"Icon1+", "Icon2+"}));
    run_for(4.45);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
    // Only the overlay itself goes; what it showed and hid stays so.
    EXPECT_TRUE(shown(icon1) && shown(icon2));
    EXPECT_FALSE(shown(popup1) || shown(popup2));
}

TEST_F(EarlyloadTest, RealTimeRunsOnWhileTheGameClockIsFrozen) {
    engine.clock().set_time_scale(0.000001);
    show(cover);
    run_for(2.45);
    EXPECT_FALSE(shown(icon1));
    run_for(0.05);
    EXPECT_TRUE(shown(icon1) && shown(icon2));
    run_for(4.45);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
    EXPECT_LT(engine.clock().time(), 0.051);  // the one frame at speed 1 before the freeze
}

TEST_F(EarlyloadTest, HiddenBeforeTheIconsShowsNoneEitherSideOfTheFirstSecond) {
    for (double hidden_at : {0.5, 1.5}) {
        SCOPED_TRACE(hidden_at);
        show(cover);
        run_for(hidden_at);
        cover.set_active(false);
        run_for(8.0);
        EXPECT_FALSE(shown(icon1) || shown(icon2));
        EXPECT_FALSE(shown(cover));
    }
}

TEST_F(EarlyloadTest, ShownAgainMidWaitHidesThePopupsAgainAndStartsBothTimingsOver) {
    show(cover);
    run_for(2.0);
    cover.set_active(false);
    popup1.set_active(true);  // other code brings a pop-up back
    show(cover);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup1-"}));
    run_for(2.45);  // past the first showing's 2.5 s
    EXPECT_FALSE(shown(icon1));
    run_for(0.05);
    EXPECT_TRUE(shown(icon1));
    run_for(2.5);  // past the first showing's 7 s
    EXPECT_TRUE(shown(cover));
    run_for(1.95);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_F(EarlyloadTest, SwitchingTheComponentOffAndOnAlsoStartsOver) {
    show(cover);
    run_for(0.5);
    early.set_enabled(false);
    run_for(0.1);
    early.set_enabled(true);
    run_for(2.45);  // 3.05 s after the first enable
    EXPECT_FALSE(shown(icon1));
    run_for(0.05);
    EXPECT_TRUE(shown(icon1));
    run_for(4.45);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_F(EarlyloadTest, EmptyListsSkipTheirStepsAndKeepTheTimings) {
    early.popups.clear();
    early.adicons.clear();
    show(cover);
    EXPECT_EQ(changes, std::vector<std::string>{"Overlay+"});
    run_for(6.95);
    EXPECT_EQ(changes, std::vector<std::string>{"Overlay+"});
    run_for(0.05);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Overlay-"}));
}

}  // namespace
}  // namespace busline
