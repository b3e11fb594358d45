/*
 * Resolves a file for each of the two fonts and loads it, gathering the failures, so that one
 * missing font does not keep the other from loading.
 */
#include "apps/game_fonts.hpp"

#include <filesystem>

#include "engine/core/install_paths.hpp"
#include "src/scenes/level_file.hpp"

namespace busline::app {

std::vector<std::string> load_game_fonts(engine::Font& font) {
    std::vector<std::string> problems;
    // An empty folder must not reach the joins below: it would give the relative path
    // fonts/DejaVuSans.ttf, which depends on the working directory.
    const std::filesystem::path installed = engine::installed_data_dir(scenes::data_folder);
    const std::string installed_font = installed.empty() ? "" : (installed / "fonts" / "DejaVuSans.ttf").string();
    if (std::string error = font.load(engine::Font::default_path(installed_font)); !error.empty())
        problems.push_back(error + " (texts will not show)");
    const std::string installed_icons =
        installed.empty() ? "" : (installed / "fonts" / "fontawesome-webfont.ttf").string();
    if (std::string error = font.load_icons(engine::Font::default_icon_path(installed_icons)); !error.empty())
        problems.push_back(error + " (icons will not show)");
    return problems;
}

}  // namespace busline::app
