// The menu camera rail (its glide, wrap-around, stat bars and indicator) and the garage follow
// camera (its critically damped framing), each in a small scene of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline {
namespace {

// Seconds of game time one frame() adds while the time scale is 1. The frame counts in the tests
// take 35 frames as a second.
constexpr float frame_time = static_cast<float>(engine::Engine::default_frame_time);

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

/// Distance of `p` from the line through `a` and `b`.
float off_line(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    // The part of v along the unit direction is subtracted, and what remains is perpendicular to
    // the line. a and b must differ, since normalizing a zero vector gives no direction.
    const glm::vec3 d = glm::normalize(b - a);
    const glm::vec3 v = p - a;
    return glm::length(v - glm::dot(v, d) * d);
}

// The rail's index, its isLerp flag and the Instance pointers are static and outlive an engine, so
// program state is reset on both sides of a test. TearDown runs before the fixture's members are
// destroyed, so the engine still exists during the second reset.
class SmallScene : public ::testing::Test {
protected:
    void SetUp() override { scenes::reset_program_state(); }
    void TearDown() override { scenes::reset_program_state(); }

    // The builder moves into the scene list and outlives this call, so the callers' lambdas
    // capture their parameters by value.
    void load(std::function<void(engine::Engine&)> build) {
        engine.scenes().set_build_list({{"Menu", std::move(build)}});
        engine.scenes().load_now(0);
    }
    // The result is dereferenced without a check, so the name must exist in the scene. A bare name
    // also reaches nested and inactive objects, such as Indicator1 under its saddle or the hidden
    // NoCoins, so names are kept unique by suffix.
    engine::GameObject& find(const std::string& name) { return *engine.find(name); }
    glm::vec3 position(const std::string& name) { return find(name).transform().position(); }

