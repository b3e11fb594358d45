// Popupsown: every showing of its object hides the pop-ups, in list order, and nothing else.

#include "src/ads/popupsown.hpp"

#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

// Gives the component a group object and three pop-ups, the second hidden from the start, and
// reads the order of switches from the recorded changes, in which + is a showing and - a hiding.
class PopupsownTest : public OverlayScene {
protected:
    Popupsown& sweep = overlay<Popupsown>();
    engine::GameObject& group = sweep.game_object();
    engine::GameObject& popup1 = object("Popup1");
    engine::GameObject& popup2 = object("Popup2", false);
    engine::GameObject& popup3 = object("Popup3");
};

TEST_F(PopupsownTest, EachShowingHidesThePopupsInOrderAndNothingLater) {
    sweep.popups = {popup3, popup2, popup1};
    show(group);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup3-", "Popup1-"}));
    popup1.set_active(true);
    run_for(10.0);
    EXPECT_TRUE(shown(popup1));
    EXPECT_TRUE(shown(group));

    // Popup3 is still hidden from the first round, so only Popup2 and the reshown Popup1 are
    // switched off and recorded.
    group.set_active(false);
    popup2.set_active(true);
    show(group);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Popup2-", "Popup1-"}));
}

TEST_F(PopupsownTest, AnEmptyListHidesNothing) {
    show(group);
    run_for(1.0);
    EXPECT_EQ(changes, std::vector<std::string>{"Overlay+"});
}

}  // namespace
}  // namespace busline
