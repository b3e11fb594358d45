// The pickup station's and the drop-off stand's schedules, measured on the real clock.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/animation_player.hpp"
#include "src/route/boarding.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/route/passengers.hpp"
#include "src/route/ride_count.hpp"
#include "src/route/stop_shade.hpp"
#include "src/scenes/zone_props.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

using engine::ContactPhase;

// The tests hand a contact to a stop themselves instead of driving there, then read what follows
// from scene state, frame by frame. The schedules are counted from that contact, so nothing should
// run frames between it and the start of a measurement.
class Stops : public GameplayScene {
protected:
    /// Plays `level` with the sample road shown, whatever the level.
    void play_on_sample_road(int level) {
        // The level picks the schedule and the passenger group, while Level3 is switched on by
        // hand because it holds the stops these tests use. Both must be in place before the frame
        // below.
        play(level);
        GameManagerU::instance->OnClickOKk();
        find("Level3").set_active(true);
        engine.frame();  // the stops start
    }
    engine::GameObject& bus() { return *GameManagerU::instance->playerNew; }
    // A held bus is a kinematic one, so a change of this flag from true to false is the release.
    bool frozen() { return bus().get_component<engine::Rigidbody>()->is_kinematic; }
    // Delivers the enter contact directly to the stop's collider, with no physics step or overlap
    // needed. Its effects can be checked before the next frame, and `who` lets a test send
    // something other than the bus.
    void arrive(const char* stop, engine::GameObject& who) {
        engine::deliver_contact(ContactPhase::enter, *find(stop).get_component<engine::Collider>(),
                                *who.get_component<engine::Collider>());
    }

    /// Plays the frames of `seconds` of real time and returns, for each watched state, the game
    /// times (since now) at which it changed. Frames, not game time: completion freezes the clock.
    std::map<std::string, std::vector<double>> watch(double seconds,
                                                     const std::map<std::string, std::function<bool()>>& states) {
        // The starting values are taken before the first frame, so a state that is already true is
        // not reported as a change.
        std::map<std::string, bool> last;
        for (auto& [name, state] : states) last[name] = state();
        std::map<std::string, std::vector<double>> changes;
        const double t0 = engine.clock().time();
        // Fifteen seconds gives 15 * 35 + 1 = 526 frames; the extra one leaves room for a change
        // that lands on the last frame.
        for (int frames = static_cast<int>(seconds * 35.0) + 1; frames > 0; --frames) {
            engine.frame();
            for (auto& [name, state] : states) {
                const bool now = state();
                // Both directions are recorded in one list: a view that comes up and goes down
                // again gives two times. A state that never changes gets no entry, and looking it
                // up later yields an empty list, which matches an expected {}.
                if (now != last[name]) changes[name].push_back(engine.clock().time() - t0);
                last[name] = now;
            }
        }
        return changes;
    }
    // The sizes are compared first because the loop indexes both lists together. Times may differ
    // by one frame, 1/35 s or about 0.029 s, since a change is seen only once a frame has ended.
    static void expect_times(const std::vector<double>& seen, std::vector<double> expected, const char* what) {
        ASSERT_EQ(seen.size(), expected.size()) << what;
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], expected[i], 1.0 / 35.0 + 1e-6) << what << " #" << i;
    }
};