    engine::Engine engine;
};

// --- the camera rail ------------------------------------------------------------------------

class CameraRail : public SmallScene {
protected:
    /// A rail of `stops` stops along +X, each turned a little more, with a horse, an indicator
    /// and a panel per stop, and two upgrade buttons with bars under them.
    void build(int stops, bool start_from_camera = false) {
        load([=](engine::Engine& e) {
            auto& object = e.create_object("Rail");
            auto& rail = object.add_component<lerp_cam_main>();
            for (int k = 0; k < stops; ++k) {
                const auto n = std::to_string(k);
                auto& stop = e.create_object("Stop" + n);
                // Stop0 stands at (10, 2, 5) turned 40 degrees, and Stop2 at (30, 2, 5) turned
                // 120. Seen from Start the stops lie in different directions, which lets off_line
                // tell which one the camera is heading for.
                stop.transform().local_position = {10.0f * static_cast<float>(k + 1), 2.0f, 5.0f};
                stop.transform().local_rotation = yaw(40.0f * static_cast<float>(k + 1));
                rail.target.push_back(stop);
                auto& horse = e.create_object("Horse" + n);
                // The indicator sits two levels below the horse, and Armor has to reach it there.
                horse.add_child("Saddle" + n).add_child("Indicator" + n);
                rail.horses.push_back(horse);
                rail.horsePnl.push_back(scenes::panel(object, "Panel" + n, true));
            }
            auto& start = e.create_object("Start");
            // Same position as RailCam below, so both kinds of start begin a glide from the same
            // place.
            start.transform().local_position = {0.0f, 5.0f, -10.0f};
            auto& cam = e.create_object("RailCam");
            cam.transform().local_position = {0.0f, 5.0f, -10.0f};
            cam.add_component<engine::Camera>();
            rail.lerpCam = cam;
            // With the camera as its own start, each frame interpolates from where the last one
            // left it, so the steps add up. With Start the origin is fixed, and the camera's place
            // depends on the current factor alone.
            rail.initialPos = start_from_camera ? cam : start;
            auto& notice = scenes::label(object, "NoCoins", "Not enough points!").game_object();
            notice.set_active(false);
            rail.notCoins = notice;
            for (const char* stat : {"speed", "brakes"}) {
                // The stat name given to Pluse also begins the store keys: "speed" at index 1 is
                // written as speed1 and maxspeed1.
                auto& upgrade = scenes::button(object, std::string("Upgrade_") + stat, "+",
                                               scenes::call(rail, &lerp_cam_main::Pluse, std::string(stat)));
                // The bar hangs under its own button, so a press can be checked to raise that bar
                // and leave the other alone.
                auto& bar = upgrade.game_object().add_child(std::string("Bar_") + stat).add_component<engine::Slider>();
                bar.max_value = 100.0f;
                // An upgrade adds 5, hence the 55 the tests below expect.
                bar.set_value(50.0f);
            }
        });
    }
    lerp_cam_main& rail() { return *find("Rail").get_component<lerp_cam_main>(); }
    engine::Slider& bar(const std::string& stat) { return *find("Bar_" + stat).get_component<engine::Slider>(); }
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    void click(const std::string& name) { ASSERT_TRUE(find(name).get_component<engine::Button>()->click()); }
    /// Where a glide from Start stands after `steps` frames at speed factor 1, heading for `stop`.
    glm::vec3 glide_at(int steps, const std::string& stop) {
        // t grows by a 3.5th of the frame time per frame and is then multiplied by the frame time
        // again to give the factor. At 35 frames a second, 100 frames make t about 0.82 and the
        // factor about 0.023, so the camera has barely left Start.
        float t = 0.0f;
        for (int n = 0; n < steps; ++n) t += frame_time * (1.0f / 3.5f);
        const float f = std::clamp(t * frame_time, 0.0f, 1.0f);
        return glm::mix(position("Start"), position(stop), f);
    }
    // Counts all the engine's running sequences; in these scenes they are the rail's glides.
    std::size_t glides() { return engine.sequences().count(); }
};

TEST_F(CameraRail, TheSceneStartPublishesTheRailAndTheFirstGlideHeadsForStopZero) {
    build(3);
    engine.frame();
    EXPECT_EQ(lerp_cam_main::Instance.get(), &rail());
    EXPECT_EQ(lerp_cam_main::i, 0);
    EXPECT_FALSE(lerp_cam_main::isLerp);
    EXPECT_EQ(glides(), 1u);
    // With the frame above this makes the 100 steps that glide_at is asked for.
    engine.run_frames(99);
    EXPECT_LT(glm::distance(position("RailCam"), glide_at(100, "Stop0")), 1e-4f);
    // The camera has moved so little that a glide to another stop would end nearby too; being
    // clearly off the line to Stop1 rules that out.
    EXPECT_GT(off_line(position("RailCam"), position("Start"), position("Stop1")), 0.01f);
}

TEST_F(CameraRail, AGlideLastsTwiceTheTransitionDurationAndStaysNearAFixedStart) {
    build(3);
    engine.frame();
    // 6.9 * 35 is 241.5, cut to 241; less one, plus the frame above, 241 frames have run, about
    // 6.89 s. The six more below make 247, about 7.06 s, just past twice 3.5 s.
    engine.run_frames(static_cast<int>(6.9 * 35) - 1);
    EXPECT_EQ(glides(), 1u) << "still gliding at 6.9 s";
    engine.run_frames(6);
    EXPECT_EQ(glides(), 0u) << "done by 7.1 s";
    EXPECT_FALSE(lerp_cam_main::isLerp);
    // From a fixed pose the factor stays at most about twice the frame time.
    const float share = glm::distance(position("Start"), position("RailCam")) /
                        glm::distance(position("Start"), position("Stop0"));
    // At the end t is about 2, so the factor is 2 * frame_time, about 0.057 of the way.
    EXPECT_NEAR(share, 2.0f * frame_time, 1e-3f);
}

TEST_F(CameraRail, GlidingFromTheCameraItselfClosesInOnTheStop) {
    build(3, true);
    const float before = glm::distance(glm::vec3(0.0f, 5.0f, -10.0f), glm::vec3(10.0f, 2.0f, 5.0f));
    // The factor climbs from 0 to about 0.057 over some 245 frames, and each frame takes that
    // share of the gap still left. The factors add up to about 7, leaving near e^-7, or 0.1 %, of
    // the distance, well under the 1 % allowed.
    engine.run_frames(7 * 35 + 5);
    EXPECT_LT(glm::distance(position("RailCam"), position("Stop0")), 0.01f * before);
    // The inverse of the stop's rotation times the camera's is the turn still missing between
    // them; its angle is zero when they agree.
    const float turn = glm::angle(glm::inverse(find("Stop0").transform().rotation()) *
                                  find("RailCam").transform().rotation());
    EXPECT_LT(turn, 0.01f * glm::radians(40.0f));
}

TEST_F(CameraRail, TheGlideMakesNoProgressWhileTheClockStandsStill) {
    build(3);
    // Stopped before the first frame, so t stays at 0 however many frames run. The 400 frames are
    // more than the 245 or so a whole glide takes, so the glide would be over if it counted frames
    // instead of time.
    engine.clock().set_time_scale(0.0);
    engine.run_frames(400);
    EXPECT_EQ(glides(), 1u);
    EXPECT_LT(glm::distance(position("RailCam"), position("Start")), 1e-6f);
}

TEST_F(CameraRail, NextAndPreviousWrapAroundTheStops) {
    build(3);
    engine.frame();
    rail().LerpPreviouse();
    EXPECT_EQ(lerp_cam_main::i, 2) << "previous from stop 0";
    // The flag goes up with the call and is down again a frame later, once the new glide has
    // started. No frame runs between the calls here, so only the index is followed.
    EXPECT_TRUE(lerp_cam_main::isLerp);
    rail().LerpNext();
    EXPECT_EQ(lerp_cam_main::i, 0) << "next from stop 2";
    rail().LerpNext();
    EXPECT_EQ(lerp_cam_main::i, 1);
    rail().LerpPreviouse();
    EXPECT_EQ(lerp_cam_main::i, 0);
}

TEST_F(CameraRail, WithOneStopTheIndexStaysZero) {
    build(1);
    engine.frame();
    rail().LerpNext();
    EXPECT_EQ(lerp_cam_main::i, 0);
    rail().LerpPreviouse();
    EXPECT_EQ(lerp_cam_main::i, 0);
}

TEST_F(CameraRail, ANewGlideRunsBesideTheOneStillGoing) {
    build(3);
    engine.frame();
    rail().LerpNext();
    engine.frame();
    EXPECT_FALSE(lerp_cam_main::isLerp);
    EXPECT_EQ(glides(), 2u);
    // Both steer by the one index: the camera heads for stop 1.
    engine.frame();
    // Both glides interpolate from the fixed Start to the stop the shared index names at that
    // moment, so the camera lies on the same line whichever of them moves it last.
    EXPECT_LT(off_line(position("RailCam"), position("Start"), position("Stop1")), 1e-4f);
}

TEST_F(CameraRail, ChangeIndexTurnsTheRunningGlideToStopZeroWithoutANewOne) {
    build(3);
    engine.frame();
    rail().LerpPreviouse();
    engine.run_frames(30);
    ASSERT_EQ(glides(), 2u);
    EXPECT_LT(off_line(position("RailCam"), position("Start"), position("Stop2")), 1e-4f);
    rail().ChangeIndex();
    EXPECT_EQ(lerp_cam_main::i, 0);
    EXPECT_FALSE(lerp_cam_main::isLerp);
    // One frame is enough to change lines: the position is worked out afresh from Start each time,
    // with nothing carried over from the way to Stop2.
    engine.frame();
    EXPECT_EQ(glides(), 2u) << "no glide was added";
    EXPECT_LT(off_line(position("RailCam"), position("Start"), position("Stop0")), 1e-4f);
}

TEST_F(CameraRail, ResetPanalsShowsOnlyTheFirstPanel) {
    build(3);
    engine.frame();
    // Hidden first, so the test shows that the reset switches the panel on and does not merely
    // leave it on.
    find("Panel0").set_active(false);
    rail().ResetPanals();
    EXPECT_TRUE(find("Panel0").active_self());
    EXPECT_FALSE(find("Panel1").active_self());
    EXPECT_FALSE(find("Panel2").active_self());
}

TEST_F(CameraRail, ArmorSwitchesTheIndicatorOfTheCurrentStopAndTwiceRestoresIt) {
    build(3);
    engine.frame();
    // Set directly rather than through LerpNext, so the current stop changes without asking for a
    // glide.
    lerp_cam_main::i = 1;
    rail().Armor();
    EXPECT_FALSE(find("Indicator1").active_self());
    EXPECT_TRUE(find("Indicator0").active_self());
    EXPECT_TRUE(find("Indicator2").active_self());
    rail().Armor();
    EXPECT_TRUE(find("Indicator1").active_self());
}

TEST_F(CameraRail, AnUpgradeWithoutEnoughPointsShowsTheNoticeForASecondAndWritesNothing) {
    // Stands before the scene is built, so it also captures what is logged during loading.
    engine::LogCapture log;
    // One point short of the price of 500.
    engine.store().set("score", 499);
    build(3);
    engine.frame();
    lerp_cam_main::i = 1;
    click("Upgrade_speed");
    EXPECT_TRUE(find("NoCoins").active_self());
    EXPECT_EQ(engine.store().get("score"), 499);
    EXPECT_FALSE(engine.store().has("speed1"));
    EXPECT_FALSE(engine.store().has("maxspeed1"));
    EXPECT_EQ(bar("speed").value(), 50.0f);
    // 34 frames are about 0.97 s and the notice must still show; two more make about 1.03 s, past
    // its second.
    engine.run_frames(34);
    EXPECT_TRUE(find("NoCoins").active_self());
    engine.run_frames(2);
    EXPECT_FALSE(find("NoCoins").active_self()) << "ResetPnl hides it after 1 s";
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("Trying to invoke"), std::string::npos) << line;
}

