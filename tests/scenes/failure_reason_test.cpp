// The failed panel says why, in the real gameplay scene of level 3 (water, a crossing and a
// no-go zone beside its motorway): the cause whose failure came first wins, whatever the bus
// meets after it, and an empty tank with no other cause is the fuel running out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

constexpr const char* water = "The bus drove into the water.";
constexpr const char* crossing = "The bus hit a pedestrian at the crossing.";
constexpr const char* no_go = "The bus drove into a no-go zone.";
constexpr const char* no_fuel = "The bus ran out of fuel.";

class FailureReason : public GameplayScene {
protected:
    /// One thing that happens to the bus: it runs into the volume `into`, or (with none) its
    /// tank runs dry; `after` frames (35 a second) after the one before. A failed level stands
    /// the game clock almost still, so what comes after it comes in frames, not game seconds.
    struct Event {
        const char* into;
        int after;
    };

    /// Plays level 3 under way, lets the events happen, and returns what the failed panel says
    /// once it shows (at most 5 s after the last event).
    std::string failed_after(const std::vector<Event>& events) {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        engine.frame();
        auto* bus = gm.playerNew->get_component<engine::Collider>();
        for (const Event& e : events) {
            engine.run_frames(e.after);
            if (e.into)
                engine::deliver_contact(engine::ContactPhase::enter, *bus, *find(e.into).get_component<engine::Collider>());
            else
                gm.fuelImage->set_fill_amount(0.0f);
        }
        for (int frames = 0; frames < 35 * 5 && !shown("LevelFailedPanel"); ++frames) engine.frame();
        EXPECT_TRUE(shown("LevelFailedPanel"));
        engine.frame();  // the reason of a cause noted with the panel up is written in the next frame
        return find("FailedReason").get_component<engine::Text>()->text;
    }
};

TEST_F(FailureReason, EachCauseIsNamed) {
    struct Case {
        std::vector<Event> events;
        const char* reason;
    };
    const Case cases[] = {
        {{{"Water", 0}}, water},
        {{{"Crossing", 0}}, crossing},
        {{{"FailZone", 0}}, no_go},
        {{{nullptr, 0}}, no_fuel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(failed_after(c.events), c.reason);
    }
}

TEST_F(FailureReason, TheFirstFailureWins) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        const char* reason;
    };
    const Case cases[] = {
        // A pedestrian at a crossing fails the level 3 s later: water within them comes first.
        {"water a second after the crossing", {{"Crossing", 0}, {"Water", 35}}, water},
        {"water after the crossing has failed the level", {{"Crossing", 0}, {"Water", 123}}, crossing},
        {"the crossing after the water", {{"Water", 0}, {"Crossing", 7}}, water},
        {"water and a no-go zone in one frame", {{"Water", 0}, {"FailZone", 0}}, water},
        {"a no-go zone, then water", {{"FailZone", 0}, {"Water", 17}}, no_go},
        {"the tank runs dry in the water", {{"Water", 0}, {nullptr, 7}}, water},
        {"the tank runs dry, then water", {{nullptr, 0}, {"Water", 17}}, no_fuel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failed_after(c.events), c.reason);
    }
}

}  // namespace
}  // namespace busline
