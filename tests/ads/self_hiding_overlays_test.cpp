// Loadingads, Loadingscreen and Turnoff: one delayed call on the game clock that hides the
// component's own object, 2.5, 5 and 3 s after each showing. One table, every case for each.

#include <functional>

#include "src/ads/loadingads.hpp"
#include "src/ads/loadingscreen.hpp"
#include "src/ads/turnoff.hpp"
#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

// Runs the same tests over three components that hide their own object after a delay, with one
// table row giving each its name, delay and attaching function. The fixture builds a group with a
// hidden overlay, a sibling and a child inside the overlay, and SetUp attaches the row's component
// before anything is shown. The tests then show the overlay and mostly look one 0.05 s frame
// before the delay ends and again when it ends.
struct SelfHider {
    const char* name;
    double seconds;
    std::function<void(engine::GameObject&)> attach;
};

// Found by GoogleTest through argument-dependent lookup, so a failure names the component instead
// of dumping the struct's bytes.
void PrintTo(const SelfHider& h, std::ostream* os) { *os << h.name; }

const SelfHider self_hiders[] = {
    {"Loadingads", 2.5, [](engine::GameObject& o) { o.add_component<Loadingads>(); }},
    {"Loadingscreen", 5.0, [](engine::GameObject& o) { o.add_component<Loadingscreen>(); }},
    {"Turnoff", 3.0, [](engine::GameObject& o) { o.add_component<Turnoff>(); }},
};

class SelfHidingOverlay : public OverlayScene, public ::testing::WithParamInterface<SelfHider> {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        GetParam().attach(cover);
    }
    double seconds() const { return GetParam().seconds; }

    engine::GameObject& group = object("Group");
    // Switched off inside the initialiser so that it is hidden before SetUp adds the component;
    // the first show is then its first enabling.
    engine::GameObject& cover = [this]() -> engine::GameObject& {
        auto& o = group.add_child("Overlay");
        o.set_active(false);
        return o;
    }();
    engine::GameObject& sibling = group.add_child("Sibling");
    engine::GameObject& inside = cover.add_child("Inside");
};

TEST_P(SelfHidingOverlay, HidesItsOwnObjectOnTheGameClockAndNothingElse) {
    show(cover);
    run_for(seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Overlay-"}));
    EXPECT_TRUE(shown(group) && shown(sibling));
    // The child's own switch stays on: it vanishes only because its parent did.
    EXPECT_TRUE(inside.active_self());
}

TEST_P(SelfHidingOverlay, StretchesWithTheSpeedFactor) {
    engine.clock().set_time_scale(0.5);
    show(cover);
    // At half speed the 2.5 s of Loadingads take 5 real seconds: still up at 4.95, gone at 5.
    run_for(2 * seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_P(SelfHidingOverlay, WaitsWhileTheGameClockIsFrozen) {
    engine.clock().set_time_scale(0.000001);
    show(cover);
    run_for(10.0);
    EXPECT_TRUE(shown(cover));
    engine.clock().set_time_scale(1.0);
    run_for(seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_P(SelfHidingOverlay, ShownAgainMidWaitStartsTheWaitOver) {
    show(cover);
    // With Loadingads: shown at 0, hidden at 2.0, shown again at 2.2, so it must outlast 2.5 and
    // go at 4.7.
    run_for(seconds() - 0.5);
    cover.set_active(false);
    run_for(0.2);
    show(cover);
    run_for(seconds() - 0.05);  // long past the first showing's call
    EXPECT_EQ(changes, std::vector<std::string>{"Overlay+"});
    run_for(0.05);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Overlay-"}));
}

TEST_P(SelfHidingOverlay, ShownTwiceInOneFrameHidesOnce) {
    show(cover);
    cover.set_active(false);
    show(cover);
    run_for(seconds());
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Overlay-"}));
    show(cover);
    run_for(seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
}

TEST_P(SelfHidingOverlay, HiddenByOtherCodeStaysHiddenAndTheNextShowingWaitsInFull) {
    show(cover);
    run_for(1.0);
    cover.set_active(false);
    run_for(seconds());  // the first showing's call finds the object hidden
    EXPECT_FALSE(cover.active_self());
    EXPECT_TRUE(shown(group) && shown(sibling));
    show(cover);
    run_for(seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
}

TEST_P(SelfHidingOverlay, HidingAndShowingTheParentStartsOver) {
    show(cover);
    run_for(1.0);
    // The overlay's own switch stays on here. Loadingads, off at 1.0 and back at 1.5, must go at
    // 4.0 rather than 2.5.
    group.set_active(false);
    run_for(0.5);
    changes.clear();
    group.set_active(true);  // the overlay is enabled again with its parent
    run_for(seconds() - 0.05);
    EXPECT_TRUE(shown(cover));
    run_for(0.05);
    EXPECT_FALSE(shown(cover));
    EXPECT_TRUE(shown(group));
}

INSTANTIATE_TEST_SUITE_P(Overlays, SelfHidingOverlay, ::testing::ValuesIn(self_hiders),
                         [](const ::testing::TestParamInfo<SelfHider>& info) {
                             // Becomes the end of the test's name, so a table name must be unique
                             // and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace busline
