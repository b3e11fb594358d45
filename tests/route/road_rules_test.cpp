// The road-rule zones on the bus, through the real gameplay scene and its sample road.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/haptics.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/route/level_faild.hpp"
#include "src/route/on_event.hpp"
#include "src/route/passenger_trigger.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

using engine::ContactPhase;

// Starts a level in the gameplay scene, brings the bus into contact with one zone and checks the
// money, gauges, notices and panels that follow. drive() has to come first, since bus() and the
// zones work on the objects it sets up. touch() hands over a contact directly, for reactions to a
// single event, while tests of filling rates put the bus inside the volume and let the steps find
// it. Much state is static and outlives a level, so tests that play more than once reset it in
// between. The relay test at the end needs only a bare engine.
class RoadRules : public GameplayScene {
protected:
    /// Level 3 on bus 0, driving, at `kmh`.
    GameManagerU& drive(float kmh, int level = 3) {
        GameManagerU& gm = play(level);
        gm.OnClickOKk();
        // The hold sets the speed the camera will judge, with no run-up needed; 0 keeps the bus
        // standing in a zone.
        bus().get_component<PhysicsBus>()->hold_speed_kmh(kmh);
        return gm;
    }
    engine::GameObject& bus() { return *GameManagerU::instance->playerNew; }
    /// Delivers a contact between the bus and the volume named `zone`.
    void touch(ContactPhase phase, const char* zone) {
        engine::deliver_contact(phase, *bus().get_component<engine::Collider>(),
                                *find(zone).get_component<engine::Collider>());
    }
    engine::Image& image(const char* name) { return *find(name).get_component<engine::Image>(); }
    int cash() { return engine.store().get("TotalCash"); }
    // Counts writes of the store since it was made, so tests compare the count before and after.
    // The cast relies on the fixture using the in-memory store.
    int saves() { return static_cast<engine::MemoryStore&>(engine.store()).saves(); }
};

TEST_F(RoadRules, TheSpeedCameraFinesOnlyAboveBothThresholdsAndOnce) {
    struct Case {
        float kmh;
        int balance, after;
    };
    // Both limits are strict: exactly 80 km/h or a balance of exactly 500 goes free. A fine costs
    // 500, so 600 drops to 100 and 501 to 1.
    for (Case c : {Case{80.0f, 600, 600}, Case{80.1f, 600, 100}, Case{90.0f, 500, 500}, Case{90.0f, 501, 1}}) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h with " + std::to_string(c.balance));
        engine.store().set("TotalCash", c.balance);
        drive(c.kmh);
        // Read after the level has started, so that saves made on the way there are not put down
        // to the camera.
        const int saves_before = saves();
        const int buzzes_before = buzzes(Buzz::fine);
        touch(ContactPhase::enter, "SpeedCamera");
        EXPECT_EQ(cash(), c.after);
        const bool fined = c.after != c.balance;
        EXPECT_EQ(saves() - saves_before, fined ? 1 : 0);
        EXPECT_EQ(shown("OverSpeedText"), fined);
        EXPECT_EQ(buzzes(Buzz::fine) - buzzes_before, fined ? 1 : 0) << "a fine is felt, once";
        // A fine stops later cameras from charging, so without this reset the last case could not
        // be fined after the second.
        scenes::reset_program_state();
    }
}

TEST_F(RoadRules, AfterOneFineCamerasChargeAndShowNothing) {
    engine.store().set("TotalCash", 2000);
    drive(100.0f);
    touch(ContactPhase::enter, "SpeedCamera");
    // Long enough for the first notice to go, so a second one would be seen.
    run_for(3.1);
    EXPECT_FALSE(shown("OverSpeedText"));
    touch(ContactPhase::enter, "SpeedCamera");
    // The 1500 left would easily pay another fine, so it is the earlier fine that holds this one
    // back, not a lack of money.
    EXPECT_EQ(cash(), 1500);
    EXPECT_FALSE(shown("OverSpeedText"));
}

