// The command line both programs read: options in order, words between them, and an empty
// value taken for none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/command_line.hpp"

namespace busline::app {
namespace {

// Runs `read_arguments` as a program's main would: "program" takes the place of argv[0], `--trace`
// is declared as a flag and `--data` and `--tap` as options with a value. `words` is taken by
// value because argv needs writable characters; the insertion comes first, since it could move the
// strings the pointers refer to.
std::optional<Arguments> read(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return read_arguments(static_cast<int>(argv.size()), argv.data(), {"--trace"}, {"--data", "--tap"}, error);
}

TEST(CommandLine, ReadsOptionsInOrderAndTheWordsBetween) {
    std::string error;
    const auto read_back = read({"a.scn", "--tap", "X", "--trace", "b.scn", "--tap", "Y"}, error);
    ASSERT_TRUE(read_back) << error;
    ASSERT_EQ(read_back->options.size(), 3u);
    EXPECT_EQ(read_back->options[0].name, "--tap");
    EXPECT_EQ(read_back->options[0].value, "X");
    EXPECT_EQ(read_back->options[1].name, "--trace");
    // The second `--tap` has its own entry instead of replacing the first, and `b.scn` did not
    // become the value of `--trace`.
    EXPECT_EQ(read_back->options[2].value, "Y");
    EXPECT_EQ(read_back->words, (std::vector<std::string>{"a.scn", "b.scn"}));
    EXPECT_FALSE(read_back->help);
    // `-h` is recognised although `read` declares it in neither list.
    EXPECT_TRUE(read({"-h"}, error)->help);
}

TEST(CommandLine, RefusesUnknownOptionsAndMissingOrEmptyValues) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // A value can be missing at the end of the line or be present but empty; in the last case
    // `x.scn` must not be taken in its place.
    for (const Case& c : {Case{{"--fly"}, "unknown option --fly"},
                          Case{{"x.scn", "--data"}, "--data needs a value"},
                          Case{{"--data", ""}, "--data needs a value"},
                          Case{{"--tap", "", "x.scn"}, "--tap needs a value"}}) {
        std::string error;
        EXPECT_FALSE(read(c.words, error));
        EXPECT_EQ(error, c.error);
    }
}

// Each reader returns an empty string on success, otherwise the message for the player, quoting
// the refused text.
TEST(CommandLine, SharedValuesAreReadAndRefusedAlike) {
    int level = 0, width = 0, height = 0;
    EXPECT_EQ(read_level("20", level), "");
    EXPECT_EQ(level, 20);
    EXPECT_EQ(read_level("21", level), "--level takes a level number from 1 to 20, not '21'");
    EXPECT_EQ(read_size("2532x1170", width, height), "");
    // Both numbers in one comparison: 25321170.
    EXPECT_EQ(width * 10000 + height, 2532 * 10000 + 1170);
    EXPECT_EQ(read_size("2532x", width, height), "--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '2532x'");
    engine::SafeArea insets;
    EXPECT_EQ(read_safe_area("1,2,3", insets), "--safe-area takes LEFT,TOP,RIGHT,BOTTOM insets in pixels, not '1,2,3'");
    // The insets parse on their own; only against a screen do they fail, as 700 + 600 = 1300
    // exceeds the width of 1280.
    EXPECT_EQ(read_safe_area("700,0,600,0", insets), "");
    EXPECT_EQ(check_room(insets, 1280, 720), "--safe-area leaves no room on a 1280x720 screen");
    float time_of_day = 0.0f;
    EXPECT_EQ(read_time_of_day("1", time_of_day), "--time-of-day takes a fraction of the day from 0 up to 1, not '1'");
}

}  // namespace
}  // namespace busline::app
