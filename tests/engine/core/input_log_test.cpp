// Key state as the frame loop latches it, and the diagnostic log with its sinks.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Key;

TEST(Input, KeyPressedBetweenFramesIsDownForExactlyTheNextFrame) {
    engine::Engine engine;
    std::vector<bool> down_in_update;
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        e.create_object("Reader").add_component<engine_test::Script>(
            [&e, &down_in_update] { down_in_update.push_back(e.input().key_down(Key::space)); });
    });
    engine::Input& input = engine.input();
    // This frame, before any press, gives the first false in the list expected below.
    engine.frame();
    input.press(Key::space);
    EXPECT_FALSE(input.key_down(Key::space)) << "counts from the next frame on";
    // Held and down differ here: held follows the press at once, while down waits for the next
    // frame to begin.
    EXPECT_TRUE(input.key_held(Key::space));
    engine.run_frames(3);
    EXPECT_EQ(down_in_update, (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(input.key_held(Key::space));
    EXPECT_FALSE(input.key_down(Key::escape));

    // A tap released before the frame still counts once.
    down_in_update.clear();
    // Space is still held from the first part, so it is released first; the press after it is then
    // a new one.
    input.release(Key::space);
    input.press(Key::space);
    input.release(Key::space);
    engine.run_frames(2);
    EXPECT_EQ(down_in_update, (std::vector<bool>{true, false}));
    EXPECT_FALSE(input.key_held(Key::space));
}

TEST(Input, LettersAreKeysOfTheirOwnInEitherCase) {
    struct Case {
        char letter;
        bool is_letter;
        engine::Key key;
    };
    // The characters '[' and '@' stand directly after 'Z' and directly before 'A' in ASCII, so
    // they catch a letter range that is one too wide at either end.
    for (const Case& c : {Case{'a', true, engine::Key::a}, Case{'h', true, engine::Key::h}, Case{'T', true, engine::Key::t},
                          Case{'z', true, engine::Key::z}, Case{'1', false, engine::Key::escape},
                          Case{'[', false, engine::Key::escape}, Case{'@', false, engine::Key::escape}}) {
        // Set beforehand to a key that no letter gives, which shows that a character that is no
        // letter leaves the key untouched.
        engine::Key key = engine::Key::escape;
        EXPECT_EQ(engine::letter_key(c.letter, key), c.is_letter) << c.letter;
        EXPECT_EQ(key, c.key) << c.letter;
    }
}

TEST(Input, ThePadIsReadOnceAFrameAndItsButtonsGoDownOnce) {
    engine::Engine engine;
    struct Seen {
        bool a_down, a_held, back_down;
        float trigger;
    };
    std::vector<Seen> seen;
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        e.create_object("Reader").add_component<engine_test::Script>([&e, &seen] {
            const engine::Input& in = e.input();
            seen.push_back({in.pad_down(engine::PadButton::a), in.pad().pressed(engine::PadButton::a),
                            in.key_down(Key::escape), in.pad().right_trigger});
        });
    });
    engine::Input& input = engine.input();
    // Ties the pad to the keyboard: from here on button y acts as the escape key, which the reader
    // sees through key_down.
    input.bind(engine::PadButton::y, Key::escape);
    engine.frame();
    engine::PadState pad;
    pad.connected = true;
    pad.set(engine::PadButton::a, true);
    pad.right_trigger = 0.5f;
    input.set_pad(pad);
    EXPECT_FALSE(input.pad().connected) << "counts from the next frame on";
    // These two frames give entries 1 and 2: a goes down in the first, and in the second it is
    // only held.
    engine.run_frames(2);
    pad.set(engine::PadButton::a, false);
    pad.set(engine::PadButton::y, true);
    input.set_pad(pad);
    // Entries 3 and 4: a is up, and the bound y makes escape go down once, in entry 3.
    engine.run_frames(2);
    EXPECT_TRUE(input.key_held(Key::escape)) << "a bound button holds its key while it is down";
    pad.set(engine::PadButton::y, false);
    input.set_pad(pad);
    engine.frame();
    EXPECT_FALSE(input.key_held(Key::escape));
    // One frame, then two, two and one make six. An ASSERT, because the loop below uses the size
    // to index arrays of six.
    ASSERT_EQ(seen.size(), 6u);
    const bool a_down[] = {false, true, false, false, false, false};
    const bool a_held[] = {false, true, true, false, false, false};
    const bool back_down[] = {false, false, false, true, false, false};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].a_down, a_down[i]);
        EXPECT_EQ(seen[i].a_held, a_held[i]);
        EXPECT_EQ(seen[i].back_down, back_down[i]);
        // The trigger was set once and the same state is passed on each time, so it reads 0.5 from
        // entry 1 on, whatever the buttons do.
        EXPECT_FLOAT_EQ(seen[i].trigger, i == 0 ? 0.0f : 0.5f);
    }
}