TEST_F(CameraRail, AnUpgradeRaisesTheBarOfThePressedButtonAndPaysFiveHundred) {
    // Exactly the price: having just enough must do, and leaves 0.
    engine.store().set("score", 500);
    build(3);
    engine.frame();
    lerp_cam_main::i = 1;
    click("Upgrade_speed");
    EXPECT_EQ(bar("speed").value(), 55.0f);
    EXPECT_EQ(bar("brakes").value(), 50.0f);
    EXPECT_EQ(engine.store().get("speed1"), 55);
    EXPECT_EQ(engine.store().get("maxspeed1"), 55);
    EXPECT_EQ(engine.store().get("score"), 0);
    EXPECT_FALSE(find("NoCoins").active_self());
    EXPECT_FALSE(engine.store().has("brakes1"));
}

/// A store in memory that counts its writes: each one reaches storage on its own.
class WriteCountingStore : public engine::MemoryStore {
public:
    // The qualified call goes to the base class; an unqualified one would call this override again
    // without end.
    void set(std::string_view key, int value) override {
        ++writes;
        MemoryStore::set(key, value);
    }
    // A batch counts as one write however many changes it holds.
    void set_all(std::span<const Change> changes) override {
        ++writes;
        MemoryStore::set_all(changes);
    }
    int writes = 0;
};

