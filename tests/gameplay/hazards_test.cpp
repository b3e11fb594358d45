// Driven off the road by hand, pedals and steering wheel only: into the water beside level 3's
// motorway, and over its failure edge. Either fails the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "src/platform/physics_bus.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

/// Notes the tag of every volume the bus comes into.
struct Witness : engine::Component {
    std::vector<std::string> tags;
    void on_trigger_enter(engine::Collider& other) override { tags.push_back(other.game_object().tag()); }
};

class Hazards : public GameplayScene {
protected:
    /// Drives up the lane to 30 m short of `target`, then steers into it, at about 40 km/h,
    /// until the failed panel shows or three minutes pass.
    Witness& drive_into(const char* target) {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        // The steering wheel, chosen from the mode menu as a player does.
        gm.ButtonsControl("control");
        gm.ButtonsControl("steer");
        auto& bus = *gm.playerNew->get_component<PhysicsBus>();
        auto& witness = bus.game_object().add_component<Witness>();
        const glm::vec3 goal = find(target).transform().position();
        // Level 3's motorway runs straight up +Z from where the bus starts.
        const glm::vec3 turn_off{bus.transform().position().x, 0.0f, goal.z - 30.0f};
        for (int frames = 0; frames < 35 * 180 && !shown("LevelFailedPanel"); ++frames) {
            const glm::vec3 here = bus.transform().position();
            const glm::vec3 to = (here.z < turn_off.z ? turn_off : goal) - here;
            const glm::vec3 ahead = bus.transform().forward();
            // Positive: the goal lies to the right (+X of the bus).
            const float off = std::atan2(ahead.z * to.x - ahead.x * to.z, ahead.x * to.x + ahead.z * to.z);
            bus.input().wheel = std::clamp(off * 2.0f, -1.0f, 1.0f);
            bus.input().throttle = bus.speed_kmh() < 40.0f ? 0.6f : 0.0f;
            engine.frame();
        }
        return witness;
    }
};

TEST_F(Hazards, WaterAndAFailureEdgeFailTheLevel) {
    struct Case {
        const char* object;
        const char* tag;
    };
    for (const Case c : {Case{"Water", "water"}, Case{"FailZone", "failedddd"}}) {
        SCOPED_TRACE(c.object);
        const Witness& witness = drive_into(c.object);
        EXPECT_TRUE(shown("LevelFailedPanel"));
        EXPECT_FALSE(shown("LevelCompletePanel"));
        // It was this hazard, and no other, that ended the drive.
        std::vector<std::string> hazards;
        for (const std::string& tag : witness.tags)
            if (tag == "water" || tag == "failedddd" || tag == "people1" || tag == "people") hazards.push_back(tag);
        EXPECT_EQ(hazards, std::vector<std::string>{c.tag});
        scenes::reset_program_state();
    }
}

}  // namespace
}  // namespace busline
