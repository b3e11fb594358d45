#pragma once
/// The game's two fonts, the text's and the icons', found as every program finds them: the
/// variable naming one, the installed copy beside the program, the system's.

#include <string>

#include "engine/ui/font.hpp"

namespace busline::app {

/// What went wrong loading each font, empty where it loaded.
struct FontTrouble {
    std::string text, icons;
};

FontTrouble load_game_fonts(engine::Font& font);

}  // namespace busline::app