TEST_F(CameraRail, AnUpgradeGoesToStorageAsOneWrite) {
    auto counting = std::make_unique<WriteCountingStore>();
    // Taken before the move below: the engine then owns the store and the unique_ptr is empty, but
    // the object stays at its address, so the reference holds as long as the engine keeps that
    // store.
    WriteCountingStore& store = *counting;
    engine.set_store(std::move(counting));
    store.set("score", 800);
    build(3);
    engine.frame();
    lerp_cam_main::i = 2;
    // Setting the score has already counted as a write, so the count starts again right before the
    // click.
    store.writes = 0;
    click("Upgrade_speed");
    EXPECT_EQ(store.writes, 1) << "the stat and the price in one write, so a kill cannot split them";
    EXPECT_EQ(store.get("speed2"), 55);
    EXPECT_EQ(store.get("maxspeed2"), 55);
    EXPECT_EQ(store.get("score"), 300);
}

TEST_F(CameraRail, TheBarKeepsWithinItsRangeAndTheStoredValueDropsTheFraction) {
    struct Case {
        float before;
        float after;
        int stored;
    };
    // 98 + 5 would be 103 and stops at the maximum of 100. A full bar stays at 100 yet the press
    // still costs 500. 52.7 becomes 57.7 on the bar but is stored as 57, cut and not rounded to
    // 58.
    const Case cases[] = {{50.0f, 55.0f, 55}, {98.0f, 100.0f, 100}, {100.0f, 100.0f, 100}, {52.7f, 57.7f, 57}};
    build(3);
    engine.frame();
    for (const Case& c : cases) {
        // Refilled for each case, so each one ends at 1200 - 500 = 700.
        engine.store().set("score", 1200);
        bar("brakes").set_value(c.before);
        click("Upgrade_brakes");
        EXPECT_NEAR(bar("brakes").value(), c.after, 1e-4f) << c.before;
        EXPECT_EQ(engine.store().get("brakes0"), c.stored) << c.before;
        EXPECT_EQ(engine.store().get("maxbrakes0"), c.stored) << c.before;
        EXPECT_EQ(engine.store().get("score"), 700) << c.before;
    }
}

