#include "apps/sim/tour.hpp"

#include <string>

namespace busline::sim {

namespace {

// A fresh install starts with this balance; each completed level pays the reward.
constexpr int starting_cash = 100;
constexpr int level_reward = 5000;

}  // namespace

std::string tour_scenario(int last_level) {
    std::string s =
        "start 0\n"
        "click AcceptButton\n"
        "wait 7.1\n"
        "expect scene Menu\n"
        "click PlayButton\n";
    for (int k = 1; k <= last_level; ++k) {
        const std::string n = std::to_string(k);
        s += "click LevelButton" + n + "\n";
        s += "click LevelNextButton\n";
        s += "click GarageChooseButton\n";
        s += "wait 4.2\n";
        s += "expect level " + n + "\n";
        s += "click OKButton\n";
        s += "click EngineOKButton\n";
        s += "autopilot\n";
        // Every fifth level asks for a rating first.
        if (k % 5 == 0) s += "click ThanksButton\n";
        s += "expect store levels " + n + "\n";
        s += "click NextButton\n";
        s += "wait frames 2\n";
        s += "expect scene Menu\n";
    }
    s += "expect store levels " + std::to_string(last_level) + "\n";
    s += "expect store TotalCash " + std::to_string(starting_cash + level_reward * last_level) + "\n";
    return s;
}

}  // namespace busline::sim
