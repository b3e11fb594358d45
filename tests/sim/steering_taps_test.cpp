// The steering buttons as a player's thumb works them, through the runner's hold steps on level
// 1's first straight: a short tap is a small correction at any speed, a longer press a real
// turn, and let go the wheels come back straight.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "apps/sim/runner.hpp"
#include "apps/sim/scenario.hpp"

namespace busline::sim {
namespace {

/// Misses of `text` played on level 1, with the runner's report.
int play_level_1(const std::string& text, std::string& report) {
    ParseError error;
    auto scenario = parse_scenario(text, "taps.scn", Runner::language(), error);
    if (!scenario) {
        ADD_FAILURE() << error.message;
        return -1;
    }
    RunOptions options;
    options.scenes.level_without_menu = 1;
    std::ostringstream out;
    int misses = 0;
    {
        Runner runner(std::move(options), out);
        misses = runner.run(*scenario);
    }
    report = out.str();
    return misses;
}

TEST(SteeringTaps, ATapTurnsTheBusALittleAndAPressTurnsItMoreAtEverySpeed) {
    struct Case {
        /// The accelerator held this long from a stand, then let go: about 8, 21 and 42 km/h.
        double accelerate;
        double tap;
        /// The heading 2 s after the tap began, in degrees to the right of the road.
        double low, high;
    };
    const Case cases[] = {
        {1.0, 0.2, 0.0, 0.3}, {1.0, 0.5, 0.5, 2.0}, {1.0, 1.0, 3.5, 7.0},
        {2.5, 0.2, 0.0, 0.4}, {2.5, 0.5, 1.5, 4.0}, {2.5, 1.0, 10.0, 17.0},
        {5.0, 0.2, 0.0, 0.3}, {5.0, 0.5, 0.5, 2.5}, {5.0, 1.0, 4.5, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("accelerator " + std::to_string(c.accelerate) + " s, tap " + std::to_string(c.tap) + " s");
        const double heading = 90.0 + (c.low + c.high) / 2.0;
        std::ostringstream text;
        text << "start GamePlay\nclick OKButton\nclick EngineOKButton\n"
             << "press AcceleratorButton\nwait " << c.accelerate << "\nrelease AcceleratorButton\n"
             << "expect heading BUS 90 within 0.05\n"
             << "press SteerRightButton\nwait " << c.tap << "\nrelease SteerRightButton\n"
             << "wait " << 2.0 - c.tap << "\n"
             << "expect heading BUS " << heading << " within " << (c.high - c.low) / 2.0 << "\n"
             // Straight again: the heading holds.
             << "wait 1\nexpect heading BUS " << heading << " within " << (c.high - c.low) / 2.0 + 0.3 << "\n";
        std::string report;
        EXPECT_EQ(play_level_1(text.str(), report), 0) << report;
    }
}

}  // namespace
}  // namespace busline::sim