TEST_F(CameraRail, TheIndexIsSharedByEveryRail) {
    build(3);
    engine.frame();
    auto& second = engine.create_object("SecondRail").add_component<lerp_cam_main>();
    // The fields are filled before the next frame, in which the new rail's start runs and its
    // first glide needs them.
    second.target = rail().target;
    second.horsePnl = rail().horsePnl;
    second.initialPos = rail().initialPos;
    second.lerpCam = rail().lerpCam;
    // A value other than 0, so that the reset by the second rail's start can be seen.
    lerp_cam_main::i = 2;
    engine.frame();
    EXPECT_EQ(lerp_cam_main::Instance.get(), &second);
    EXPECT_EQ(lerp_cam_main::i, 0) << "its scene start put the shared index back to 0";
    second.LerpNext();
    EXPECT_EQ(lerp_cam_main::i, 1);
    rail().LerpNext();
    EXPECT_EQ(lerp_cam_main::i, 2);
}

// --- the follow camera ----------------------------------------------------------------------

class FollowCamera : public SmallScene {
protected:
    void build(bool parented = false) {
        load([=](engine::Engine& e) {
            auto& holder = e.create_object("Rig");
            auto& cam = parented ? holder.add_child("Follow") : e.create_object("Follow");
            // The downward or upward pitch keeps the view axes from lining up with the world's, so
            // framing the bus moves the camera on mixed axes.
            cam.transform().local_rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
            cam.add_component<engine::Camera>();
            cam.add_component<SmoothCamera2D>();
            e.create_object("Bus").transform().local_position = {4.0f, -1.0f, 12.0f};
        });
        // Runs the scene start, which publishes the instance, before a test sets a target.
        engine.frame();
    }
    SmoothCamera2D& follow() { return *find("Follow").get_component<SmoothCamera2D>(); }
    engine::Camera& camera() { return *find("Follow").get_component<engine::Camera>(); }
    /// Where the camera sees the bus held: the viewport point of the follow camera.
    glm::vec3 held_at(float x) { return camera().viewport_to_world_point({x, follow().y, follow().z}); }
};

TEST_F(FollowCamera, TheSceneStartPublishesIt) {
    build();
    EXPECT_EQ(SmoothCamera2D::instance.get(), &follow());
    EXPECT_FLOAT_EQ(follow().dampTime, 0.15f);
    EXPECT_FLOAT_EQ(follow().y, 0.0f);
    EXPECT_FLOAT_EQ(follow().z, 0.5f);
}