// Plays the same station at three levels whose timings differ. Level 1 also completes here, at 13
// s, where the other two must show no complete panel at all.
TEST_F(Stops, EachLevelColumnOfTheStationSchedule) {
    struct Case {
        int level;
        std::vector<double> fade, hide, release, complete;
    };
    // Times are seconds after the contact. With the view down at first, {8, 14} means that it
    // comes up at 8 and goes at 14.
    for (const Case& c : {Case{3, {8, 14}, {11}, {13}, {}},  //
                          Case{19, {7, 13}, {10}, {13}, {}},
                          Case{1, {7, 13}, {11}, {13}, {13}}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play_on_sample_road(c.level);
        auto& group = find("StationPassengers");
        // Groups are stored from zero, so level 19 uses child 18.
        EXPECT_TRUE(group.child(c.level - 1).active_self());
        // A part-filled image makes the zero checked at the end prove that the stop emptied it.
        PassengerTrigger::instance->ParkingImage->set_fill_amount(0.7f);
        arrive("Station", bus());
        EXPECT_TRUE(frozen());
        // The bus is already held when watching starts, so the single expected change at 13 s is
        // its release.
        auto changes = watch(15.0, {
            {"fade", [&] { return shown("FadeView"); }},
            {"hide", [&] { return group.active_self(); }},
            {"release", [&] { return frozen(); }},
            {"complete", [&] { return shown("LevelCompletePanel"); }},
        });
        expect_times(changes["fade"], c.fade, "fade view");
        expect_times(changes["hide"], c.hide, "waiting group");
        expect_times(changes["release"], c.release, "bus");
        expect_times(changes["complete"], c.complete, "complete panel");
        EXPECT_FALSE(shown("MarkerToStation"));
        EXPECT_TRUE(shown("MarkerToStand"));
        EXPECT_EQ(PassengerTrigger::instance->ParkingImage->fill_amount(), 0.0f);
        scenes::reset_program_state();
    }
}

TEST_F(Stops, TheStandFreezesShowsPassengersReleasesAndCompletes) {
    // Progress starts at 2 and cash at 100, so that completing level 3 has a visible effect on
    // both: 3 and 5100 at the end.
    engine.store().set("levels", 2);
    engine.store().set("TotalCash", 100);
    play_on_sample_road(3);
    // Capturing starts before the arrival because the line is logged during the contact itself.
    engine::LogCapture log;
    auto& drop = find("DropPassengers");
    arrive("DropOffStand", bus());
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(log.contains("enddddd"));
    auto changes = watch(9.0, {
        {"fade", [&] { return shown("FadeView"); }},
        {"drop", [&] { return drop.child(2).active_self(); }},
        {"release", [&] { return frozen(); }},
        {"complete", [&] { return shown("LevelCompletePanel"); }},
    });
    expect_times(changes["fade"], {3}, "fade view");
    expect_times(changes["drop"], {4}, "alighting passengers");
    expect_times(changes["release"], {6}, "bus");
    expect_times(changes["complete"], {8}, "complete panel");
    // The view changed once, at 3 s, so it is still up when the level completes.
    EXPECT_TRUE(shown("FadeView"));
    EXPECT_EQ(engine.store().get("levels"), 3);
    EXPECT_EQ(engine.store().get("TotalCash"), 5100);
}

// Depth and distance are sampled before each frame runs. When the loop ends they still hold the
// values from just before the group vanished, which is the moment a player could notice.
TEST_F(Stops, TheWaitingPassengersAreAtTheDoorAndTheShadeDeepWhenTheirGroupGoes) {
    for (int level : {3, 19, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play_on_sample_road(level);
        auto& group = find("StationPassengers").child(level - 1);
        const glm::vec3 door = find("BusDoor").transform().position();
        auto& shade = *find("FadeView").get_component<StopShade>();
        arrive("Station", bus());
        float depth = 0.0f, furthest = 0.0f;
        // The station hides the parent of the level's group, so the test asks whether the group is
        // active in the scene, not for its own flag. The cap of 490 frames turns a group that
        // never goes into a failed check.
        for (int frame = 0; frame < 14 * 35 && group.active_in_scene(); ++frame) {
            depth = shown("FadeView") ? shade.depth_now() : 0.0f;
            furthest = 0.0f;
            for (std::size_t i = 0; i < group.child_count(); ++i)
                furthest = std::max(furthest, glm::distance(group.child(i).transform().position(), door));
            engine.frame();
        }
        EXPECT_FALSE(group.active_in_scene());
        EXPECT_GT(depth, 0.7f);
        EXPECT_LT(furthest, 0.01f);
        scenes::reset_program_state();
    }
}

TEST_F(Stops, TheAlightingPassengersAppearAtTheDoorWhileTheShadeIsDeep) {
    play_on_sample_road(3);
    auto& group = find("DropPassengers").child(2);
    auto& stand = find("DropOffStand");
    arrive("DropOffStand", bus());
    while (!group.active_self()) engine.frame();
    EXPECT_GT(find("FadeView").get_component<StopShade>()->depth_now(), 0.7f);
    // The door is worked out from the stand, by turning the offset with the stand's rotation, so
    // the check does not depend on where the bus object is.
    const glm::vec3 door = stand.transform().position() + stand.transform().rotation() * scenes::held_bus_door(6.0f);
    for (std::size_t i = 0; i < group.child_count(); ++i)
        EXPECT_LT(glm::distance(group.child(i).transform().position(), door), 2.5f) << i;
}

// Follows one ride through both stops: waiting, aboard, carried, then the summary. The cash is set
// before the scene loads so that the later drop from 1000 to 500 reads as a 500 coin fine.
TEST_F(Stops, ThePassengerCountCountsEachOneAboardAtTheDoorAndCarriedAtTheStand) {
    engine.store().set("TotalCash", 1000);
    play_on_sample_road(3);
    auto& count = *find("RideReadout").get_component<RideCount>();
    engine.frame();
    EXPECT_EQ(count.aboard(), 0);
    arrive("Station", bus());
    int most_waiting = 0, last_aboard = 0;
    for (int frame = 0; frame < 14 * 35; ++frame) {
        engine.frame();
        // The peak is kept because the waiting number falls back to zero as the passengers board.
        most_waiting = std::max(most_waiting, count.waiting());
        EXPECT_GE(count.aboard(), last_aboard);
        last_aboard = count.aboard();
    }
    EXPECT_EQ(most_waiting, 3);
    EXPECT_EQ(count.aboard(), 3);
    EXPECT_EQ(count.waiting(), 0);
    EXPECT_NE(count.count_text().find("3 aboard"), std::string::npos) << count.count_text();
    // A fine on the way counts among the fines paid.
    engine.store().set("TotalCash", 500);
    arrive("DropOffStand", bus());
    // Five seconds lies between the passengers appearing at 4 s and completion at 8 s, so the
    // count is read while the clock still runs. The 140 frames further down then pass completion.
    run_for(5.0);
    EXPECT_EQ(count.aboard(), 0);
    EXPECT_EQ(count.carried(), 3);
    EXPECT_EQ(count.fines(), 500);
    // Frames, not game time: completion freezes the clock.
    engine.run_frames(4 * 35);
    const std::string summary = find("CompleteSummary").get_component<engine::Text>()->text;
    EXPECT_NE(summary.find("3 passengers carried"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Fines paid: 500 coins"), std::string::npos) << summary;
}

// After each frame, arriving, having gone in, and the hidden body and mark must agree for each
// passenger, so nobody is seen standing at the door or vanishes before reaching it.
TEST_F(Stops, EachWaitingPassengerGoesInAtTheDoorAsTheCountGoesUp) {
    play_on_sample_road(3);
    auto& group = find("StationPassengers").child(2);
    auto& count = *find("RideReadout").get_component<RideCount>();
    arrive("Station", bus());
    int went_in = 0;
    for (int frame = 0; frame < 14 * 35 && group.active_in_scene(); ++frame) {
        engine.frame();
        int inside = 0;
        for (std::size_t i = 0; i < group.child_count(); ++i) {
            engine::GameObject& person = group.child(i);
            const bool at_door = person.get_component<Passengers>()->arrived();
            EXPECT_EQ(person.get_component<Boarding>()->gone_in(), at_door) << i;
            EXPECT_EQ(person.find_child("PersonBody")->active_self(), !at_door) << i;
            EXPECT_EQ(person.find_child("PassengerMark")->active_self(), !at_door) << i;
            inside += at_door ? 1 : 0;
        }
        EXPECT_GE(inside, went_in) << "no one comes out again";
        // The count may read the walkers before they take this frame's step.
        EXPECT_GE(count.aboard(), went_in);
        // The count must lie between last frame's number inside and this frame's. If two were in
        // and a third has just arrived, both 2 and 3 are accepted.
        EXPECT_LE(count.aboard(), inside);
        went_in = inside;
    }
    EXPECT_EQ(went_in, 3);
}

// The deep moments match the schedules: at the stand the group appears 1 s after the view (3 to
// 4), and at the station levels 3 and 19 hide theirs after 3 s (8 to 11, 7 to 10).
TEST(StopShade, ClearBetweenTheMomentsItHidesAndDeepAtThem) {
    struct Case {
        float seconds, low, high;
    };
    // Bands instead of exact depths leave the curve free to change shape as long as it is clear
    // and deep at the right times.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.1f, 0.5f}, Case{1.0f, 0.8f, 0.9f}, Case{2.0f, 0.1f, 0.3f},
                          Case{3.0f, 0.8f, 0.9f}, Case{3.5f, 0.8f, 0.9f}, Case{5.0f, 0.1f, 0.3f}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_GE(StopShade::depth(c.seconds), c.low);
        EXPECT_LE(StopShade::depth(c.seconds), c.high);
    }
}

TEST_F(Stops, OnlyThePlayersBusStartsAStop) {
    play_on_sample_road(3);
    auto& stranger = engine.create_object("Stranger");
    stranger.set_tag("car1");
    // Placed far away so that the contacts delivered below are the ones under test, not a chance
    // overlap.
    stranger.transform().local_position = {500, 0, 500};
    stranger.add_component<engine::Collider>();
    // The scene may have calls waiting already, so the check compares against this number instead
    // of zero.
    const auto pending = engine.delayed_calls().pending();
    arrive("Station", stranger);
    arrive("DropOffStand", stranger);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(engine.delayed_calls().pending(), pending);
}

TEST_F(Stops, OutsideTheLevelRangeNoGroupChangesButTheScheduleRuns) {
    play_on_sample_road(3);
    // The level is changed after loading, so the scene is built for level 3 but the stop sees a
    // number outside its range.
    LevelSelectionDemo::instance->currentLevel = 21;
    auto& drop = find("DropPassengers");
    arrive("DropOffStand", bus());
    // Stops just short of completion at 8 s, which freezes game time; the last stretch is
    // therefore played as ten frames.
    run_for(7.9);
    engine.run_frames(10);
    for (std::size_t i = 0; i < drop.child_count(); ++i) EXPECT_FALSE(drop.child(i).active_self());
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shown("LevelCompletePanel"));
}

TEST_F(Stops, ALevel19StationTaggedNewtriggerRaisesTheTalkingFlag) {
    for (const char* tag : {"newtrigger", "stand"}) {
        SCOPED_TRACE(tag);
        play_on_sample_road(19);
        // The tag is set before the arrival, and the two rounds differ in nothing else, so the
        // flag must come from the tag.
        find("Station").set_tag(tag);
        arrive("Station", bus());
        EXPECT_EQ(GameManagerU::femaleTalkingBool, std::string(tag) == "newtrigger");
        scenes::reset_program_state();
    }
}

TEST_F(Stops, ASlowedClockStretchesTheSchedule) {
    play_on_sample_road(3);
    arrive("Station", bus());
    // Slowed after the contact, so calls already scheduled have to stretch as well.
    engine.clock().set_time_scale(0.5);
    run_for(12.9);  // 12.9 s of game time, 25.8 s of real time
    EXPECT_TRUE(frozen());
    EXPECT_NEAR(engine.clock().unscaled_time(), 25.8 + 3.0 / 35.0, 0.1);
    // This brings game time to 13.1 s, just past the release at 13.
    run_for(0.2);
    EXPECT_FALSE(frozen());
}

}  // namespace
}  // namespace busline

