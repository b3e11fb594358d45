// The driving screen's engine and gear buttons, which belong to the vehicle as its pedals do:
// the engine stops and starts (the starter, then idle; no pull while it is off), the gear goes
// between forward and reverse, and each shows what the bus is doing. Reverse going in is the
// reverse the game records ("gearValue" = 1); nothing writes "gearValue" = 0.

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_source.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/dashboard.hpp"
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
    EXPECT_EQ(picture("EngineButton"), "engine_starting");
    engine.frame();
    EXPECT_TRUE(playing("Starter"));
    EXPECT_EQ(bus().sound_loops_playing(), 0);  // cranking, not yet running
    run_for(1.5);
    EXPECT_FALSE(playing("Starter"));
    EXPECT_EQ(picture("EngineButton"), "engine_on");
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
        EXPECT_EQ(playing("ReverseBeep"), c.backwards);
        EXPECT_EQ(engine.store().has("gearValue"), c.clicks > 0);  // reverse went in
    }
}

TEST_F(EngineAndGear, ReverseGoingInWritesTheGearValueAndForwardWritesNothing) {
    struct Case {
        const char* how;
        std::function<void()> act;
        bool written;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the gear button", [this] { click("GearButton"); }, true},
        {"the down key at a stand",
         [this] {
             engine.input().press(engine::Key::down);
             engine.frame();
             engine.input().release(engine::Key::down);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine.store().set("gearValue", 0);
        play(3).OnClickOKk();
        engine.frame();
        c.act();
        engine.frame();
        EXPECT_EQ(engine.store().get("gearValue"), c.written ? 1 : 0);
        EXPECT_EQ(picture("GearButton"), c.written ? "gear_reverse" : "gear_forward");
        if (!c.written) continue;
        click("GearButton");  // forward again
        EXPECT_EQ(picture("GearButton"), "gear_forward");
        EXPECT_EQ(engine.store().get("gearValue"), 1);
    }
}

TEST_F(EngineAndGear, TheAcceleratorWithTheEngineStoppedAsksForItToBeStarted) {
    play(3).OnClickOKk();
    engine.frame();
    auto& hint = find("EngineOffHint");
    auto& engine_button = *find("EngineButton").get_component<engine::Button>();
    EXPECT_FALSE(hint.active_self());
    click("EngineButton");
    engine.frame();
    EXPECT_FALSE(hint.active_self());  // stopping it is no fault

    engine.input().press(engine::Key::up);
    run_for(1.0);
    EXPECT_TRUE(hint.active_in_scene());
    EXPECT_EQ(engine_button.look, engine::Button::Look::accent);
    engine.input().release(engine::Key::up);
    run_for(Dashboard::engine_hint_seconds - 0.5);
    EXPECT_TRUE(hint.active_self());  // still up a moment after
    run_for(1.0);
    EXPECT_FALSE(hint.active_self());
    EXPECT_EQ(engine_button.look, engine::Button::Look::plain);

    // A tap on Go too quick for a frame to see it held asks too.
    click("AcceleratorButton");
    EXPECT_TRUE(hint.active_self());
    // The pause takes it away with the driving screen; it does not come back on resuming.
    GameManagerU::instance->OnClickPause();
    EXPECT_FALSE(hint.active_self());
    GameManagerU::instance->OnClickResume();
    run_for(0.5);
    EXPECT_FALSE(hint.active_self());

    // Started, the hint goes at once.
    engine.input().press(engine::Key::up);
    run_for(0.5);
    click("EngineButton");
    engine.frame();
    EXPECT_FALSE(hint.active_self());
    engine.input().release(engine::Key::up);
}

}  // namespace
}  // namespace busline