TEST_F(FollowCamera, WithoutATargetTheCameraStaysWhereItIs) {
    build();
    engine.run_frames(70);
    EXPECT_EQ(position("Follow"), glm::vec3(0.0f));
    EXPECT_EQ(follow().velocity, glm::vec3(0.0f));
}

TEST_F(FollowCamera, ItApproachesTheFramingAsACriticallyDampedSpring) {
    build();
    const glm::quat turned = find("Follow").transform().rotation();
    // The offset from the camera to the point it holds depends on its rotation alone, which stays
    // fixed, so the place where the camera should come to rest can be worked out once before it
    // moves.
    const glm::vec3 destination = position("Bus") - (held_at(0.55f) - position("Follow"));
    const glm::vec3 start = position("Follow") - destination;
    follow().target = find("Bus");
    // The spring's angular frequency, 2 over the damping time of 0.15 s: about 13.3 per second.
    const float omega = 2.0f / 0.15f;
    for (int n = 1; n <= 40; ++n) {
        engine.frame();
        const float t = static_cast<float>(n) * frame_time;
        // The exact course of a critically damped spring released at rest. After one frame omega *
        // t is about 0.38 and 94 % of the offset is left; after 40 frames almost nothing is. The 1
        // % tolerance below leaves room for moving in frame-sized steps.
        const glm::vec3 expected = start * (1.0f + omega * t) * std::exp(-omega * t);
        const glm::vec3 offset = position("Follow") - destination;
        EXPECT_LT(glm::distance(offset, expected), 0.01f * glm::length(start)) << "frame " << n;
        // On each axis the offset must keep the sign it started with; a negative product means the
        // camera has passed its destination.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_GE(offset[axis] * start[axis], 0.0f) << "overshot on axis " << axis << " at frame " << n;
    }
    engine.run_frames(35);
    EXPECT_LT(glm::distance(held_at(0.55f), position("Bus")), 1e-3f);
    EXPECT_EQ(find("Follow").transform().rotation(), turned) << "the rotation is never changed";
}

TEST_F(FollowCamera, BusTwoIsHeldFurtherRight) {
    build();
    engine.store().set("Ind", 2);
    follow().target = find("Bus");
    engine.run_frames(70);
    EXPECT_FLOAT_EQ(follow().x, 0.62f);
    EXPECT_LT(glm::distance(held_at(0.62f), position("Bus")), 1e-3f);
    // Shows that the two framings lie measurably apart, so the check above could not pass with the
    // usual 0.55.
    EXPECT_GT(glm::distance(held_at(0.55f), position("Bus")), 0.01f);
}

TEST_F(FollowCamera, EveryOtherIndexIsHeldAtFiftyFivePercent) {
    build();
    follow().target = find("Bus");
    for (int ind : {0, 1, 3, -1, 7}) {
        // Going to 2 first moves x to 0.62, so the 0.55 expected after the next frame cannot be
        // left over from the case before.
        engine.store().set("Ind", 2);
        engine.frame();
        engine.store().set("Ind", ind);
        engine.frame();
        EXPECT_FLOAT_EQ(follow().x, 0.55f) << ind;
    }
}

TEST_F(FollowCamera, AFrozenClockHoldsTheCamera) {
    build();
    engine.clock().set_time_scale(0.0);
    follow().target = find("Bus");
    engine.run_frames(35);
    // Exact equality also fails on a NaN, which dividing by a frame time of zero could produce.
    EXPECT_EQ(position("Follow"), glm::vec3(0.0f));
}

TEST_F(FollowCamera, AParentedCameraSaysItKeepsItsParent) {
    // Must exist before build, whose load and first frame are where the message is logged.
    engine::LogCapture log;
    build(true);
    EXPECT_TRUE(log.contains(
        "SmoothCamera2D on Follow: the follow camera should stand at the scene root; it keeps its parent"));
}

}  // namespace
}  // namespace busline
