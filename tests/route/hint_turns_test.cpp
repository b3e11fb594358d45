// The hints, one banner at a time once the player drives, and the route hint leading on after
// the pickup.

#include "src/route/hint_turns.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

class HintTurnsTest : public GameplayScene {
protected:
    /// The hints shown, by number.
    std::string shown_hints() {
        std::string up;
        for (int i = 0; i < 4; ++i)
            if (shown(("Hint" + std::to_string(i)).c_str())) up += std::to_string(i);
        return up;
    }
};

TEST_F(HintTurnsTest, LevelOnesHintsComeOneAfterAnotherOnceDrivingStarts) {
    play(1);
    // On the briefing the set-up's hints stand as it left them.
    EXPECT_EQ(shown_hints(), "012");
    GameManagerU::instance->OnClickOKk();
    engine.frame();
    EXPECT_EQ(shown_hints(), "0");
    run_for(6.9);
    EXPECT_EQ(shown_hints(), "0");
    run_for(0.2);
    EXPECT_EQ(shown_hints(), "1");
    run_for(4.0);
    EXPECT_EQ(shown_hints(), "2");
    run_for(4.0);
    EXPECT_EQ(shown_hints(), "");
}

TEST_F(HintTurnsTest, TheRouteHintLeadsToTheStationAndAfterThePickupToTheStand) {
    play(3);
    GameManagerU::instance->OnClickOKk();
    engine.frame();
    EXPECT_EQ(shown_hints(), "3");
    EXPECT_EQ(find("Hint3").get_component<engine::Text>()->text, HintTurns::route_text("station"));
    run_for(4.1);
    EXPECT_EQ(shown_hints(), "");
    // The pickup moves the route marker on.
    find("MarkerToStation").set_active(false);
    find("MarkerToStand").set_active(true);
    engine.run_frames(2);
    EXPECT_EQ(shown_hints(), "3");
    EXPECT_EQ(find("Hint3").get_component<engine::Text>()->text, HintTurns::route_text("stand"));
    run_for(4.1);
    EXPECT_EQ(shown_hints(), "");
}

}  // namespace
}  // namespace busline
