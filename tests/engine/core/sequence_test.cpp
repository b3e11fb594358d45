// Timed sequences: when they resume on each clock, and what stops them.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Sequence;
using engine::SequenceId;
using engine_test::Journal;

// Its sequences note what they reach through the owner, as game code does, so one resumed after
// the owner is gone would show up (or crash under the sanitizers).
class Sequencer : public engine_test::Recorder {
public:
    explicit Sequencer(Journal& journal) : Recorder(journal) {
        // The lambda makes a new coroutine at each start by name, since one that has ended or been
        // stopped cannot be run again.
        register_sequence("Blink", [this] { return ticking("blink"); });
    }

    // The wait comes by value, so the coroutine keeps its own copy while suspended. Calling this
    // runs none of the body; start_sequence does that, up to the co_await.
    Sequence around(engine::WaitAwaiter wait) {
        note("before");
        co_await wait;
        note("after");
    }
    // Taken by value on purpose: the text is read again after every wait, when a temporary passed
    // by the caller, such as "blink", is long gone.
    Sequence ticking(std::string what) {
        for (;;) {
            note("tick " + what);
            co_await engine::next_frame();
        }
    }
    Sequence starting_another() {
        note("before");
        co_await engine::next_frame();
        note("outer");
        // The inner sequence runs inside this call up to its own wait, so its "before" lands
        // between "outer" and "after" here.
        start_sequence(around(engine::next_frame()));
        note("after");
    }
    Sequence stopping_all() {
        note("before");
        co_await engine::next_frame();
        stop_all_sequences();
        note("after");  // a sequence runs on to its next wait, and ends there
        co_await engine::next_frame();
        note("never");
    }
    Sequence never_waiting() {
        note("before");
        // The co_return is what makes this function a coroutine, as it has no co_await.
        co_return;
    }
    /// Throws after `waits` frames.
    Sequence throwing(int waits) {
        // With waits at 0 the loop never suspends and the throw comes while start_sequence is
        // still running; with 2 it comes in the second frame after the start.
        for (int i = 0; i < waits; ++i) co_await engine::next_frame();
        note("before");
        throw std::runtime_error("out of fuel");
    }
};

// A fresh engine with one Sequencer on "Owner" below "Parent", some frames into its scene so
// that deadlines do not fall on round sums of frame times.
struct Stage {
    // Declared before the engine so that it is destroyed after it: the components hold a reference
    // to it and still write during shutdown.
    Journal journal;
    engine::Engine engine;
    // Set by the scene builder and owned by the engine, so it must not be used once the owner has
    // been destroyed at the end of a frame.
    Sequencer* owner = nullptr;

    explicit Stage(double factor = 1.0) {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            owner = &e.create_object("Parent").add_child("Owner").add_component<Sequencer>(journal);
        });
        engine.clock().set_time_scale(factor);
        engine.run_frames(10);
    }
    // Keeps only what the sequences note and drops the entries the Recorder makes for frame hooks,
    // so tests can compare whole journals.
    Journal notes() const {
        return engine_test::only(journal, {"before", "after", "outer", "tick", "never"});
    }
};

// What is done to the waiting sequence or its owner just before the tenth frame.
enum class Meddle { none, stop, destroy_owner, hide_and_show_owner };

