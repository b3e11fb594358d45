// Expectations on what the game asked of the platform (links, quitting) and on the log.

#include <algorithm>
#include <regex>

#include "apps/sim/steps.hpp"
#include "src/platform/links.hpp"

namespace busline::sim {

namespace {

void expect_link(Run& r, const Args& a) {
    const auto& links = recorded_links();
    std::string asked;
    for (const auto& l : links) asked += (asked.empty() ? "" : ", ") + l;
    // The whole address must be equal, but it may stand anywhere among the recorded links; other
    // links beside it do no harm.
    r.expect(std::find(links.begin(), links.end(), a[0]) != links.end(),
             "expected the link " + a[0] + " opened, got " + (links.empty() ? std::string("none") : asked));
}

void expect_links(Run& r, const Args& a) {
    // Counts what has been recorded so far, whatever the addresses are.
    const int n = static_cast<int>(recorded_links().size());
    r.expect(n == whole(a[0]), "expected " + a[0] + " links opened, got " + std::to_string(n));
}

// Neither quit check asks for a running engine first, so both give a verdict even when none is
// running.
void expect_quit(Run& r, const Args&) { r.expect(quit_requested(), "expected the game to have asked to quit, but it did not"); }

void expect_no_quit(Run& r, const Args&) { r.expect(!quit_requested(), "expected no request to quit, but the game asked"); }

int log_count(Run& r, const std::string& l) {
    // Counts lines equal to the text in full; a line that merely contains it is not counted.
    return static_cast<int>(std::count(r.log_lines.begin(), r.log_lines.end(), l));
}

void expect_log(Run& r, const Args& a) {
    r.expect(log_count(r, a[0]) > 0, "expected the log line \"" + a[0] + "\", but it was not written");
}

void expect_log_matches(Run& r, const Args& a) {
    // A malformed pattern throws std::regex_error here, before any verdict is recorded.
    const std::regex pattern(a[0]);
    const bool found = std::any_of(r.log_lines.begin(), r.log_lines.end(),
                                   [&](const std::string& l) { return std::regex_match(l, pattern); });
    r.expect(found, "expected a log line matching \"" + a[0] + "\", but none was written");
}

void expect_log_count(Run& r, const Args& a) {
    const int n = log_count(r, a[0]);
    // The count is exact, and 0 is a useful value: it asserts that the line has not been written
    // so far.
    r.expect(n == whole(a[1]), "expected the log line \"" + a[0] + "\" " + a[1] + " times, got " + std::to_string(n));
}

}  // namespace

StepRows platform_expectations() {
    return {
        {"expect link <url>", expect_link},
        {"expect links <n>", expect_links},
        {"expect quit", expect_quit},
        {"expect no-quit", expect_no_quit},
        {"expect log <text>", expect_log},
        {"expect log matches <regex>", expect_log_matches},
        {"expect log-count <text> <n>", expect_log_count},
    };
}

}  // namespace busline::sim