TEST_F(RoadRules, AFineWhileTheSpeedLimitShowsGivesNoOverSpeedNotice) {
    engine.store().set("TotalCash", 2000);
    drive(100.0f);
    touch(ContactPhase::enter, "SpeedLimitZone");
    EXPECT_TRUE(PassengerTrigger::instance->MotorWayStarted);
    EXPECT_TRUE(shown("SpeedLimitText"));
    // The fine is still taken; only its notice gives way to the one on show.
    touch(ContactPhase::enter, "SpeedCamera");
    EXPECT_EQ(cash(), 1500);
    EXPECT_FALSE(shown("OverSpeedText"));
    // The two waits enclose the limit's showing time of 5 s: still up at 4.9, gone at 5.1.
    run_for(4.9);
    EXPECT_TRUE(shown("SpeedLimitText"));
    run_for(0.2);
    EXPECT_FALSE(shown("SpeedLimitText"));
    touch(ContactPhase::enter, "MotorwayExit");
    EXPECT_FALSE(PassengerTrigger::instance->MotorWayStarted);
}

TEST_F(RoadRules, RefuellingFillsAtTheRateAndTellsOncePerVisitWhenFull) {
    GameManagerU& gm = drive(0.0f);
    auto& fuel = *gm.fuelImage;
    auto& spare = image("SpareFuelGauge");

    // A full tank: the flag at the first step, the notice at once, and no more while staying.
    touch(ContactPhase::stay, "RefuelPoint");
    EXPECT_TRUE(PassengerTrigger::RefuelBool);
    EXPECT_TRUE(shown("RefuelCompleted"));
    run_for(3.1);
    // Still the same visit, so a full tank must not bring the notice up again. Only the exit below
    // ends the visit and makes the next one count afresh.
    touch(ContactPhase::stay, "RefuelPoint");
    EXPECT_FALSE(shown("RefuelCompleted"));
    touch(ContactPhase::exit, "RefuelPoint");
    EXPECT_FALSE(PassengerTrigger::RefuelBool);
    EXPECT_FALSE(PassengerTrigger::Refueling);

    // From half, through real steps in the volume: 0.025 a second; the spare gauge stays put
    // now that a refill has reached full once.
    fuel.set_fill_amount(0.5f);
    spare.set_fill_amount(0.5f);
    auto& volume = find("RefuelPoint");
    bus().transform().set_position(volume.transform().position());
    run_for(10.0);
    // 10 s at 0.025 a second add 0.25 to the half tank.
    EXPECT_NEAR(fuel.fill_amount(), 0.75f, 0.002f);
    EXPECT_EQ(spare.fill_amount(), 0.5f);
    // The missing quarter takes another 10 s, and the extra 0.2 s shows that the gauge stops at
    // exactly 1. This is a new visit, so the notice comes again.
    run_for(10.2);
    EXPECT_EQ(fuel.fill_amount(), 1.0f);
    EXPECT_TRUE(shown("RefuelCompleted"));
}

TEST_F(RoadRules, AFullTankPutIntoARefuelPointShowsTheNoticeInThatVeryStep) {
    GameManagerU& gm = drive(0.0f);
    // The test means nothing with a tank that still has room, so it stops here if the level starts
    // without a full one.
    ASSERT_EQ(gm.fuelImage->fill_amount(), 1.0f);
    bus().transform().set_position(find("RefuelPoint").transform().position());
    // The step that finds the bus inside runs the stay reaction too.
    engine.frame(engine::Clock::fixed_step);
    EXPECT_TRUE(PassengerTrigger::RefuelBool);
    EXPECT_TRUE(shown("RefuelCompleted"));
}

