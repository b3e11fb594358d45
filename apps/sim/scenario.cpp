/*
 * Turns scenario text into steps the runner can carry out without checking their values again.
 * load_scenario() reads a file within a size limit and hands the text to parse_scenario(), which
 * splits each line with split_words() and tries it against the language's patterns. In a pattern,
 * plain words must match exactly, "a|b" offers choices, and a word in angle brackets is a
 * placeholder judged by check_value(). The first bad line ends the parse with a message naming
 * file and line, and no partial scenario is returned.
 */
#include "apps/sim/scenario.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string_view>

namespace busline::sim {

namespace {

// Splits at white space alone; quotes and "#" mean nothing here, unlike in split_words(). Each
// pattern needs at least one word, because the parser reads the first without checking.
std::vector<std::string> words_of(const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The whole word must be used up, so "12px" fails. errno catches overflow such as "1e999", and
    // isfinite() refuses "inf" and "nan", which strtod accepts.
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // "1.5" fails because reading stops at the point, and 3000000000 because it does not fit 32
    // bits.
    return errno == 0 && end == s.c_str() + s.size() && out >= INT32_MIN && out <= INT32_MAX;
}

std::string show(double v) {
    std::ostringstream out;
    // Ten digits keep a limit such as 1234567 readable in messages; the default six would print
    // 1.23457e+06.
    out << std::setprecision(10) << v;
    return out.str();
}

/// What a placeholder takes: whole numbers or numbers within [low, high], said as `what`.
struct Range {
    const char* name;
    bool whole;
    double low, high;
    std::string what;
};

// check_value() takes the first row with a matching name, so a name belongs here once. An infinite
// bound leaves that side open, since parse_number() has already refused infinite values.
const std::vector<Range>& ranges() {
    static const std::vector<Range> all = {
        {"<int>", true, INT32_MIN, INT32_MAX, "a whole number"},
        {"<n>", true, 0, INT32_MAX, "a whole number of 0 or more"},
        {"<frames>", true, 1, double(max_step_frames), "a whole number of frames from 1 to " + show(max_step_frames)},
        {"<seconds>", false, 0, max_step_seconds, "a number of seconds from 0 to " + show(max_step_seconds)},
        {"<kmh>", false, 0, max_held_kmh, "a speed in km/h from 0 to " + show(max_held_kmh)},
        {"<share>", false, 0, 1, "a number from 0 to 1"},
        {"<tolerance>", false, 0, HUGE_VAL, "a number of 0 or more"},
        {"<factor>", false, 0, HUGE_VAL, "a number of 0 or more"},
        {"<intensity>", false, 0, HUGE_VAL, "a number of 0 or more"},
        {"<number>", false, -HUGE_VAL, HUGE_VAL, "a number"},
        {"<metres>", false, -max_coordinate, max_coordinate,
         "a number of metres from " + show(-max_coordinate) + " to " + show(max_coordinate)},
        {"<degrees>", false, -max_degrees, max_degrees,
         "a number of degrees from " + show(-max_degrees) + " to " + show(max_degrees)},
        {"<x>", false, 0, max_reference_width, "a number of reference pixels from 0 to " + show(max_reference_width)},
        {"<y>", false, 0, engine::reference_short_side,
         "a number of reference pixels from 0 to " + show(engine::reference_short_side)},
    };
    return all;
}

/// Empty when the matcher, which backtracks, can be trusted to match `pattern` against a line in
/// little time; else why not. Patterns are short, have no back-references, and no repeated group
/// holds a repetition or a choice of its own: those are what make backtracking take exponential
/// time ("(.*)*X", "(a|a)*X"). Counts stay small.
std::string regex_risk(const std::string& pattern) {
    if (pattern.size() > max_regex_length)
        return "longer than " + std::to_string(max_regex_length) + " characters";
    // For each open group: whether it holds a repetition or a choice.
    std::vector<bool> open;
    // One pass with a stack of open groups. In "(a+)*" the "(" pushes false, the "+" turns it
    // true, and the ")" finds true with a "*" behind it, so the pattern is refused; "(ab)*"
    // passes.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
                return "a back-reference";
            // Skips the escaped character, so "\(" opens no group and "\*" is no repetition.
            ++i;
        } else if (c == '[') {
            // A bracket holds no groups or repetitions: skip to its end ("[]a]" and "[^]a]" keep the first ']').
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^') ++j;
            if (j < pattern.size() && pattern[j] == ']') ++j;
            for (; j < pattern.size() && pattern[j] != ']'; ++j)
                if (pattern[j] == '\\') ++j;
            i = j;
        } else if (c == '(') {
            open.push_back(false);
            // Steps over the "?" and the character after it; otherwise that "?" would mark the
            // group as holding a repetition.
            if (i + 1 < pattern.size() && pattern[i + 1] == '?') i += 2;  // (?: (?= (?!
        } else if (c == ')') {
            // A ")" without its "(" is left for the std::regex constructor to judge.
            if (open.empty()) continue;
            const bool branches = open.back();
            open.pop_back();
            // "?" takes a group once or not at all: no repetition.
            const bool repeated = i + 1 < pattern.size() && std::string_view("*+{").find(pattern[i + 1]) != std::string_view::npos;
            if (repeated && branches) return "a repeated group that repeats or chooses inside";
            // What the group holds, the group around it holds too.
            if (!open.empty()) open.back() = open.back() || branches;
        } else if (c == '|' || c == '*' || c == '+' || c == '?' || c == '{') {
            // Outside all groups there is nothing to mark: a lone "a+" or "a|b" is accepted.
            if (!open.empty()) open.back() = true;
            // A count is read digit by digit: one too large overflows inside the library.
            for (std::size_t j = i + 1, count = 0; c == '{' && j < pattern.size() && pattern[j] != '}'; ++j) {
                // A character that is no digit starts the count again, so the two numbers of
                // "{2,50}" are checked as 2 and 50, not as 250.
                count = pattern[j] >= '0' && pattern[j] <= '9' ? count * 10 + std::size_t(pattern[j] - '0') : 0;
                if (count > max_regex_count) return "a count above " + std::to_string(max_regex_count);
            }
        }
    }
    return "";
}