namespace busline {
namespace {

TEST_F(Stops, TheWaitingPassengersWalkToTheDoorFromFiveSeconds) {
    play_on_sample_road(3);
    auto& first = find("Station/StationPassengers/WaitingGroup3/Passenger1");
    const glm::vec3 kerb = first.transform().position();
    arrive("Station", bus());
    run_for(4.9);
    EXPECT_EQ(first.transform().position(), kerb);
    // At 5.9 s the walk has lasted 0.9 s, hence the 0.9 m expected below.
    run_for(1.0);
    const auto* walk = first.get_component<AnimationPlayer>();
    EXPECT_TRUE(walk->is_playing("walk"));
    const float walked = glm::distance(first.transform().position(), kerb);
    EXPECT_NEAR(walked, 0.9f, 0.1f);  // one metre a second
}

}  // namespace
}  // namespace busline

namespace busline {
namespace {

TEST_F(Stops, AtTheLevel19StopThePassengerSetsOffTwoSecondsAfterTheBusStops) {
    play(19);
    GameManagerU::instance->OnClickOKk();
    engine.frame();
    auto& character = find("TalkingPassenger");
    const glm::vec3 start = character.transform().position();
    arrive("TalkingStation", bus());
    EXPECT_TRUE(GameManagerU::femaleTalkingBool);
    // Still short of the 2 s delay, so the position must be exactly unchanged.
    run_for(1.9);
    EXPECT_EQ(character.transform().position(), start);
    // Now 4.4 s after the arrival. The first step, at about 2 s, lowers the flag, but steps
    // already scheduled carry on for about two more seconds, which is enough for more than a
    // metre.
    run_for(2.5);
    EXPECT_FALSE(GameManagerU::femaleTalkingBool);
    EXPECT_GT(glm::distance(character.transform().position(), start), 1.0f);
    EXPECT_TRUE(character.get_component<AnimationPlayer>()->is_playing("walk"));
}

}  // namespace
}  // namespace busline
