// Delayed calls by name: when they run, what they survive and what ends them.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine_test::Journal;

// Records its frame hooks and its called operations as "Caller:call Name".
class Caller : public engine_test::Recorder {
public:
    // Each name is captured as a pointer to a string literal, which lives as long as the program,
    // so the operations can still read it long after this loop has ended.
    explicit Caller(Journal& journal) : Recorder(journal) {
        for (const char* name : {"Ping", "Pong", "Pang"})
            register_call(name, [this, name] { note(std::string("call ") + name); });
        // Asks for another call with no delay while the engine is in the middle of running calls,
        // so a test can see which frame that second call lands in.
        register_call("Chain", [this] {
            note("call Chain");
            invoke("Ping", 0.0);
        });
    }
};

class DelayedCalls : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it: the recorders hold this journal and
    // may still write to it while the engine shuts down.
    Journal journal;
    engine::Engine engine;
    // Points into the loaded scene. SetUp sets it again at each load, and it must not be used once
    // its object has been destroyed.
    Caller* caller = nullptr;

    // Also called from inside two tests to load the scene anew; from then on caller is the new
    // component, not the one used before.
    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            caller = &e.create_object("Caller").add_component<Caller>(journal);
        });
    }
    Journal calls() const { return engine_test::only(journal, {"call"}); }
};

// Pong and Pang share the due time 0.5 and must keep the order they were asked for, while Ping,
// asked for second but due at 0.25, comes first. Frames of 0.25 add up exactly in binary, so
// rounding plays no part here.
TEST_F(DelayedCalls, RunAfterUpdateInTheFrameTheyBecomeDueInDueOrder) {
    caller->invoke("Pong", 0.5);
    caller->invoke("Ping", 0.25);
    caller->invoke("Pang", 0.5);
    engine.frame(0.25);
    EXPECT_EQ(engine_test::only(journal, {"update", "call", "late_update"}),
              (Journal{"Caller:update", "Caller:call Ping", "Caller:late_update"}));

    journal.clear();
    engine.frame(0.25);
    EXPECT_EQ(
        engine_test::only(journal, {"update", "call", "late_update"}),
        (Journal{"Caller:update", "Caller:call Pong", "Caller:call Pang", "Caller:late_update"}));

    // Each call runs once: 2.5 seconds more bring no repeats.
    journal.clear();
    engine.run_frames(10, 0.25);
    EXPECT_TRUE(calls().empty());
}

// The running sum of frame times rarely hits a due time to the last bit; a frame that lands on
// it must still run the call, not the one after.
TEST_F(DelayedCalls, RunInTheFrameThatReachesTheDueTime) {
    struct Case {
        double frame;
        double delay;
        int frames_until_due;
    };
    // The counts are the delay divided by the frame time, rounded up. With 35 frames to the
    // second, 0.2 s is exactly 7 frames, while 0.5 s is 17.5 and so takes 18. With frames of 0.3
    // s, a delay of 0.5 s is passed at 0.6, in the second frame.
    const Case cases[] = {
        {engine::Engine::default_frame_time, 1.0, 35},
        {engine::Engine::default_frame_time, 2.0, 70},
        {engine::Engine::default_frame_time, 0.2, 7},
        {engine::Engine::default_frame_time, 0.5, 18},  // overshoots
        {0.1, 1.0, 10},
        {1.0 / 60.0, 1.0, 60},
        {0.25, 0.5, 2},
        {0.3, 0.5, 2},  // overshoots
    };
    for (const Case& c : cases) {
        // Fourteen starting points, from 0 to 39 frames in, so that the same delay is added to
        // differently rounded sums of frame times.
        for (int offset = 0; offset < 40; offset += 3) {
            SCOPED_TRACE(testing::Message() << "frame " << c.frame << ", delay " << c.delay
                                            << ", after " << offset << " frames");
            // A fresh caller for each round. The load itself writes creation hooks to the journal,
            // hence the clear after it.
            SetUp();
            journal.clear();
            engine.run_frames(offset, c.frame);
            caller->invoke("Ping", c.delay);
            // One frame short of due must show nothing and the next frame must show the call, so
            // both running early and running late fail.
            engine.run_frames(c.frames_until_due - 1, c.frame);
            EXPECT_TRUE(calls().empty());
            engine.frame(c.frame);
            EXPECT_EQ(calls(), Journal{"Caller:call Ping"});
        }
    }
}