TEST_F(RoadRules, TheSpareGaugeFollowsUntilTheFirstFullRefill) {
    GameManagerU& gm = drive(0.0f);
    gm.fuelImage->set_fill_amount(0.9f);
    // Ten contacts add far less than the missing 0.1 at 0.025 a second, so the tank stays short of
    // full and the spare gauge keeps following.
    for (int i = 0; i < 10; ++i) touch(ContactPhase::stay, "RefuelPoint");
    EXPECT_EQ(image("SpareFuelGauge").fill_amount(), gm.fuelImage->fill_amount());
    EXPECT_LT(gm.fuelImage->fill_amount(), 1.0f);
}

TEST_F(RoadRules, WithNoLevelChosenRefuelAndStandsIdleButOtherZonesAct) {
    engine.store().set("TotalCash", 2000);
    drive(100.0f);
    // Changed after the start, because drive() has to choose a level to get the bus on the road.
    LevelSelectionDemo::instance->currentLevel = 0;
    touch(ContactPhase::stay, "RefuelPoint");
    EXPECT_FALSE(PassengerTrigger::RefuelBool);
    // Set by hand so that an exit which did act would be seen clearing it.
    PassengerTrigger::RefuelBool = true;
    touch(ContactPhase::exit, "RefuelPoint");
    EXPECT_TRUE(PassengerTrigger::RefuelBool);
    touch(ContactPhase::stay, "ParkingBay");
    EXPECT_EQ(image("ParkingGauge").fill_amount(), 0.0f);
    touch(ContactPhase::enter, "SpeedCamera");
    EXPECT_EQ(cash(), 1500);
}

TEST_F(RoadRules, AParkingStandFillsItsGaugeInTenSeconds) {
    drive(0.0f);
    bus().transform().set_position(find("ParkingBay").transform().position());
    run_for(5.0);
    // The gauge gains a tenth a second; the tolerance of 0.01 allows for 0.1 s of steps.
    EXPECT_NEAR(image("ParkingGauge").fill_amount(), 0.5f, 0.01f);
    run_for(5.1);
    EXPECT_EQ(image("ParkingGauge").fill_amount(), 1.0f);
}

TEST_F(RoadRules, APedestrianFailsTheLevelThreeSecondsLaterAFailureZoneAtOnce) {
    drive(30.0f);
    // The warning takes the place of the game panel at once, but the failure itself waits, and 2.9
    // s later it must still be absent.
    touch(ContactPhase::enter, "Crossing");
    EXPECT_FALSE(shown("GamePlayPanel"));
    EXPECT_TRUE(shown("WarningPanel"));
    EXPECT_FALSE(shown("LevelFailedPanel"));
    run_for(2.9);
    EXPECT_FALSE(shown("LevelFailedPanel"));
    engine.run_frames(10);  // the failure freezes the clock
    EXPECT_TRUE(shown("LevelFailedPanel"));
    EXPECT_FALSE(shown("WarningPanel"));

    // The failed level has frozen the clock and left its panel up, so the second half starts over.
    scenes::reset_program_state();
    drive(30.0f);
    touch(ContactPhase::enter, "FailZone");
    // No frame runs between this contact and the checks, so the failure has to happen within the
    // contact itself.
    EXPECT_TRUE(shown("LevelFailedPanel"));
    EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.000001f);
}

