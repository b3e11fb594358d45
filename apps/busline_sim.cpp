// busline-sim: plays scenario files against the real game, headless. See docs/scenarios.md.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/command_line.hpp"
#include "apps/sim/runner.hpp"
#include "engine/ui/layout.hpp"
#include "apps/sim/tour.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/level_file.hpp"

namespace {

constexpr const char* usage =
    "usage: busline-sim [--trace] [--level N] [--data DIR] [--ad-fill serve|none] [--seed N] [--time-of-day T]\n"
    "                   [--audio-out FILE.wav] [--size WxH] [--safe-area L,T,R,B] SCENARIO...\n"
    "       busline-sim --autopilot [--levels N] [--trace] [--ad-fill serve|none] [--seed N]\n"
    "       busline-sim --check-levels [FILE]\n"
    "  --trace      print scene changes, panel changes, log lines and steps as they happen\n"
    "  --level N    level (1-20) a gameplay scene plays when no menu scene ran before it\n"
    "  --data DIR   keep the settings store in DIR (default: a fresh temporary folder per scenario)\n"
    "  --ad-fill serve|none   whether the advert service has adverts to show (default: serve,\n"
    "               or BUSLINE_AD_FILL)\n"
    "  --seed N     seed of the game's random source (default 1: every run draws the same numbers)\n"
    "  --time-of-day T  where the gameplay scene's day clock starts: 0 midnight, 0.25 sunrise, 0.5 noon\n"
    "               (default 0.3)\n"
    "  --audio-out FILE.wav  write the sound of the scenario (one scenario only), as mixed frame by\n"
    "               frame, to a 16-bit stereo WAV file\n"
    "  --size WxH   the screen the interface is laid out on, in pixels (default 1280x720)\n"
    "  --safe-area L,T,R,B  the screen's insets (a notch, rounded corners) kept clear, in pixels\n"
    "  --autopilot  play levels 1-20 (or 1-N with --levels N) from a fresh install with the autopilot\n"
    "               at the wheel, one report line a level\n"
    "  --check-levels  check a levels file (default: the game's own) and that each route can be driven\n"
    "               through the world generated round it; exit status 1 names each place it cannot\n"
    "The settings store is DIR/prefs.db with --data DIR; without it each scenario starts on a fresh\n"
    "store in a temporary folder, removed afterwards. The game's own store is never touched.\n";

// Exit status 2 stands for input that cannot be used: a bad command line here, and likewise an
// unreadable levels or scenario file further down. Status 1 is kept for runs that took place and
// found something wrong.
int bad_argument(const std::string& why) {
    std::cerr << "busline-sim: " << why << "\n" << usage;
    return 2;
}

/// Checks the levels file `path`, or the game's own when it is empty: 0 when every route can be
/// driven, 1 naming each place one cannot, 2 when the file cannot be used at all.
int check_levels(const std::string& path) {
    const busline::scenes::LevelFileLoad loaded =
        path.empty() ? busline::scenes::default_level_file() : busline::scenes::load_level_file(path);
    if (!loaded.file) {
        std::cerr << "busline-sim: " << loaded.error << '\n';
        return 2;
    }
    // The file may be dereferenced only after the test above. Faults go to standard output as the
    // result of the check, while a file that cannot be loaded is reported on standard error.
    const std::vector<std::string> faults = busline::scenes::blocked_routes(*loaded.file);
    for (const std::string& fault : faults) std::cout << fault << '\n';
    if (faults.empty()) std::cout << loaded.file->levels.size() << " levels: every route can be driven\n";
    return faults.empty() ? 0 : 1;
}

/// Empty when DIR can hold the settings store: a folder there or made there, that takes files.
std::string check_data_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error_code form turns a failure into a message instead of an exception. A folder that is
    // already there is no error, so the same DIR can be given run after run.
    std::filesystem::create_directories(dir, ec);
    if (ec) return "--data " + dir.string() + " cannot be used (" + ec.message() + ")";
    if (!std::filesystem::is_directory(dir, ec)) return "--data " + dir.string() + " is not a folder";
    // Making a file in a folder takes both write and search permission on it. An existing
    // read-only folder passes the two tests above and is caught only here, before a scenario
    // starts.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "--data " + dir.string() + " cannot be used (" + std::strerror(errno) + ")";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    busline::sim::RunOptions options;
    bool autopilot = false;
    bool levels_check = false;
    // Left empty unless --levels is given, so that --levels without --autopilot can be refused. A
    // default of 20 stored here would hide that difference.
    std::optional<int> tour_levels;
    std::string error;
    const auto arguments = busline::app::read_arguments(
        argc, argv, {"--trace", "--autopilot", "--check-levels"},
        {"--levels", "--time-of-day", "--audio-out", "--size", "--safe-area", "--level", "--data", "--ad-fill", "--seed"},
        error);
    if (!arguments) return bad_argument(error);
    if (arguments->help) {
        std::cout << usage;
        return 0;
    }
    // Options are applied in the order given, so a repeated one overrides its earlier value. The
    // last branch needs no name test: read_arguments lets through only the names listed above, and
    // --level is the one left. An option added to those lists needs its own branch, or its value
    // would be read as a level.
    for (const auto& [arg, value] : arguments->options) {
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--autopilot") {
            autopilot = true;
        } else if (arg == "--check-levels") {
            levels_check = true;
        } else if (arg == "--levels") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // "5x" stops at the "x" and is refused, though strtol did read a 5. A number too long
            // for a long comes back as the largest or smallest long, so the range test refuses it
            // too.
            if (*end != '\0' || n < 1 || n > 20)
                return bad_argument("--levels takes a number of levels from 1 to 20, not '" + value + "'");
            tour_levels = static_cast<int>(n);
        } else if (arg == "--time-of-day") {
            error = busline::app::read_time_of_day(value, options.scenes.start_time_of_day);
        } else if (arg == "--audio-out") {
            options.audio_out = value;
        } else if (arg == "--size") {
            error = busline::app::read_size(value, options.screen_width, options.screen_height);
        } else if (arg == "--safe-area") {
            error = busline::app::read_safe_area(value, options.safe_area);
        } else if (arg == "--data") {
            options.data_dir = value;
        } else if (arg == "--ad-fill") {
            if (value != "serve" && value != "none")
                return bad_argument("--ad-fill takes serve or none, not '" + value + "'");
            // Only the two accepted words reach this line, so anything but "serve" is "none".
            options.ad_fill = value == "serve" ? busline::AdServiceConfig::Fill::serve
                                               : busline::AdServiceConfig::Fill::none;
        } else if (arg == "--seed") {
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // The minus sign needs its own test because strtoull accepts one and wraps the number
            // round: with 64 bits, -18446744073709551615 would come out as seed 1. A number too
            // large for the type comes back as its maximum, which the upper limit refuses.
            if (*end != '\0' || value[0] == '-' || seed > 0xffffffffULL)
                return bad_argument("--seed takes a whole number from 0 to 4294967295, not '" + value + "'");
            options.seed = static_cast<std::uint32_t>(seed);
        } else {
            error = busline::app::read_level(value, options.scenes.level_without_menu);
        }
        if (!error.empty()) return bad_argument(error);
    }
    const std::vector<std::string>& files = arguments->words;
    // Handled before the scenario rules, because the plain word here names a levels file and not a
    // scenario. The option list includes --check-levels itself, so a size of 2 means that
    // something else was given too. Returning here also skips the later test of the game's own
    // levels file, so a named file is checked by itself.
    if (levels_check) {
        if (files.size() > 1 || arguments->options.size() > 1)
            return bad_argument("--check-levels takes one levels file at most and no other option");
        return check_levels(files.empty() ? std::string() : files.front());
    }
    // This waits until the loop is done because --size and --safe-area may come in either order,
    // and the insets must be held against the final size, or the default one.
    if (error = busline::app::check_room(options.safe_area, options.screen_width, options.screen_height);
        !error.empty())
        return bad_argument(error);
    // The autopilot tour counts as one scenario, so the tour alone passes with 0 + 1, and two
    // files are refused with 2 + 0.
    if (!options.audio_out.empty() && files.size() + (autopilot ? 1 : 0) > 1)
        return bad_argument("--audio-out writes the sound of one scenario: give it one");
    if (autopilot && (!files.empty() || !options.data_dir.empty()))
        return bad_argument("--autopilot plays from a fresh install: give it no scenario and no --data");
    if (tour_levels && !autopilot) return bad_argument("--levels is the length of the --autopilot tour: give --autopilot too");
    if (!autopilot && files.empty()) return bad_argument("no scenario file given");
    // The folder may be created by this check, so it comes after the tests of option combinations:
    // a command line refused by those leaves no new folder behind.
    if (!options.data_dir.empty())
        if (error = check_data_folder(options.data_dir); !error.empty()) return bad_argument(error);

    // Read every file first: a malformed line stops the run before anything is played.
    std::vector<busline::sim::Scenario> scenarios;
    // The tour is built as scenario text and parsed in the same language as the files, so the loop
    // below plays it like any other. The tests above have made sure that the list gets either the
    // tour alone or the files alone.
    if (autopilot) {
        busline::sim::ParseError error;
        scenarios.push_back(*busline::sim::parse_scenario(busline::sim::tour_scenario(tour_levels.value_or(20)), "autopilot tour",
                                                          busline::sim::Runner::language(), error));
    }
    for (auto& file : files) {
        busline::sim::ParseError error;
        auto scenario = busline::sim::load_scenario(file, busline::sim::Runner::language(), error);
        if (!scenario) {
            std::cerr << error.message << '\n';
            return 2;
        }
        scenarios.push_back(std::move(*scenario));
    }
    // The levels file too: a broken one stops the run, saying where, before anything is played.
    if (const auto& levels = busline::scenes::default_level_file(); !levels.file) {
        std::cerr << "busline-sim: " << levels.error << '\n';
        return 2;
    }

    int failures = 0;
    // Each scenario gets a new Runner with the same options. What run returns is added up and does
    // not end the loop, so later scenarios are still played after a failing one. A SetupError does
    // end it, with status 2, and the remaining scenarios are not played.
    for (auto& scenario : scenarios) {
        try {
            busline::sim::Runner runner(options, std::cout);
            failures += runner.run(scenario);
        } catch (const busline::sim::SetupError& e) {
            std::cerr << "busline-sim: " << e.what() << '\n';
            return 2;
        }
    }
    // The sum is reduced to 0 or 1 because an exit status keeps only its low eight bits: 256 would
    // read as success, and 2 would look like unusable input.
    return failures == 0 ? 0 : 1;
}
