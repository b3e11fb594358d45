// The animation player: playing, cross-fading by weight on the game clock, clip ends.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/platform/animation_player.hpp"

namespace busline {
namespace {

// Offers two looping clips and one that ends, on a player that has run a frame with nothing
// chosen. Frames last 1/35 s, so 7 of them make 0.2 s.
class AnimationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player.add_clip({"idle", 2.0, true});
        player.add_clip({"walk", 1.0, true});
        player.add_clip({"wave", 0.5, false});
        engine.frame();
    }

    engine::Engine engine;
    // Declared after the engine because its initialiser uses it; members are built in the order
    // they are declared.
    AnimationPlayer& player = engine.create_object("Character").add_component<AnimationPlayer>();
};

// play() cuts without a fade: the earlier clip stops at once and drops to weight 0.
TEST_F(AnimationPlayerTest, PlayMakesOneClipCurrentAtFullWeight) {
    EXPECT_EQ(player.current_clip(), "");
    EXPECT_FALSE(player.is_playing());
    ASSERT_TRUE(player.play("idle"));
    ASSERT_TRUE(player.play("walk"));
    EXPECT_EQ(player.current_clip(), "walk");
    EXPECT_TRUE(player.is_playing("walk"));
    EXPECT_FALSE(player.is_playing("idle"));
    EXPECT_EQ(player.weight("walk"), 1.0f);
    EXPECT_EQ(player.weight("idle"), 0.0f);
}

// Both calls return false and log one line each, and idle plays on undisturbed.
TEST_F(AnimationPlayerTest, AnUnknownClipIsLoggedAndChangesNothing) {
    engine::LogCapture log;
    player.play("idle");
    EXPECT_FALSE(player.play("run"));
    EXPECT_FALSE(player.cross_fade("run", 0.3));
    EXPECT_EQ(log.count("Animation clip 'run' not found on Character"), 2);
    EXPECT_EQ(player.current_clip(), "idle");
    EXPECT_TRUE(player.is_playing("idle"));
}

// Over a one-second fade the new clip gains what the old one loses: 7 frames give 0.2 and 0.8, 28
// give 0.8 and 0.2, and at 35 the old clip stops.
TEST_F(AnimationPlayerTest, CrossFadeWeightsChangeLinearlyOverTheFadeTime) {
    player.play("idle");
    player.cross_fade("walk", 1.0);
    EXPECT_EQ(player.current_clip(), "walk");
    // The new clip is already the current one although it has no weight yet.
    EXPECT_EQ(player.weight("walk"), 0.0f);
    engine.run_frames(7);
    EXPECT_NEAR(player.weight("walk"), 0.2f, 1e-5f);
    EXPECT_NEAR(player.weight("idle"), 0.8f, 1e-5f);
    engine.run_frames(21);
    EXPECT_NEAR(player.weight("walk"), 0.8f, 1e-5f);
    EXPECT_NEAR(player.weight("idle"), 0.2f, 1e-5f);
    engine.run_frames(7);
    EXPECT_EQ(player.weight("walk"), 1.0f);
    EXPECT_FALSE(player.is_playing("idle"));
    EXPECT_EQ(player.weight("idle"), 0.0f);
}

// Walk is dropped at weight 0, so idle, still at 1, is what fades against wave. After 0.2 s of a
// 0.5 s fade wave has 0.4 and idle 0.6.
TEST_F(AnimationPlayerTest, AClipLeftBeforeItFadedInStops) {
    player.play("idle");
    player.cross_fade("walk", 1.0);
    player.cross_fade("wave", 0.5);
    EXPECT_FALSE(player.is_playing("walk"));
    engine.run_frames(7);
    EXPECT_NEAR(player.weight("wave"), 0.4f, 1e-5f);
    EXPECT_NEAR(player.weight("idle"), 0.6f, 1e-5f);
}

TEST_F(AnimationPlayerTest, FadesAndClipsFollowTheGameClock) {
    player.play("idle");
    player.cross_fade("walk", 1.0);
    engine.clock().set_time_scale(0.5);
    // 35 frames at half speed are 0.5 s of game time, for the fade and the clip position alike.
    engine.run_frames(35);
    EXPECT_NEAR(player.weight("walk"), 0.5f, 1e-5f);
    EXPECT_NEAR(player.time("walk"), 0.5, 1e-9);
    engine.clock().set_time_scale(0.000001);
    engine.run_frames(35);
    EXPECT_NEAR(player.weight("walk"), 0.5f, 1e-5f);
}

// Fading to the clip already playing neither rewinds it nor dips its weight: after 14 frames it
// stands at 0.4 s.
TEST_F(AnimationPlayerTest, FadingToThePlayingClipGoesOnFromWhereItIs) {
    player.play("walk");
    engine.run_frames(14);
    player.cross_fade("walk", 0.3);
    EXPECT_NEAR(player.time("walk"), 0.4, 1e-9);
    EXPECT_EQ(player.weight("walk"), 1.0f);
}

TEST_F(AnimationPlayerTest, AClipThatDoesNotLoopStopsAtItsEndALoopingOneStartsOver) {
    player.play("wave");
    engine.run_frames(17);  // 0.486 s of 0.5
    EXPECT_TRUE(player.is_playing("wave"));
    // The 18th frame reaches 0.514 s, past the end. The clip stops but keeps its name as the
    // current one.
    engine.run_frames(1);
    EXPECT_FALSE(player.is_playing("wave"));
    EXPECT_EQ(player.current_clip(), "wave");

    player.play("walk");
    engine.run_frames(36);  // 36/35 s of a 1 s loop
    EXPECT_TRUE(player.is_playing("walk"));
    // The loop carries the overshoot on: 36/35 s less the clip's 1 s leaves 1/35 s, not 0.
    EXPECT_NEAR(player.time("walk"), 1.0 / 35.0, 1e-9);
}

// Enabling starts the default clip, unless automatic play is off.
TEST_F(AnimationPlayerTest, PlaysItsDefaultClipWhenEnabled) {
    player.set_enabled(false);
    player.default_clip = "walk";
    EXPECT_FALSE(player.is_playing());
    player.set_enabled(true);
    EXPECT_TRUE(player.is_playing("walk"));
    EXPECT_EQ(player.weight("walk"), 1.0f);

    player.set_enabled(false);
    player.play_automatically = false;
    // Chosen while disabled, idle must survive enabling; the default, walk, would otherwise
    // replace it.
    player.play("idle");
    player.set_enabled(true);
    EXPECT_EQ(player.current_clip(), "idle");
}

}  // namespace
}  // namespace busline
