#pragma once
/// Scenario files: one step a line, read and checked as a whole before anything runs, so a
/// malformed line is reported with its place and nothing of the scenario is played.

#include <optional>
#include <string>
#include <vector>

namespace busline::sim {

struct Step {
    int line = 0;
    /// Index of the command in the language the scenario was parsed against.
    std::size_t command = 0;
    /// The values of the command's placeholders, in order.
    std::vector<std::string> args;
};

struct Scenario {
    std::string file;
    std::vector<Step> steps;
};

struct ParseError {
    std::string message;  ///< "file:line: what is wrong"
};

/// Splits a line into words; double quotes group words, `\"` and `\\` escape inside them.
/// Everything after an unquoted `#` is a comment. Empty when the line is blank.
std::optional<std::vector<std::string>> split_words(const std::string& line, std::string& error);

/// The commands a scenario may use, one pattern each: literal words must match, placeholders
/// (<int>, <count>, <number>, <seconds>, <kmh>, <phase>, or any other name for a plain word)
/// check their value. For example "expect fill <object> <number>".
using Language = std::vector<std::string>;

/// Parses scenario text; `file` names it in messages.
std::optional<Scenario> parse_scenario(const std::string& text, const std::string& file,
                                       const Language& language, ParseError& error);
/// Reads and parses a scenario file.
std::optional<Scenario> load_scenario(const std::string& path, const Language& language,
                                      ParseError& error);

}  // namespace busline::sim