// Two orders are covered: the call is asked for before its object is hidden, then asked for while
// the component is already disabled. Three frames of 0.25 reach 0.75, past the delay of 0.5.
TEST_F(DelayedCalls, SurviveHidingAndSwitchingOff) {
    caller->invoke("Ping", 0.5);
    caller->game_object().set_active(false);
    engine.run_frames(3, 0.25);
    EXPECT_EQ(calls(), Journal{"Caller:call Ping"});

    journal.clear();
    caller->game_object().set_active(true);
    caller->set_enabled(false);
    caller->invoke("Pong", 0.5);
    engine.run_frames(3, 0.25);
    EXPECT_EQ(calls(), Journal{"Caller:call Pong"});
}

TEST_F(DelayedCalls, DieWithTheirComponent) {
    caller->invoke("Ping", 0.5);
    // The object goes at the end of the first frame, at 0.25, before the call would be due in the
    // second.
    engine.destroy(caller->game_object());
    engine.run_frames(5, 0.25);
    EXPECT_TRUE(calls().empty());
}

TEST_F(DelayedCalls, UnknownNameWritesOneLogLineAndNothingElse) {
    engine::LogCapture log;
    caller->invoke("Nope", 0.25);
    // Asserted rather than expected, since the next line reads the first entry. The line is
    // written when the call is asked for, not when it would have been due.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Nope"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(engine.delayed_calls().pending(), 0u);
    engine.run_frames(3, 0.25);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// Chain runs at 0.25 and asks for Ping, which is due at that same moment yet waits for the second
// frame. An operation that keeps asking for itself with no delay therefore cannot hold up a single
// frame forever.
TEST_F(DelayedCalls, CallScheduledByACallWithNoDelayRunsTheNextFrame) {
    caller->invoke("Chain", 0.25);
    engine.frame(0.25);
    EXPECT_EQ(calls(), Journal{"Caller:call Chain"});
    journal.clear();
    engine.frame(0.25);
    EXPECT_EQ(calls(), Journal{"Caller:call Ping"});
}

TEST_F(DelayedCalls, SceneReplacementDropsPendingCalls) {
    caller->invoke("Ping", 0.5);
    SetUp();  // the same scene again: a new Caller of the same name must not inherit the call
    engine.run_frames(4, 0.25);
    EXPECT_TRUE(calls().empty());
}

}  // namespace

namespace {

/// Counts the calls of its one operation.
class Pinger : public engine::Component {
public:
    Pinger() { register_call("Ping", [this] { ++pings; }); }
    int pings = 0;
};

TEST(CancelInvoke, DropsThePendingCallsOfThatNameOnlyAndLaterOnesRun) {
    engine::Engine engine;
    auto& pinger = engine.create_object("Pinger").add_component<Pinger>();
    pinger.invoke("Ping", 1.0);
    pinger.invoke("Ping", 2.0);
    pinger.cancel_invoke("Ping");
    pinger.cancel_invoke("Pong");  // an unknown name cancels nothing, writes nothing
    pinger.invoke("Ping", 1.5);
    // 105 frames of the default length are three seconds, enough for the calls at 1.0, 1.5 and 2.0
    // alike. Only the one asked for after the cancel is left, so the count is 1 and not 3.
    engine.run_frames(35 * 3);
    EXPECT_EQ(pinger.pings, 1);
}

}  // namespace