TEST(Sequences, ResumeWhenTheirWaitIsOver) {
    struct Case {
        const char* what;
        engine::WaitAwaiter wait;
        double factor;
        int resumes_in_frame;  // 0: never
        Meddle meddle = Meddle::none;
    };
    // One second takes 35 frames, so a frame is 1/35 s; half a second is 17.5 frames and ends in
    // the 18th. Two seconds at factor 2 pass in one real second, again 35 frames. A wait of zero
    // or less still takes one frame. The waits are built before any engine exists, so their time
    // counts from the co_await.
    const Case cases[] = {
        {"a frame lands on the deadline", engine::wait_seconds(1.0), 1.0, 35},
        {"a frame overshoots the deadline", engine::wait_seconds(0.5), 1.0, 18},
        {"speed factor 2", engine::wait_seconds(2.0), 2.0, 35},
        {"speed factor 0.000001", engine::wait_seconds(0.1), 0.000001, 0},
        {"no seconds at speed factor 0.000001", engine::wait_seconds(0.0), 0.000001, 1},
        {"negative seconds", engine::wait_seconds(-1.0), 1.0, 1},
        {"real time at speed factor 0.000001", engine::wait_realtime(1.0), 0.000001, 35},
        {"real time at speed factor 2", engine::wait_realtime(1.0), 2.0, 35},
        {"next frame", engine::next_frame(), 1.0, 1},
        {"stopped mid-wait", engine::wait_seconds(1.0), 1.0, 0, Meddle::stop},
        {"owner destroyed mid-wait", engine::wait_seconds(1.0), 1.0, 0, Meddle::destroy_owner},
        {"owner hidden and shown again mid-wait", engine::wait_seconds(1.0), 1.0, 0,
         Meddle::hide_and_show_owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage(c.factor);
        const SequenceId id = stage.owner->start_sequence(stage.owner->around(c.wait), "Around");
        EXPECT_NE(id, 0u);
        EXPECT_EQ(stage.notes(), Journal{"Owner:before"});  // ran at once up to its wait

        int resumed_in = 0;
        // 200 frames are far more than the 35 of the longest wait that ends, so a 0 here means the
        // sequence did not resume.
        for (int frame = 1; frame <= 200 && !resumed_in; ++frame) {
            // This comes before the frame is run, so the sequence has waited nine frames, well
            // short of the 35 it needs.
            if (frame == 10) {
                switch (c.meddle) {
                    case Meddle::none: break;
                    case Meddle::stop: stage.owner->stop_sequence(id); break;
                    case Meddle::destroy_owner:
                        stage.engine.destroy(stage.owner->game_object());
                        break;
                    case Meddle::hide_and_show_owner:
                        // Hidden and shown with no frame between, so the sequence has to end in
                        // the hiding itself; a check made once a frame would miss it.
                        stage.engine.find("Parent")->set_active(false);
                        stage.engine.find("Parent")->set_active(true);
                        break;
                }
            }
            stage.engine.frame();
            if (engine_test::has(stage.journal, "Owner:after")) resumed_in = frame;
        }
        EXPECT_EQ(resumed_in, c.resumes_in_frame);
        // Only 0.1 s at factor 0.000001 is left waiting, as it needs 100000 real seconds. The
        // stopped, destroyed and hidden cases must leave nothing in the count.
        const bool still_waiting = c.resumes_in_frame == 0 && c.meddle == Meddle::none;
        EXPECT_EQ(stage.engine.sequences().count(), still_waiting ? 1u : 0u);
    }
}

TEST(Sequences, SequenceStartedFromASequenceRunsAtOnceAndResumesNextFrame) {
    Stage stage;
    stage.owner->start_sequence(stage.owner->starting_another());
    stage.engine.frame();
    // The first "before" was noted at the start. The inner sequence, started during this frame, is
    // not resumed in it, so just one "after" appears, the outer one.
    EXPECT_EQ(stage.notes(),
              (Journal{"Owner:before", "Owner:outer", "Owner:before", "Owner:after"}));
    stage.journal.clear();
    stage.engine.frame();
    EXPECT_EQ(stage.notes(), Journal{"Owner:after"});
}

TEST(Sequences, SequenceThatNeverWaitsFinishesWhenStarted) {
    Stage stage;
    // An id of 0 means nothing is left running: the sequence ended within the call, though its
    // body did run.
    EXPECT_EQ(stage.owner->start_sequence(stage.owner->never_waiting()), 0u);
    EXPECT_EQ(stage.notes(), Journal{"Owner:before"});
    EXPECT_EQ(stage.engine.sequences().count(), 0u);
}

TEST(Sequences, StartByRegisteredName) {
    Stage stage;
    engine::LogCapture log;
    const SequenceId id = stage.owner->start_sequence("Blink");
    EXPECT_TRUE(stage.engine.sequences().running(id));
    EXPECT_EQ(stage.notes(), Journal{"Owner:tick blink"});
    stage.engine.frame();
    EXPECT_EQ(stage.notes(), (Journal{"Owner:tick blink", "Owner:tick blink"}));

    // An unknown name starts nothing, gives 0 and logs one line that holds the name.
    EXPECT_EQ(stage.owner->start_sequence("Nope"), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Nope"), std::string::npos) << log.lines()[0];
}

TEST(Sequences, StopOneByIdAndByName) {
    Stage stage;
    Sequencer& owner = *stage.owner;
    // Two sequences share the name "Loop", so stopping by name has to end both, while stopping by
    // id ends just the one.
    const SequenceId first = owner.start_sequence(owner.ticking("first"), "Loop");
    const SequenceId second = owner.start_sequence(owner.ticking("second"), "Loop");
    const SequenceId other = owner.start_sequence(owner.ticking("other"), "Other");

    owner.stop_sequence(other);
    // Drops the tick each sequence noted as it started, leaving those of the next frame.
    stage.journal.clear();
    stage.engine.frame();
    EXPECT_EQ(stage.notes(), (Journal{"Owner:tick first", "Owner:tick second"}));

    owner.stop_sequence("Loop");
    stage.journal.clear();
    stage.engine.run_frames(2);
    EXPECT_TRUE(stage.notes().empty());
    for (SequenceId id : {first, second, other}) EXPECT_FALSE(stage.engine.sequences().running(id));
}

TEST(Sequences, StopAllFromInsideARunningSequenceEndsItToo) {
    Stage stage;
    Sequencer& owner = *stage.owner;
    owner.start_sequence(owner.ticking("early"));
    owner.start_sequence(owner.stopping_all());
    owner.start_sequence(owner.ticking("late"));
    stage.journal.clear();
    stage.engine.frame();
    // Sequences resume in the order they were started: "early" ticks before the stop, while "late"
    // is stopped before its turn comes.
    EXPECT_EQ(stage.notes(), (Journal{"Owner:tick early", "Owner:after"}));

    stage.journal.clear();
    // Had the stopping sequence outlived its second wait, "never" would show up in these frames.
    stage.engine.run_frames(3);
    EXPECT_TRUE(stage.notes().empty());
    EXPECT_EQ(stage.engine.sequences().count(), 0u);
}

// A sequence that throws, when started or when resumed, ends there: the throw is logged once, the
// frame and the other sequences go on, and nothing is left behind to hold on to its owner.
TEST(Sequences, OneThatThrowsEndsWithOneLineInTheLog) {
    for (int waits : {0, 2}) {
        Stage stage;
        Sequencer& owner = *stage.owner;
        engine::LogCapture log;
        owner.start_sequence(owner.ticking("x"));
        const SequenceId id = owner.start_sequence(owner.throwing(waits), "Throwing");
        // Throwing during the start gives 0, like a sequence that finished at once; throwing later
        // leaves the id already handed out.
        EXPECT_EQ(id != 0, waits > 0);
        stage.engine.run_frames(4);
        ASSERT_EQ(log.lines().size(), 1u) << waits;
        EXPECT_NE(log.lines()[0].find("Throwing"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("out of fuel"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(stage.engine.sequences().count(), 1u) << "the ticking one runs on";
        // One tick at the start and one in each of the four frames make five, so the throw cost
        // the other sequence no frame.
        EXPECT_EQ(engine_test::only(stage.journal, {"tick"}).size(), 5u);
        owner.stop_all_sequences();
        EXPECT_EQ(stage.engine.sequences().count(), 0u);
    }
}

TEST(Sequences, HidingTheObjectStopsThemForGood) {
    Stage stage;
    stage.owner->start_sequence(stage.owner->ticking("x"));
    stage.owner->start_sequence("Blink");
    stage.engine.find("Parent")->set_active(false);
    // Checked before any frame runs: hiding the parent ends the sequences of objects below it at
    // once, whether started directly or by registered name.
    EXPECT_EQ(stage.engine.sequences().count(), 0u);
    stage.engine.find("Parent")->set_active(true);
    stage.journal.clear();
    stage.engine.run_frames(3);
    EXPECT_TRUE(stage.notes().empty());
}

TEST(Sequences, StartingOnAHiddenObjectIsRefusedWithALogLine) {
    Stage stage;
    stage.owner->game_object().set_active(false);
    stage.journal.clear();
    engine::LogCapture log;
    // The coroutine is created before start_sequence can refuse it, but its body has not begun, so
    // "before" is not noted.
    EXPECT_EQ(stage.owner->start_sequence(stage.owner->around(engine::next_frame()), "Around"), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(stage.notes().empty()) << "not even run up to its first wait";
    EXPECT_EQ(stage.engine.sequences().count(), 0u);
}

// Starts a sequence from its on_destroy, on itself or on another component that is going too.
class LastWords : public Sequencer {
public:
    // Without a target it starts the sequence on itself.
    LastWords(Journal& journal, Sequencer* target)
        : Sequencer(journal), target_(target ? target : this) {}
    // The coroutine is made by the target too, so its notes carry the name of the target's object,
    // not of this one.
    void on_destroy() override { target_->start_sequence(target_->around(engine::next_frame())); }

private:
    // Not owned. The target must still exist when on_destroy runs, as it does when both go in the
    // same destruction.
    Sequencer* target_;
};

TEST(Sequences, SequenceStartedWhileItsOwnerIsDestroyedNeverRuns) {
    for (bool on_parent : {false, true}) {
        SCOPED_TRACE(on_parent ? "on the parent's component" : "on itself");
        Stage stage;
        Sequencer* target = on_parent ? stage.owner : nullptr;
        // The child goes with its parent, so its on_destroy runs while the owner's object is being
        // destroyed as well.
        stage.owner->game_object().add_child("Child").add_component<LastWords>(stage.journal,
                                                                               target);
        stage.engine.destroy(stage.owner->game_object());
        // The objects go at the end of the first frame; the other two would resume a sequence that
        // had been left waiting.
        stage.engine.run_frames(3);
        EXPECT_FALSE(engine_test::has(stage.journal, "Owner:after"));
        EXPECT_FALSE(engine_test::has(stage.journal, "Child:after"));
        EXPECT_EQ(stage.engine.sequences().count(), 0u);
    }
}

}  // namespace
