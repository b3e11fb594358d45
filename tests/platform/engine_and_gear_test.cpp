// The driving screen's engine and gear buttons, which belong to the vehicle as its pedals do:
// the engine stops and starts (the starter, then idle; no pull while it is off), the gear goes
// between forward and reverse, and each shows its picture. The reverse control keeps its own
// rule and nothing writes "gearValue" = 0.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/picture_image.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

class EngineAndGear : public GameplayScene {
protected:
    PhysicsBus& bus() { return *dynamic_cast<PhysicsBus*>(player_vehicle(engine)); }
    void click(const char* name) { ASSERT_TRUE(find(name).get_component<engine::Button>()->click()) << name; }
    std::string picture(const char* name) { return picture_of(*find(name).get_component<engine::Image>()); }
    bool playing(const char* sound) {
        engine::GameObject* child = engine.find_with_tag("Player")->find_child(sound);
        return child && child->get_component<engine::AudioSource>()->is_playing();
    }
    /// Forward speed along the bus's heading: negative backwards.
    float forward_kmh() { return engine.find_with_tag("Player")->get_component<engine::WheeledVehicle>()->forward_speed_kmh(); }
};

TEST_F(EngineAndGear, TheEngineStopsWithoutPullAndStartsWithTheStarter) {
    play(3).OnClickOKk();
    engine.frame();
    EXPECT_TRUE(bus().engine_running());
    EXPECT_EQ(picture("EngineButton"), "engine_on");

    click("EngineButton");
    EXPECT_FALSE(bus().engine_running());
    EXPECT_EQ(picture("EngineButton"), "engine_off");
    bus().input().throttle = 1.0f;
    run_for(2.0);
    EXPECT_LT(bus().speed_kmh(), 1.0f);  // no pull
    EXPECT_EQ(bus().sound_loops_playing(), 0);

    click("EngineButton");
    EXPECT_EQ(picture("EngineButton"), "engine_on");
    engine.frame();
    EXPECT_TRUE(playing("Starter"));
    EXPECT_EQ(bus().sound_loops_playing(), 0);  // cranking, not yet running
    run_for(1.5);
    EXPECT_FALSE(playing("Starter"));
    EXPECT_EQ(bus().sound_loops_playing(), 1);
    EXPECT_GT(bus().speed_kmh(), 5.0f);
}

TEST_F(EngineAndGear, EveryScenesStartsWithTheEngineRunningInForward) {
    play(3).OnClickOKk();
    click("EngineButton");
    click("GearButton");
    play(3).OnClickOKk();
    engine.frame();
    EXPECT_TRUE(bus().engine_running());
    EXPECT_EQ(picture("EngineButton"), "engine_on");
    EXPECT_EQ(picture("GearButton"), "gear_forward");
    EXPECT_FALSE(bus().input().reverse);
}

TEST_F(EngineAndGear, TheGearButtonDrivesBackwardsAndForwardsAgain) {
    struct Case {
        int clicks;
        const char* picture;
        bool backwards;
    };
    const Case cases[] = {{0, "gear_forward", false}, {1, "gear_reverse", true}, {2, "gear_forward", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks << " clicks");
        play(3).OnClickOKk();
        engine.frame();
        for (int i = 0; i < c.clicks; ++i) click("GearButton");
        EXPECT_EQ(picture("GearButton"), c.picture);
        bus().input().throttle = 1.0f;
        run_for(2.0);
        EXPECT_EQ(forward_kmh() < -1.0f, c.backwards);
        EXPECT_EQ(forward_kmh() > 1.0f, !c.backwards);
        EXPECT_FALSE(engine.store().has("gearValue"));  // the gear button writes nothing
    }
}

TEST_F(EngineAndGear, TheReverseControlKeepsItsRule) {
    play(3).OnClickOKk();
    click("ReverseButton");
    EXPECT_EQ(engine.store().get("gearValue"), 1);
    click("GearButton");
    click("GearButton");
    click("ReverseButton");
    EXPECT_EQ(engine.store().get("gearValue"), 1);
}

}  // namespace
}  // namespace busline
