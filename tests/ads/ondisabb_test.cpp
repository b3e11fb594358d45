// Ondisabb: every showing of its object shows P, and nothing else.

#include "src/ads/ondisabb.hpp"

#include "tests/ads/overlay_fixture.hpp"

namespace busline {
namespace {

class OndisabbTest : public OverlayScene {
protected:
    Ondisabb& showing = overlay<Ondisabb>();
    engine::GameObject& group = showing.game_object();
    engine::GameObject& target = object("Target", false);
};

TEST_F(OndisabbTest, EachShowingShowsPAndOnlyThen) {
    showing.P = target;
    show(group);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Target+"}));
    target.set_active(false);  // other code hides it while the group stays up
    run_for(10.0);
    EXPECT_FALSE(shown(target));

    group.set_active(false);
    show(group);
    EXPECT_EQ(changes, (std::vector<std::string>{"Overlay+", "Target+"}));
    group.set_active(false);
    EXPECT_TRUE(target.active_self());  // hiding the group leaves P alone
}

}  // namespace
}  // namespace busline
