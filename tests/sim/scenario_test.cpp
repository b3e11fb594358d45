// The scenario language: how lines split into words and which lines are refused, with where.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "apps/sim/runner.hpp"
#include "apps/sim/scenario.hpp"

namespace busline::sim {
namespace {

TEST(ScenarioWords, QuotesGroupAndEscapeAndHashStartsAComment) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    for (const Case& c : {
             // An empty pair of quotes still makes a word, so the second case has four words and
             // not three. A # starts a comment outside quotes but is plain text inside them. A
             // line of blanks is a success with no words, not an error.
             Case{"expect text A \"two words\"", {"expect", "text", "A", "two words"}},
             Case{"expect text A \"\"", {"expect", "text", "A", ""}},
             Case{"expect log \"say \\\"hi\\\" \\\\ \"", {"expect", "log", "say \"hi\" \\ "}},
             Case{"click B # press it", {"click", "B"}},
             Case{"expect text A \"# not a comment\"", {"expect", "text", "A", "# not a comment"}},
             Case{"   \t  ", {}},
         }) {
        std::string error;
        auto words = split_words(c.line, error);
        // The result is dereferenced on the next line, so a failed split has to end the test here;
        // an empty word list still passes.
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(ScenarioParse, ReadsStepsWithTheirLines) {
    ParseError error;
    auto s = parse_scenario("# intro\nstart GamePlay\n\nwait 2.5\nexpect text Label \"Loading.\"\n", "a.scn",
                            Runner::language(), error);
    ASSERT_TRUE(s) << error.message;
    // Stops the test before the indexing below could run past the end of steps.
    ASSERT_EQ(s->steps.size(), 3u);
    // Step lines count from 1 and include the skipped ones, so a step can be found in the file as
    // an editor shows it.
    EXPECT_EQ(s->steps[0].line, 2);
    EXPECT_EQ(s->steps[1].line, 4);
    // The command's own word is not among the arguments: "wait 2.5" keeps just "2.5", still as
    // text.
    EXPECT_EQ(s->steps[1].args, std::vector<std::string>{"2.5"});
    // A step's command is an index into the language table, so reordering that table changes the
    // stored numbers but not what this check compares.
    EXPECT_EQ(Runner::language()[s->steps[2].command], "expect text <object> <text>");
}

TEST(ScenarioParse, RefusesABadLineNamingItsPlace) {
    struct Case {
        const char* text;
        const char* message_start;
    };
    for (const Case& c : {
             Case{"start GamePlay\nfly away\n", "b.scn:2: unknown command 'fly'"},
             Case{"wait soon\n", "b.scn:1: 'soon' is not a number of seconds from 0 to 14000"},
             Case{"wait -1\n", "b.scn:1: '-1' is not a number of seconds from 0 to 14000"},
             Case{"wait frames 0\n", "b.scn:1: '0' is not a whole number of frames from 1 to 500000"},
             Case{"store levels 3.5\n", "b.scn:1: '3.5' is not a whole number"},
             Case{"store levels 99999999999\n", "b.scn:1: '99999999999' is not a whole number"},
             Case{"contact hit A B\n", "b.scn:1: 'hit' is not enter, stay or leave"},
             Case{"expect text A \"open\n", "b.scn:1: a quoted text is not closed"},
             Case{"\n\nexpect shown\n", "b.scn:3: 'expect' takes:\n    expect shown <object>"},
             Case{"key escape\n", "b.scn:1: 'key' takes:\n    key back"},
         }) {
        ParseError error;
        EXPECT_FALSE(parse_scenario(c.text, "b.scn", Runner::language(), error)) << c.text;
        // rfind with position 0 can match at the start only, so this is a prefix test. Whatever
        // follows the prefix, such as further usage lines, is left open.
        EXPECT_EQ(error.message.rfind(c.message_start, 0), 0u) << error.message;
    }
}

// Every number is held to what its step can carry out, so nothing the parser lets through can
// crash the runner or keep it busy for ever.
TEST(ScenarioParse, RefusesNumbersBeyondWhatTheirStepCanCarryOut) {
    struct Case {
        const char* text;
        const char* message_start;
    };
    for (const Case& c : {
             // Both ends of the number range count: 1e300 is a valid double far above 250, while
             // 1e-400 is too small for a double and is refused although it lies between 0 and 250.
             // The wait frames case fits a 32-bit int and still exceeds its step's own limit.
             Case{"bus speed 1e300\n", "c.scn:1: '1e300' is not a speed in km/h from 0 to 250"},
             Case{"bus speed 251\n", "c.scn:1: '251' is not a speed in km/h from 0 to 250"},
             Case{"bus speed 1e-400\n", "c.scn:1: '1e-400' is not a speed in km/h from 0 to 250"},
             Case{"wait real 1e300\n", "c.scn:1: '1e300' is not a number of seconds from 0 to 14000"},
             Case{"wait 14000.5\n", "c.scn:1: '14000.5' is not a number of seconds from 0 to 14000"},
             Case{"wait frames 2147483647\n", "c.scn:1: '2147483647' is not a whole number of frames from 1 to 500000"},
             Case{"autopilot 1e300\n", "c.scn:1: '1e300' is not a number of seconds from 0 to 14000"},
             Case{"wait nan\n", "c.scn:1: 'nan' is not a number of seconds"},
             Case{"expect fill A inf\n", "c.scn:1: 'inf' is not a number from 0 to 1"},
             Case{"expect tint A 2 0 0 0\n", "c.scn:1: '2' is not a number from 0 to 1"},
             Case{"expect fill A 0.5 within -1\n", "c.scn:1: '-1' is not a number of 0 or more"},
             Case{"expect saves -1\n", "c.scn:1: '-1' is not a whole number of 0 or more"},
             Case{"expect position A 1e6 0 0 within 1\n", "c.scn:1: '1e6' is not a number of metres from -100000 to 100000"},
             Case{"expect rotation A 0 1e300 0 within 1\n", "c.scn:1: '1e300' is not a number of degrees from -3600 to 3600"},
             Case{"expect material A -1 Glass\n", "c.scn:1: '-1' is not a whole number of 0 or more"},
             Case{"tap 10 721\n", "c.scn:1: '721' is not a number of reference pixels from 0 to 720"},
             Case{"tap -1 10\n", "c.scn:1: '-1' is not a number of reference pixels from 0 to 2160"},
             Case{"advert popup 1001\n", "c.scn:1: 'popup' is not banner, interstitial or rewarded"},
             Case{"advert banner 1e3\n", "c.scn:1: '1e3' is not a whole number"},
             Case{"expect vehicle useSteeringWheel maybe\n", "c.scn:1: 'maybe' is not on or off"},
             Case{"expect parameter A onOff 1\n", "c.scn:1: '1' is not true or false"},
             Case{"expect log matches \"(open\"\n", "c.scn:1: '(open' is not a regular expression"},
             Case{"expect text A matches \"[z-a]\"\n", "c.scn:1: '[z-a]' is not a regular expression"},
         }) {
        // A fresh error for each case, so a message left by an earlier one cannot satisfy the
        // check below.
        ParseError error;
        EXPECT_FALSE(parse_scenario(c.text, "c.scn", Runner::language(), error)) << c.text;
        EXPECT_EQ(error.message.rfind(c.message_start, 0), 0u) << error.message;
    }
}

// The matcher backtracks: a pattern that could keep it busy for ever is refused before anything
// runs, and so is a back-reference or a count the library cannot hold.
TEST(ScenarioParse, RefusesRegularExpressionsThatCouldMatchForEver) {
    // One character over the longest accepted pattern; the list further down takes 200.
    const std::string long_pattern(201, 'a');
    // The first four repeat a group that can itself match in several ways. With (a|a)*X, each a
    // can be taken by either branch, so a run of 20 without an X gives 2^20, about a million,
    // paths to try.
    for (const std::string& pattern : {std::string("(.*)*X"), std::string("(a|a)*X"), std::string("((ab)+)+"),
                                       std::string("(x(a*)y)*"), std::string("(a)\\1"),
                                       std::string("\\99999999999999999999"), std::string("a{100000}"),
                                       std::string("a{2,99999999999999999999}"), long_pattern}) {
        ParseError error;
        EXPECT_FALSE(parse_scenario("expect log matches \"" + pattern + "\"\n", "r.scn", Runner::language(), error))
            << pattern;
        // The message must show the pattern unchanged, which also means the word splitter keeps a
        // backslash that stands before neither a quote nor a backslash, as in (a)\1.
        EXPECT_EQ(error.message.rfind("r.scn:1: '" + pattern + "' is not a regular expression the runner takes", 0), 0u)
            << error.message;
    }
    // These look like the refused ones but stay bounded. (ab)+c repeats a fixed text, and ([(]*x)?
    // takes its group at most once. A parenthesis in brackets or after a backslash opens no group,
    // so in a\(b*\)* the last star repeats just a literal parenthesis.
    for (const std::string& pattern : {std::string("Loading: [0-9]+%"), std::string("(ab)+c"), std::string("([(]*x)?"),
                                       std::string("(?:day|night) [0-9]{1,3}"), std::string("a\\(b*\\)*"),
                                       std::string("[\\s\\S]*"), std::string(200, 'a')}) {
        ParseError error;
        EXPECT_TRUE(parse_scenario("expect log matches \"" + pattern + "\"\n", "r.scn", Runner::language(), error))
            << pattern << ": " << error.message;
    }
}

TEST(ScenarioParse, TakesTheSmallestAndLargestNumbersEachStepCanCarryOut) {
    ParseError error;
    // Limits are inclusive. 1e-40 is below the normal range of a float but not of a double, so it
    // must pass where 1e-400 fails. A tolerance after "within" has no upper limit here, and
    // -2147483648 is the smallest 32-bit int.
    EXPECT_TRUE(parse_scenario("bus speed 1e-40\nbus speed 250\nwait 14000\nwait real 0\nwait frames 500000\n"
                               "expect tint A 1e-40 0 0 0\ntap 0 720\nexpect heading A -3600 within 1e300\n"
                               "advert rewarded -2147483648\nexpect text A matches \"Loading: [0-9]+%\"\n",
                               "d.scn", Runner::language(), error))
        << error.message;
}

TEST(ScenarioParse, AMissingFileIsAClearError) {
    ParseError error;
    EXPECT_FALSE(load_scenario("/nonexistent/x.scn", Runner::language(), error));
    // No line number here, since the failure comes before any line is read.
    EXPECT_EQ(error.message, "/nonexistent/x.scn: cannot read the scenario file");
}

// Only a regular file of a bounded size is read: /dev/zero would grow without end, and a folder
// read as an empty scenario would pass.
TEST(ScenarioParse, ReadsRegularFilesOfABoundedSizeOnly) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto big = std::filesystem::temp_directory_path() / ("busline-big-" + std::to_string(::getpid()) + ".scn");
    {
        // Binary mode keeps each newline a single byte, so the size is exact. The inner scope
        // closes the stream, which flushes everything to disk before the size matters.
        std::ofstream out(big, std::ios::binary);
        // Sixteen bytes a line: the file cut at the limit ends with a whole line.
        const std::string line = "# padding line.\n";
        // The <= writes one line more than fits. With a limit of 160 bytes, n would run from 0 to
        // 10 and give 11 lines, 176 bytes.
        for (std::size_t n = 0; n <= max_scenario_bytes / line.size(); ++n) out << line;
    }
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{"/dev/zero", "/dev/zero: not a regular file"},
                          Case{std::filesystem::temp_directory_path().string(),
                               std::filesystem::temp_directory_path().string() + ": not a regular file"},
                          Case{big.string(), big.string() + ": larger than 16 MB, too large for a scenario"}}) {
        ParseError error;
        EXPECT_FALSE(load_scenario(c.path, Runner::language(), error)) << c.path;
        EXPECT_EQ(error.message, c.message);
    }
    // Must come after the loop, whose last case needs the file oversized. Cut to exactly the
    // limit, the file is accepted, and comments alone make a valid scenario.
    std::filesystem::resize_file(big, max_scenario_bytes);
    ParseError error;
    EXPECT_TRUE(load_scenario(big.string(), Runner::language(), error)) << error.message;
    std::filesystem::remove(big);
}

}  // namespace
}  // namespace busline::sim
