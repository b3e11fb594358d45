// busline-sim: plays scenario files against the real game, headless. See docs/scenarios.md.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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
    "The settings store is DIR/prefs.db with --data DIR; without it each scenario starts on a fresh\n"
    "store in a temporary folder, removed afterwards. The game's own store is never touched.\n";

int bad_argument(const std::string& why) {
    std::cerr << "busline-sim: " << why << "\n" << usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    busline::sim::RunOptions options;
    std::vector<std::string> files;
    bool autopilot = false;
    int tour_levels = 20;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--autopilot") {
            autopilot = true;
        } else if (arg == "--levels") {
            char* end = nullptr;
            const std::string value = i + 1 < argc ? argv[++i] : "";
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 1 || n > 20)
                return bad_argument("--levels takes a number of levels from 1 to 20, not '" + value + "'");
            tour_levels = static_cast<int>(n);
        } else if (arg == "--time-of-day") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            const std::optional<float> t = busline::scenes::parse_time_of_day(value);
            if (!t) return bad_argument("--time-of-day takes a fraction of the day from 0 up to 1, not '" + value + "'");
            options.scenes.start_time_of_day = *t;
        } else if (arg == "--audio-out") {
            if (i + 1 >= argc) return bad_argument(arg + " needs a file name");
            options.audio_out = argv[++i];
        } else if (arg == "--size" || arg == "--safe-area") {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            if (arg == "--size") {
                const auto size = engine::parse_screen_size(value);
                if (!size) return bad_argument("--size takes WIDTHxHEIGHT in pixels, such as 1560x720, not '" + value + "'");
                options.screen_width = size->x;
                options.screen_height = size->y;
            } else {
                const auto safe = engine::parse_safe_area(value);
                if (!safe) return bad_argument("--safe-area takes LEFT,TOP,RIGHT,BOTTOM insets in pixels, not '" + value + "'");
                options.safe_area = *safe;
            }
        } else if (arg == "--level" || arg == "--data" || arg == "--ad-fill" || arg == "--seed") {
            if (i + 1 >= argc) return bad_argument(arg + " needs a value");
            std::string value = argv[++i];
            if (arg == "--data") {
                options.data_dir = value;
                continue;
            }
            if (arg == "--ad-fill") {
                if (value != "serve" && value != "none")
                    return bad_argument("--ad-fill takes serve or none, not '" + value + "'");
                options.ad_fill = value == "serve" ? busline::AdServiceConfig::Fill::serve
                                                   : busline::AdServiceConfig::Fill::none;
                continue;
            }
            char* end = nullptr;
            if (arg == "--seed") {
                const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || value[0] == '-' || seed > 0xffffffffULL)
                    return bad_argument("--seed takes a whole number from 0 to 4294967295, not '" + value + "'");
                options.seed = static_cast<std::uint32_t>(seed);
                continue;
            }
            long level = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || level < 1 || level > 20)
                return bad_argument("--level takes a level number from 1 to 20, not '" + value + "'");
            options.scenes.level_without_menu = static_cast<int>(level);
        } else if (arg.rfind("--", 0) == 0) {
            return bad_argument("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (!engine::leaves_room(options.safe_area, options.screen_width, options.screen_height))
        return bad_argument("--safe-area leaves no room on a " + std::to_string(options.screen_width) + "x" +
                            std::to_string(options.screen_height) + " screen");
    if (!options.audio_out.empty() && files.size() + (autopilot ? 1 : 0) > 1)
        return bad_argument("--audio-out writes the sound of one scenario: give it one");
    if (autopilot && (!files.empty() || !options.data_dir.empty()))
        return bad_argument("--autopilot plays from a fresh install: give it no scenario and no --data");
    if (!autopilot && files.empty()) return bad_argument("no scenario file given");

    // Read every file first: a malformed line stops the run before anything is played.
    std::vector<busline::sim::Scenario> scenarios;
    if (autopilot) {
        busline::sim::ParseError error;
        scenarios.push_back(*busline::sim::parse_scenario(busline::sim::tour_scenario(tour_levels), "autopilot tour",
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
    for (auto& scenario : scenarios) {
        try {
            busline::sim::Runner runner(options, std::cout);
            failures += runner.run(scenario);
        } catch (const busline::sim::SetupError& e) {
            std::cerr << "busline-sim: " << e.what() << '\n';
            return 2;
        }
    }
    return failures == 0 ? 0 : 1;
}
