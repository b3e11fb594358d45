/*
 * Splits a command line into options, plain words and a help flag, then turns single option values
 * into levels, times, screen sizes and insets. A program calls read_arguments first, walks the
 * options it returns and passes each value to the matching reader. The readers return an empty
 * string for success and write their result only after the value has passed, so a default set by
 * the caller survives a refusal. check_room comes last, once size and insets are both final.
 */
#include "apps/command_line.hpp"

#include <algorithm>
#include <cstdlib>

#include "src/scenes/build_list.hpp"

namespace busline::app {

namespace {

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<Arguments> read_arguments(int argc, char** argv, const std::vector<std::string>& flags,
                                        const std::vector<std::string>& valued, std::string& error) {
    Arguments read;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after the help flag, so an unknown option later on the line is still
            // refused, and callers look at the flag only after a successful read.
            read.help = true;
        } else if (among(flags, arg)) {
            read.options.push_back({arg, {}});
        } else if (among(valued, arg)) {
            // An empty value is no value: `--screenshot ''` must not open the window instead.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = arg + " needs a value";
                return std::nullopt;
            }
            // The next word is taken as the value whatever it looks like and is stepped over:
            // "--data --trace" gives --data the value "--trace" and sets no trace flag.
            read.options.push_back({arg, argv[++i]});
        } else if (arg.rfind("-", 0) == 0 && arg != "-") {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            read.words.push_back(arg);
        }
    }
    return read;
}

std::string read_level(const std::string& value, int& level) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 1 || n > 20)
        return "--level takes a level number from 1 to 20, not '" + value + "'";
    level = static_cast<int>(n);
    return {};
}

std::string read_time_of_day(const std::string& value, float& time_of_day) {
    const std::optional<float> t = scenes::parse_time_of_day(value);
    if (!t) return "--time-of-day takes a fraction of the day from 0 up to 1, not '" + value + "'";
    time_of_day = *t;
    return {};
}

std::string read_size(const std::string& value, int& width, int& height) {
    const auto size = engine::parse_screen_size(value);
    if (!size) return "--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '" + value + "'";
    width = size->x;
    height = size->y;
    return {};
}

std::string read_safe_area(const std::string& value, engine::SafeArea& insets) {
    const auto safe = engine::parse_safe_area(value);
    if (!safe) return "--safe-area takes LEFT,TOP,RIGHT,BOTTOM insets in pixels, not '" + value + "'";
    insets = *safe;
    return {};
}

std::string check_room(const engine::SafeArea& insets, int width, int height) {
    if (engine::leaves_room(insets, width, height)) return {};
    return "--safe-area leaves no room on a " + std::to_string(width) + "x" + std::to_string(height) + " screen";
}

}  // namespace busline::app
