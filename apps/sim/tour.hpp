#pragma once
/// The autopilot's tour: the game from a fresh install, as a scenario. Consent, the menu, and
/// then each level in turn chosen on level selection, bus 0 taken in the garage, the briefing
/// closed, the route driven by the autopilot, and Next back to level selection.

#include <string>

namespace busline::sim {

/// Scenario text for levels 1..`last_level`; it ends by checking "levels" and the balance a
/// fine-free tour earns.
std::string tour_scenario(int last_level);

}  // namespace busline::sim
