// The text reveal: which text shows at which progress, markup kept whole, and real-time pace.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/text_tween.hpp"

namespace busline {
namespace {

/// The text without its tags, as a reader sees it.
std::string visible(const std::string& rich) {
    std::string out;
    bool in_tag = false;
    for (char c : rich) {
        // Both brackets are dropped because of the order of the three checks: '<' raises the flag
        // before the append, and '>' lowers it after. From "<b>P</b>" only "P" is left.
        if (c == '<') in_tag = true;
        if (!in_tag) out += c;
        if (c == '>') in_tag = false;
    }
    return out;
}

TEST(RevealText, ShowsTheFirstRoundedShareOfTheTarget) {
    EXPECT_EQ(reveal_text("", "Pick up", 0.0), "");
    EXPECT_EQ(reveal_text("", "Pick up", 1.0 / 7.0), "P");
    EXPECT_EQ(reveal_text("", "Pick up", 0.5), "Pick");  // 3.5 rounds up
    // 0.45 of seven characters is 3.15, which rounds down to three.
    EXPECT_EQ(reveal_text("", "Pick up", 0.45), "Pic");
    EXPECT_EQ(reveal_text("", "Pick up", 1.0), "Pick up");
    // Progress above 1 is held at the whole target.
    EXPECT_EQ(reveal_text("", "Pick up", 7.0), "Pick up");
}

TEST(RevealText, OverwritesTheOldContentFromTheLeft) {
    EXPECT_EQ(reveal_text("Mission", "Go now!", 0.0), "Mission");
    // Three of seven characters are new, "Go ", and the old text goes on from its fourth
    // character, "sion".
    EXPECT_EQ(reveal_text("Mission", "Go now!", 3.0 / 7.0), "Go sion");
    EXPECT_EQ(reveal_text("Mission", "Go now!", 1.0), "Go now!");
}

TEST(RevealText, MarkupIsNeitherCountedNorCut) {
    const std::string target = "<b>Pick</b> <color=#ff0000>up</color>";
    // Tags do not count towards the length, so n / 7 asks for n characters of "Pick up".
    auto at = [&](int n) { return reveal_text("", target, n / 7.0); };
    EXPECT_EQ(at(2), "<b>Pi</b>");
    EXPECT_EQ(at(4), "<b>Pick</b>");
    EXPECT_EQ(at(5), "<b>Pick</b> ");
    EXPECT_EQ(at(6), "<b>Pick</b> <color=#ff0000>u</color>");
    EXPECT_EQ(at(7), target);
    for (int step = 0; step <= 100; ++step) {
        const std::string shown = reveal_text("", target, step / 100.0);
        // The expected count repeats the rounding of the reveal: step 50 gives 3.5 + 0.5, cut to
        // 4, so "Pick".
        const std::size_t n = static_cast<std::size_t>(step * 7 / 100.0 + 0.5);
        EXPECT_EQ(visible(shown), std::string("Pick up").substr(0, n)) << shown;
        // A tag cut in the middle would leave a '<' without its '>', so equal counts show the tags
        // are whole.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '<'), std::count(shown.begin(), shown.end(), '>')) << shown;
    }
}

TEST(RevealText, TheOldPartIsReopenedWithItsTags) {
    // "N" takes the place of "O"; the rest of the old text still needs its opening tag, which is
    // written again after the new part.
    EXPECT_EQ(reveal_text("<b>Old text</b>", "New", 1.0 / 3.0), "N<b>ld text</b>");
    EXPECT_EQ(reveal_text("<b>Old text</b>", "New", 0.0), "<b>Old text</b>");
}

TEST(RevealText, AStrayBracketAndAWideCharacterAreOneCharacterEach) {
    EXPECT_EQ(reveal_text("", "a < b", 0.6), "a <");
    // Four of five characters. The é takes more than one byte in UTF-8, so counting bytes would
    // cut too early.
    EXPECT_EQ(reveal_text("", "Café!", 0.8), "Café");
    EXPECT_EQ(reveal_text("", "Café!", 0.6), "Caf");
}

// The parameter is the factor of the game clock; the expected texts are the same for each factor.
class TextTweenClock : public ::testing::TestWithParam<double> {};

TEST_P(TextTweenClock, RunsOnRealTimeWhateverTheGameClock) {
    engine::Engine engine;
    auto& label = engine.create_object("Label").add_component<engine::Text>();
    engine.frame();
    engine.clock().set_time_scale(GetParam());
    TextTween& tween = tween_text(label, "Pick up", 1.0);
    EXPECT_EQ(label.text, "");
    // Frames add up over the calls, 35 to a second: 5, 17, 34 and at last 35, where the tween of
    // one second ends.
    auto after = [&](int frames) {
        engine.run_frames(frames);
        return label.text;
    };
    EXPECT_EQ(after(5), "P");      // 1/7 s
    EXPECT_EQ(after(12), "Pic");   // 17/35 s: 3.4 characters
    EXPECT_EQ(after(17), "Pick up");  // 34/35 s: all shown, not yet over
    EXPECT_TRUE(tween.playing());
    EXPECT_EQ(after(1), "Pick up");
    EXPECT_FALSE(tween.playing());
}

INSTANTIATE_TEST_SUITE_P(Factors, TextTweenClock, ::testing::Values(1.0, 0.000001, 2.0));

TEST(TextTween, ANewTweenReplacesTheRunningOneAndStartsFromWhatIsShown) {
    engine::Engine engine;
    auto& label = engine.create_object("Label").add_component<engine::Text>();
    label.text = "Old";
    engine.frame();
    tween_text(label, "Long text", 1.0);
    engine.run_frames(7);  // 0.2 s: 1.8 characters
    // 1.8 characters round to two, so "Lo" covers "Ol" and the old "d" stays.
    EXPECT_EQ(label.text, "Lod");
    // A duration of zero finishes inside the call, with no frame needed.
    TextTween& again = tween_text(label, "New", 0.0);
    EXPECT_EQ(label.text, "New");
    EXPECT_FALSE(again.playing());
    // The label and one tween: a replaced tween left on the object would raise the count.
    EXPECT_EQ(label.game_object().component_count(), 2u);
}

}  // namespace
}  // namespace busline
