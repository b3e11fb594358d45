/*
 * Loads the text font and then the icon font into one engine::Font, and returns what the two loads
 * reported.
 */
#include "apps/game_fonts.hpp"

#include <filesystem>

#include "engine/core/install_paths.hpp"
#include "src/platform/icons.hpp"
#include "src/scenes/level_file.hpp"

namespace busline::app {

FontTrouble load_game_fonts(engine::Font& font) {
    const std::filesystem::path installed = engine::installed_data_dir(scenes::data_folder);
    // Without an installed folder the path stays empty instead of becoming relative to the working
    // directory.
    const auto copy = [&](const char* name) { return installed.empty() ? std::string() : (installed / "fonts" / name).string(); };
    return {font.load(engine::Font::default_path(copy("DejaVuSans.ttf"))),
            font.load_icons(engine::Font::default_icon_path(copy("fontawesome-webfont.ttf")), icons::code_points())};
}

}  // namespace busline::app