/// Empty when `value` suits `placeholder`, else what is wrong with it.
std::string check_value(const std::string& placeholder, const std::string& value) {
    for (const Range& r : ranges()) {
        if (placeholder != r.name) continue;
        double number = 0;
        long long whole = 0;
        const bool read = r.whole ? parse_int(value, whole) : parse_number(value, number);
        // Both kinds share one comparison; a double holds every 32-bit whole number exactly.
        if (r.whole) number = double(whole);
        return read && number >= r.low && number <= r.high ? "" : "'" + value + "' is not " + r.what;
    }
    if (placeholder == "<regex>") {
        if (const std::string risk = regex_risk(value); !risk.empty())
            return "'" + value + "' is not a regular expression the runner takes (" + risk + ")";
        try {
            // Compiled just to see whether it throws, then dropped; the step gets the text.
            std::regex check(value);
        } catch (const std::regex_error& e) {
            return "'" + value + "' is not a regular expression (" + e.what() + ")";
        }
        return "";
    }
    if (placeholder == "<phase>")
        return value == "enter" || value == "stay" || value == "leave"
                   ? ""
                   : "'" + value + "' is not enter, stay or leave";
    // Any other placeholder takes whatever word it is given, so a new one that needs checking must
    // be added to ranges() or handled above.
    return "";
}

/// The choices of a word like "on|off", or none for a plain word or a placeholder.
std::vector<std::string> choices_of(const std::string& word) {
    // The bracket test comes first, so a placeholder is never split, even if its name holds a "|".
    if (word.front() == '<' || word.find('|') == std::string::npos) return {};
    std::vector<std::string> out;
    std::istringstream in(word);
    for (std::string c; std::getline(in, c, '|');) out.push_back(c);
    return out;
}

/// "a, b or c".
std::string either(const std::vector<std::string>& choices) {
    std::string out;
    for (std::size_t i = 0; i < choices.size(); ++i)
        out += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return out;
}

}  // namespace