TEST(Log, SinksReceiveEachLineInOrderUntilRemoved) {
    std::vector<std::string> first, second;
    // The line arrives as a view, so the sink makes a string of its own to keep. The number
    // returned is what removes the sink later.
    const int a = engine::add_log_sink([&](std::string_view l) { first.emplace_back(l); });
    const int b = engine::add_log_sink(
        [&](std::string_view l) { second.emplace_back(std::string("b ") += l); });
    engine::log_line("one");
    engine::remove_log_sink(a);
    engine::log_line("two");
    engine::remove_log_sink(b);
    engine::log_line("three");
    EXPECT_EQ(first, (std::vector<std::string>{"one"}));
    EXPECT_EQ(second, (std::vector<std::string>{"b one", "b two"}));
}

TEST(Log, SinkMayRemoveItselfWhileALineIsWritten) {
    int calls = 0;
    // Declared before the sink and captured by reference, since the number is only known once
    // add_log_sink has returned. The sink reads it when the first line is written.
    int id = 0;
    id = engine::add_log_sink([&](std::string_view) {
        ++calls;
        engine::remove_log_sink(id);
    });
    engine::log_line("once");
    engine::log_line("twice");
    EXPECT_EQ(calls, 1);
}

TEST(Log, CaptureCollectsTheLinesWrittenWhileItLives) {
    engine::log_line("before");
    // Optional, so that the capture can be ended by reset() in the middle of the test rather than
    // at the end of its scope.
    std::optional<engine::LogCapture> outer;
    outer.emplace();
    {
        engine::LogCapture inner;
        engine::log_line("a");
        engine::log_line("b");
        engine::log_line("a");
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"a", "b", "a"}));
        EXPECT_TRUE(inner.contains("b"));
        EXPECT_FALSE(inner.contains("before"));
        EXPECT_FALSE(inner.contains("a "));  // whole lines only
        EXPECT_EQ(inner.count("a"), 2);
        // Empties the inner capture alone: the outer one still has a, b, a when it is checked
        // below.
        inner.clear();
        EXPECT_TRUE(inner.lines().empty());
    }
    engine::log_line("after");
    EXPECT_EQ(outer->lines(), (std::vector<std::string>{"a", "b", "a", "after"}));
    outer.reset();
    engine::log_line("nobody listens");  // no sink left: must not reach the ended capture
}

}  // namespace

namespace {

TEST(RandomSource, ASeedReplaysTheSameNumbersWithinTheRange) {
    engine::Engine a, b;
    a.random().seed(7);
    b.random().seed(7);
    for (int i = 0; i < 200; ++i) {
        // The upper bound is left out, so the numbers run from 15 to 29. Drawing from both engines
        // in turn also shows that each has a source of its own.
        const int n = a.random().range(15, 30);
        EXPECT_EQ(n, b.random().range(15, 30));
        EXPECT_GE(n, 15);
        EXPECT_LE(n, 29);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(a.random().range(5, 5), 5);
}

}  // namespace
