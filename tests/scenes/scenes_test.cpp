// The scene builders: each scene builds and passes its own checks, and every object named in
// docs/scenes.md exists in its scene.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"

#ifndef BUSLINE_SOURCE_DIR
#error "BUSLINE_SOURCE_DIR must name the source tree"
#endif

namespace busline {
namespace {

/// Scene name → object names listed for it in docs/scenes.md: under each "## Scene" heading, the
/// backticked names that open a list item, up to its dash.
std::map<std::string, std::vector<std::string>> documented_names() {
    std::ifstream in(std::string(BUSLINE_SOURCE_DIR) + "/docs/scenes.md");
    std::map<std::string, std::vector<std::string>> names;
    std::string scene, line;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            scene = line.substr(3);
            continue;
        }
        if (scene.empty() || line.rfind("- `", 0) != 0) continue;
        const std::string head = line.substr(0, line.find(" \u2014"));
        for (std::size_t open = head.find('`'); open != std::string::npos; open = head.find('`', open)) {
            const std::size_t close = head.find('`', open + 1);
            if (close == std::string::npos) break;
            names[scene].push_back(head.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return names;
}

TEST(Scenes, EveryDocumentedObjectExistsInItsScene) {
    auto names = documented_names();
    ASSERT_EQ(names.size(), 3u) << "docs/scenes.md should describe the three scenes";
    EXPECT_GE(names["GamePlay"].size(), 100u);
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
    engine.store().set("PrivacyAccepted", 1);  // consent given at an earlier launch
    engine.scenes().load_now(0);
    engine.run_frames(35 * 7);
    EXPECT_EQ(engine.scenes().active_name(), "Start");
    engine.run_frames(3);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    scenes::reset_program_state();
}

}  // namespace
}  // namespace busline
