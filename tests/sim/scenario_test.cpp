// The scenario language: how lines split into words and which lines are refused, with where.

#include <gtest/gtest.h>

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
             Case{"expect text A \"two words\"", {"expect", "text", "A", "two words"}},
             Case{"expect text A \"\"", {"expect", "text", "A", ""}},
             Case{"expect log \"say \\\"hi\\\" \\\\ \"", {"expect", "log", "say \"hi\" \\ "}},
             Case{"click B # press it", {"click", "B"}},
             Case{"expect text A \"# not a comment\"", {"expect", "text", "A", "# not a comment"}},
             Case{"   \t  ", {}},
         }) {
        std::string error;
        auto words = split_words(c.line, error);
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(ScenarioParse, ReadsStepsWithTheirLines) {
    ParseError error;
    auto s = parse_scenario("# intro\nstart GamePlay\n\nwait 2.5\nexpect text Label \"Loading.\"\n", "a.scn",
                            Runner::language(), error);
    ASSERT_TRUE(s) << error.message;
    ASSERT_EQ(s->steps.size(), 3u);
    EXPECT_EQ(s->steps[0].line, 2);
    EXPECT_EQ(s->steps[1].line, 4);
    EXPECT_EQ(s->steps[1].args, std::vector<std::string>{"2.5"});
    EXPECT_EQ(Runner::language()[s->steps[2].command], "expect text <object> <text>");
}

TEST(ScenarioParse, RefusesABadLineNamingItsPlace) {
    struct Case {
        const char* text;
        const char* message_start;
    };
    for (const Case& c : {
             Case{"start GamePlay\nfly away\n", "b.scn:2: unknown command 'fly'"},
             Case{"wait soon\n", "b.scn:1: 'soon' is not a number of 0 or more"},
             Case{"wait -1\n", "b.scn:1: '-1' is not a number of 0 or more"},
             Case{"wait frames 0\n", "b.scn:1: '0' is not a positive count"},
             Case{"store levels 3.5\n", "b.scn:1: '3.5' is not a whole number"},
             Case{"store levels 99999999999\n", "b.scn:1: '99999999999' is not a whole number"},
             Case{"contact hit A B\n", "b.scn:1: 'hit' is not enter, stay or leave"},
             Case{"expect text A \"open\n", "b.scn:1: a quoted text is not closed"},
             Case{"\n\nexpect shown\n", "b.scn:3: 'expect' takes:\n    expect shown <object>"},
             Case{"key escape\n", "b.scn:1: 'key' takes:\n    key back"},
         }) {
        ParseError error;
        EXPECT_FALSE(parse_scenario(c.text, "b.scn", Runner::language(), error)) << c.text;
        EXPECT_EQ(error.message.rfind(c.message_start, 0), 0u) << error.message;
    }
}

TEST(ScenarioParse, AMissingFileIsAClearError) {
    ParseError error;
    EXPECT_FALSE(load_scenario("/nonexistent/x.scn", Runner::language(), error));
    EXPECT_EQ(error.message, "/nonexistent/x.scn: cannot read the scenario file");
}

}  // namespace
}  // namespace busline::sim
