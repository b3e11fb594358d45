// The open-and-reverse prop: one opening at a time, closing by itself after 3 s of real time.

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "src/route/anim_control.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class AnimControlTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& door = e.create_object("Door");
            door.add_component<engine::Animator>();
            door.add_component<AnimControl>();
        });
    }
    AnimControl& control() { return *find("Door").get_component<AnimControl>(); }
    engine::Animator& animator() { return *find("Door").get_component<engine::Animator>(); }
    bool closing() { return animator().get_bool("reverseAnim"); }

    engine::LogCapture log;
};

TEST_F(AnimControlTest, TheAnimatorIsOffUntilTheFirstOpening) {
    EXPECT_FALSE(animator().enabled());
    control().AnimPLay();
    EXPECT_TRUE(animator().enabled());
    EXPECT_FALSE(closing());
    EXPECT_EQ(log.count("OpenAnim"), 1);
    control().DisAbleAnim();
    EXPECT_FALSE(animator().enabled());
}

TEST_F(AnimControlTest, ClosesByItselfAfterThreeRealSecondsEvenWithTheClockFrozen) {
    engine.clock().set_time_scale(0.000001);
    control().AnimPLay();
    engine.run_frames(3 * frames_per_second - 1);
    EXPECT_FALSE(closing());
    engine.frame();
    EXPECT_TRUE(closing());
    // Ready again: the next request opens.
    control().AnimPLay();
    EXPECT_FALSE(closing());
}

TEST_F(AnimControlTest, RequestsDuringTheOpeningOnlyWriteTheLogLine) {
    control().AnimPLay();
    run_real(1.0);
    control().DisAbleAnim();
    control().AnimPLay();
    control().AnimPLay();
    EXPECT_EQ(log.count("OpenAnim"), 3);
    EXPECT_FALSE(animator().enabled());
    EXPECT_FALSE(closing());
    // The opening keeps its first deadline.
    engine.run_frames(2 * frames_per_second - 1);
    EXPECT_FALSE(closing());
    engine.frame();
    EXPECT_TRUE(closing());
}

TEST_F(AnimControlTest, ASecondRequestAfterAnOutsideReverseClosesAtOnce) {
    control().AnimPLay();  // 0 s
    run_real(1.0);
    control().SetReverse();
    control().AnimPLay();  // 1 s: the second since the last reverse
    EXPECT_TRUE(closing());
    EXPECT_EQ(log.count("OpenAnim"), 2);
    run_real(0.6);
    control().AnimPLay();  // 1.6 s: a fresh opening, counted from one again
    EXPECT_FALSE(closing());
    // The openings of 0 s and 1 s were stopped: nothing closes at 3 s or 4 s.
    run_real(3.0 - 1.0 / frames_per_second);
    EXPECT_FALSE(closing());
    engine.frame();
    EXPECT_TRUE(closing());
}

}  // namespace
}  // namespace busline
