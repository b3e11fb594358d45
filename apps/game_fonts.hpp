#pragma once
/// The game's two fonts, DejaVu Sans for its texts and Font Awesome for its icons: the copies an
/// installed game brings along, else the system's.

#include <string>
#include <vector>

#include "engine/ui/font.hpp"

namespace busline::app {

/// Loads both into `font`; what went wrong with each that could not be loaded (none when both
/// are ready). A font that is missing leaves its texts or icons drawn and measured as nothing.
std::vector<std::string> load_game_fonts(engine::Font& font);

}  // namespace busline::app
