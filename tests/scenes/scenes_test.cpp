// The scene builders: each scene builds and passes its own checks, and every object named in
// docs/scenes.md exists in its scene.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"

#ifndef BUSLINE_SOURCE_DIR
#error "BUSLINE_SOURCE_DIR must name the source tree"
#endif

namespace busline {
namespace {

/// Scene name → object names listed for it in docs/scenes.md.
std::map<std::string, std::vector<std::string>> documented_names() {
    std::ifstream in(std::string(BUSLINE_SOURCE_DIR) + "/docs/scenes.md");
    std::map<std::string, std::vector<std::string>> names;
    std::string scene, line;
    const std::regex heading("^## (\\w+)");
    const std::regex item("^- (`[^`]+`(?:, `[^`]+`)*) —");
    const std::regex name("`([^`]+)`");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, heading)) {
            scene = m[1];
        } else if (!scene.empty() && std::regex_search(line, m, item)) {
            std::string list = m[1];
            for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it)
                names[scene].push_back((*it)[1]);
        }
    }
    return names;
}

TEST(Scenes, EveryDocumentedObjectExistsInItsScene) {
    auto names = documented_names();
    ASSERT_EQ(names.size(), 3u) << "docs/scenes.md should describe the three scenes";
    for (auto& [scene, objects] : names) {
        SCOPED_TRACE(scene);
        scenes::reset_program_state();
        engine::Engine engine;
        engine.scenes().set_build_list(scenes::build_list());
        ASSERT_GE(engine.scenes().index_of(scene), 0);
        ASSERT_NO_THROW(engine.scenes().load_now(scene));
        for (auto& object : objects) EXPECT_NE(engine.find(object), nullptr) << object;
    }
    scenes::reset_program_state();
}

TEST(Scenes, BuildOrderAndNamesAnyCase) {
    engine::Engine engine;
    engine.scenes().set_build_list(scenes::build_list());
    EXPECT_EQ(engine.scenes().index_of("Menu"), 1);
    EXPECT_EQ(engine.scenes().index_of("gameplay"), 2);
    EXPECT_EQ(engine.scenes().index_of("GamePlay"), 2);
}

TEST(Scenes, StartHandsOverToTheMenu) {
    scenes::reset_program_state();
    engine::Engine engine;
    engine.scenes().set_build_list(scenes::build_list());
    engine.scenes().load_now(0);
    engine.frame();
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    scenes::reset_program_state();
}

}  // namespace
}  // namespace busline
