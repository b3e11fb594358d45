// The engine's modules depend downward only: the core includes nothing of the modules or of the
// engine that ties them together, and no module includes that engine. And the engine knows nothing
// of the game: it includes none of it and names none of its things.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

/// Every `#include "engine/..."` of the files in `folder` that `forbidden` matches, as "file: include".
std::vector<std::string> includes_matching(const std::filesystem::path& folder, const std::regex& forbidden,
                                           const std::string& allowed_file = {}) {
    const std::regex include_line(R"(^\s*#\s*include\s+"(engine/[^"]+)\")");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == allowed_file) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, include_line) && std::regex_match(m[1].str(), forbidden))
                found.push_back(entry.path().filename().string() + ": " + m[1].str());
        }
    }
    return found;
}

const std::filesystem::path engine_dir = std::filesystem::path(BUSLINE_SOURCE_DIR) / "engine";

TEST(Layers, TheCoreIncludesNoModuleAndNotTheEngine) {
    // engine/core/engine.hpp only forwards to engine/engine.hpp, for includes written before the move.
    const auto found = includes_matching(engine_dir / "core",
                                         std::regex(R"(engine/(audio|physics|render|store|ui|anim)/.*|engine/engine\.hpp)"),
                                         "engine.hpp");
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(Layers, NoModuleIncludesTheEngineAboveIt) {
    for (const char* module : {"audio", "physics", "render", "store", "ui", "anim"}) {
        const auto found = includes_matching(engine_dir / module, std::regex(R"(engine/(engine|core/engine)\.hpp)"));
        EXPECT_TRUE(found.empty()) << module << ": " << ::testing::PrintToString(found);
    }
}

TEST(Layers, TheEngineNamesNothingOfTheGame) {
    // The game's vehicles, people and stops, and the textures it paints, by name.
    const std::regex game_word(R"(\b(bus|buses|car|cars|passengers?|stations?|asphalt|facade|shop_front|road_surface|grass|forest_ground|stars)\b)",
                               std::regex::icase);
    const std::regex game_include(R"(^\s*#\s*include\s+"(src|apps)/)");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine_dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (std::regex_search(line, game_word) || std::regex_search(line, game_include))
                found.push_back(entry.path().lexically_relative(engine_dir).string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