TEST_F(RoadRules, ACrashIsFeltOtherZonesAreNot) {
    struct Case {
        const char* zone;
        int crashes;
    } cases[] = {{"Crossing", 1}, {"FailZone", 1}, {"Water", 1}, {"SpeedLimitZone", 0}, {"RefuelPoint", 0},
                 {"TollBarrierGate", 0}, {"MotorwayExit", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        drive(30.0f);
        const int before = buzzes(Buzz::crash), fines = buzzes(Buzz::fine);
        touch(ContactPhase::enter, c.zone);
        // The controller's own volume takes water and pedestrians.
        engine::deliver_contact(ContactPhase::enter,
                                *GameManagerU::instance->game_object().get_component<engine::Collider>(),
                                *find(c.zone).get_component<engine::Collider>());
        // The bus and the controller's volume have both met the zone by now, and the two contacts
        // together may give only one crash buzz.
        EXPECT_EQ(buzzes(Buzz::crash) - before, c.crashes);
        EXPECT_EQ(buzzes(Buzz::fine), fines);
        scenes::reset_program_state();
    }
}

TEST_F(RoadRules, ATollGateOpensItsBarrierATenthOfASecondLaterForFree) {
    engine.store().set("TotalCash", 700);
    drive(30.0f);
    auto& arm = *find("TollBarrier").get_component<engine::Animator>();
    touch(ContactPhase::enter, "TollBarrierGate");
    EXPECT_FALSE(arm.enabled());
    // Just past the tenth of a second; before that the animator was still off.
    run_for(0.12);
    EXPECT_TRUE(arm.enabled());
    EXPECT_FALSE(find("TollBarrier2").get_component<engine::Animator>()->enabled());
    EXPECT_EQ(cash(), 700);
}

TEST_F(RoadRules, AnOpenedBarriersArmSwingsUpAndStaysUpWhileTheOtherStaysDown) {
    drive(30.0f);
    // Turns the arm's own +X axis by its local rotation and measures how far it rises above level:
    // 0 lies flat, 80 points almost straight up.
    auto swung = [&](const char* arm) {
        const glm::vec3 along = find(arm).transform().local_rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        return glm::degrees(std::atan2(along.y, along.x));
    };
    EXPECT_NEAR(swung("TollBarrierArm"), 0.0f, 0.01f);
    touch(ContactPhase::enter, "TollBarrierGate");
    // The opening waits 0.1 s, so the arm has swung for about 0.3 s and must be caught between its
    // two ends.
    run_for(0.4);
    EXPECT_GT(swung("TollBarrierArm"), 10.0f);
    EXPECT_LT(swung("TollBarrierArm"), 70.0f);
    run_for(0.4);
    EXPECT_NEAR(swung("TollBarrierArm"), 80.0f, 0.01f);
    // A clip that looped or fell back to its start would bring the arm down during this wait.
    run_for(5.0);
    EXPECT_NEAR(swung("TollBarrierArm"), 80.0f, 0.01f);
    EXPECT_NEAR(swung("TollBarrier2Arm"), 0.0f, 0.01f);
}

TEST_F(RoadRules, WaterShowsTheFailurePanelFromTheVehicle) {
    drive(30.0f);
    touch(ContactPhase::enter, "Crossing");  // a tag level_Faild ignores
    EXPECT_FALSE(shown("LevelFailedPanel"));
    // Calls the vehicle's own reaction directly, so the panel cannot come from the controller's
    // volume, which also takes water.
    find("BUS").get_component<level_Faild>()->on_trigger_enter(*find("Water").get_component<engine::Collider>());
    EXPECT_TRUE(shown("LevelFailedPanel"));
}

TEST(OnEventRelay, RunsItsListsForEnableDisableEnterAndExit) {
    engine::Engine engine;
    std::vector<std::string> calls;
    auto& object = engine.create_object("Relay");
    // Switched off before the relay is added, so that enabling happens later, with the lists
    // already filled.
    object.set_active(false);
    auto& relay = object.add_component<OnEvent>();
    relay.onEnable = {[&] { calls.push_back("enable"); }};
    relay.onDisable = {[&] { calls.push_back("disable"); }};
    relay.onTriggerEnter = {[&] { calls.push_back("enter"); }, [&] { calls.push_back("enter 2"); }};
    relay.onTriggerExit = {[&] { calls.push_back("exit"); }};
    auto& own = object.add_component<engine::Collider>();
    auto& other = engine.create_object("Anything").add_component<engine::Collider>();
    object.set_active(true);
    engine::deliver_contact(ContactPhase::enter, own, other);
    engine::deliver_contact(ContactPhase::exit, own, other);
    object.set_active(false);
    // One ordered list of calls checks three things at once: each event runs its own list, a list
    // runs from front to back, and nothing runs twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"enable", "enter", "enter 2", "exit", "disable"}));
}

}  // namespace
}  // namespace busline