// A blank or comment line gives an empty list; nothing at all is returned just for an unclosed
// quote. Quoted text may hold blanks and "#", and "" gives an empty word.
std::optional<std::vector<std::string>> split_words(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so files with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Reached just at the start of a word: "a#1" stays one word, while "a #1" is "a" and a
        // comment.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes a quote or another backslash and otherwise stays, so "\d+"
                // in quotes reaches the regex check unchanged.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word += q;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return std::nullopt;
            }
        } else {
            // A quote inside an unquoted word is an ordinary character and does not protect
            // blanks.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<Scenario> parse_scenario(const std::string& text, const std::string& file,
                                       const Language& language, ParseError& error) {
    Scenario scenario{file, {}};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        auto place = file + ":" + std::to_string(number) + ": ";
        std::string why;
        auto words = split_words(line, why);
        if (!words) {
            error.message = place + why;
            return std::nullopt;
        }
        if (words->empty()) continue;

        // Usage shows the patterns of this command whose leading literal words the line matches.
        std::string usage;
        std::string close_usage;
        std::string value_problem;
        bool matched = false;
        // The first pattern that fits wins, so order matters where two could take the same line.
        // The index kept in the step is how the runner finds the row to carry out.
        for (std::size_t c = 0; c < language.size() && !matched; ++c) {
            auto pattern = words_of(language[c]);
            if (pattern.front() != words->front()) continue;
            usage += "\n    " + language[c];
            // With patterns "a b <n>" and "a c <n>", the line "a b" has too few words for either,
            // but its second word picks the first, so the message shows that one alone.
            if (pattern.size() > 1 && pattern[1].front() != '<' && words->size() > 1 && pattern[1] == (*words)[1])
                close_usage += "\n    " + language[c];
            // The usage was noted before this test, so a line with the wrong number of words is
            // still told what the command takes.
            if (pattern.size() != words->size()) continue;
            Step step{number, c, {}};
            bool fits = true;
            for (std::size_t w = 1; w < pattern.size() && fits; ++w) {
                const auto& p = pattern[w];
                const auto& v = (*words)[w];
                if (auto choices = choices_of(p); !choices.empty()) {
                    if (std::find(choices.begin(), choices.end(), v) == choices.end()) {
                        value_problem = "'" + v + "' is not " + either(choices);
                        fits = false;
                    }
                    // Choices and placeholders become arguments in pattern order, and plain words
                    // do not: "a <n> on|off" given "a 3 on" yields "3" and "on". After a mismatch
                    // the step is dropped along with its arguments.
                    step.args.push_back(v);
                    continue;
                }
                if (p.front() != '<') {
                    fits = p == v;
                    continue;
                }
                auto problem = check_value(p, v);
                if (!problem.empty()) {
                    // When several patterns find a bad value, the last one's complaint is
                    // reported; if a later pattern fits, none is.
                    value_problem = problem;
                    fits = false;
                }
                step.args.push_back(v);
            }
            if (fits) {
                scenario.steps.push_back(std::move(step));
                matched = true;
            }
        }
        if (!close_usage.empty()) usage = close_usage;
        if (matched) continue;
        // Empty when no pattern starts with this word; otherwise the command is known and its
        // usage is listed.
        if (usage.empty())
            error.message = place + "unknown command '" + words->front() + "'";
        else if (!value_problem.empty())
            error.message = place + value_problem + "; '" + words->front() + "' takes:" + usage;
        else
            error.message = place + "'" + words->front() + "' takes:" + usage;
        return std::nullopt;
    }
    return scenario;
}

std::optional<Scenario> load_scenario(const std::string& path, const Language& language,
                                      ParseError& error) {
    // A folder, a pipe or a device is no scenario: /dev/zero would be read for ever.
    std::error_code ec;
    // Links are followed, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(path, ec);
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        error.message = path + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        error.message = path + ": cannot read the scenario file";
        return std::nullopt;
    }
    // Read one byte past the limit, so a file that grows while it is read is caught too.
    std::string text(max_scenario_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is normal here; bad()
    // picks out real read errors.
    if (in.bad()) {
        error.message = path + ": cannot read the scenario file";
        return std::nullopt;
    }
    // Cuts off the unused zero bytes, which would otherwise be parsed as text. An empty file
    // leaves an empty text and a scenario without steps.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_scenario_bytes) {
        // Shifting by 20 bits divides by 1048576, turning bytes into whole megabytes.
        error.message = path + ": larger than " + std::to_string(max_scenario_bytes >> 20) + " MB, too large for a scenario";
        return std::nullopt;
    }
    return parse_scenario(text, path, language, error);
}

}  // namespace busline::sim
