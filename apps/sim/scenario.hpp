#pragma once
/// Scenario files: one step a line, read and checked as a whole before anything runs, so a
/// malformed line is reported with its place and nothing of the scenario is played.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/layout.hpp"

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

/// The most frames one step plays: a little over four hours of play at 35 frames a second. Every
/// step that plays frames ends within this bound, whatever the game does.
inline constexpr long max_step_frames = 500000;
/// The longest wait, in game or real seconds, and the longest autopilot drive: 14,000 s fit into
/// `max_step_frames` at the game's 35 frames a second with the clock at factor 1.
inline constexpr double max_step_seconds = 14000.0;
/// The fastest speed a bus can be held at: well above its top speed of 110 km/h.
inline constexpr double max_held_kmh = 250.0;
/// The farthest a position may lie from the world's origin, in metres.
inline constexpr double max_coordinate = 100000.0;
/// Taps are given in reference pixels: a screen held sideways is `engine::reference_short_side` of
/// them high and at most three times as wide, wider than any phone.
inline constexpr double max_reference_width = 3.0 * engine::reference_short_side;
/// The largest angle, in degrees, either way: ten turns.
inline constexpr double max_degrees = 3600.0;

/// The largest scenario file read.
inline constexpr std::size_t max_scenario_bytes = std::size_t(16) << 20;
/// The longest <regex>: longer ones are refused with the nested repetitions and back-references
/// that would make matching slow.
inline constexpr std::size_t max_regex_length = 200;
/// The largest count of a repetition in a <regex> ("a{1000}").
inline constexpr std::size_t max_regex_count = 1000;

/// The commands a scenario may use, one pattern each. Literal words must match; a word with `|`
/// (`on|off`) takes one of its choices; a placeholder in angle brackets checks its value against
/// the range its step can carry out: <int>, <n> (0 or more), <frames>, <seconds>, <kmh>, <share>
/// (0..1), <tolerance>, <factor> and <intensity> (0 or more), <metres>, <degrees>, <x>, <y>
/// (reference pixels), <regex>, <phase>; any other name takes a plain word. For example
/// "expect fill <object> <share>".
using Language = std::vector<std::string>;

/// Parses scenario text; `file` names it in messages.
std::optional<Scenario> parse_scenario(const std::string& text, const std::string& file,
                                       const Language& language, ParseError& error);
/// Reads and parses a scenario file.
std::optional<Scenario> load_scenario(const std::string& path, const Language& language,
                                      ParseError& error);

}  // namespace busline::sim
