// onsssss: 5 s of game clock after each showing, m shown, then m2 and mm hidden.

#include "src/ads/onsssss.hpp"

#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

class OnsssssTest : public OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        swap.m = icons;
        swap.mm = text;
        swap.m2 = spinner;
    }
    // Lists the visible objects in a fixed order. The first two names carry a trailing space, so
    // icons alone reads "icons " and comparisons must include that space.
    std::string state() const {
        return std::string(shown(icons) ? "icons " : "") + (shown(text) ? "text " : "") +
               (shown(spinner) ? "spinner" : "");
    }

    onsssss& swap = overlay<onsssss>();
    engine::GameObject& panel = swap.game_object();
    engine::GameObject& icons = object("Icons", false);
    engine::GameObject& text = object("Text");
    engine::GameObject& spinner = object("Spinner");
};

TEST_F(OnsssssTest, FiveSecondsAfterShowingMThenM2ThenMm) {
    show(panel);
    run_for(4.95);
    EXPECT_EQ(state(), "text spinner");
    run_for(0.05);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Icons+", "Spinner-", "Text-"}));
    EXPECT_TRUE(shown(panel));
}

TEST_F(OnsssssTest, WaitsWhileTheGameClockIsFrozen) {
    engine.clock().set_time_scale(0.000001);
    show(panel);
    // Ten real seconds at this scale move the game clock by only 0.00001 s, so practically the
    // whole 5 s wait is still ahead once the speed returns to 1.
    run_for(10.0);
    EXPECT_EQ(state(), "text spinner");
    engine.clock().set_time_scale(1.0);
    run_for(4.95);
    EXPECT_EQ(state(), "text spinner");
    run_for(0.05);
    EXPECT_EQ(state(), "icons ");
}

TEST_F(OnsssssTest, ShownAgainMidWaitStartsTheFiveSecondsOver) {
    show(panel);
    run_for(3.0);
    panel.set_active(false);
    show(panel);
    // Shown again at 3 s, the swap is due at 8 s; this runs to 7.95 s, past the first showing's 5
    // s, which must no longer count.
    run_for(4.95);
    EXPECT_EQ(state(), "text spinner");
    run_for(0.05);
    EXPECT_EQ(state(), "icons ");
}

TEST_F(OnsssssTest, HiddenWithoutShowingAgainTheCallStillSwaps) {
    show(panel);
    run_for(1.0);
    // Hiding does not cancel the pending call: 1 s before and 4 s after make up the 5 s. Only a
    // new showing restarts the wait.
    panel.set_active(false);
    run_for(4.0);
    EXPECT_EQ(state(), "icons ");
    EXPECT_FALSE(panel.active_self());
}

}  // namespace
}  // namespace busline
