// The autopilot's tour of all twenty levels from a fresh install, headless, on one core.
// Target: more than 1000 game seconds simulated per wall second for the whole run, menus and
// loading included (`whole run x real time`, the levels' game time over the whole run's wall
// time); the driving alone reported per level and overall.
// The same run as `busline-sim --autopilot`.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "apps/sim/runner.hpp"
#include "apps/sim/tour.hpp"

namespace {

void BM_AutopilotTour(benchmark::State& state) {
    busline::sim::ParseError error;
    const auto scenario =
        busline::sim::parse_scenario(busline::sim::tour_scenario(20), "tour", busline::sim::Runner::language(), error);
    if (!scenario) return state.SkipWithError(error.message.c_str());

    for (auto _ : state) {
        std::ostringstream out;
        const auto began = std::chrono::steady_clock::now();
        busline::sim::Runner runner({}, out);
        const int failures = runner.run(*scenario);
        const double whole_wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (failures != 0) return state.SkipWithError(out.str().c_str());

        // One report line a level: "level K: completed after G s of game time (... R x real time)".
        double game_total = 0.0, wall_total = 0.0;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            int level = 0;
            double game = 0.0, metres = 0.0, ratio = 0.0;
            if (std::sscanf(line.c_str(), "level %d: completed after %lf s of game time (%lf m driven, %lfx", &level,
                            &game, &metres, &ratio) != 4)
                continue;
            state.counters["level " + std::to_string(level) + " x real time"] = ratio;
            game_total += game;
            if (ratio > 0.0) wall_total += game / ratio;
        }
        state.counters["game seconds"] = game_total;
        state.counters["overall x real time"] = wall_total > 0.0 ? game_total / wall_total : 0.0;
        // The levels' game time over the whole run's wall time: stricter than the run's own
        // ratio, since the menus' game time is not counted.
        state.counters["whole run x real time"] = whole_wall > 0.0 ? game_total / whole_wall : 0.0;
    }
}
BENCHMARK(BM_AutopilotTour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
