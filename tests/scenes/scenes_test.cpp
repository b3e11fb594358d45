// The scene builders: each scene builds and passes its own checks, and every object named in
// docs/scenes.md exists in its scene, where the page's lists put it.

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

/// One name listed in docs/scenes.md, and where the lists put it: `within` is the first name of
/// the item it is indented under, empty for an item at the left margin (a root of the scene).
struct Listed {
    std::string name;
    std::string within;
    int line = 0;
};

/// The backticked names that open a list item, up to its dash.
std::vector<std::string> item_names(const std::string& item) {
    std::vector<std::string> names;
    const std::string head = item.substr(0, item.find(" \u2014"));
    for (std::size_t open = head.find('`'); open != std::string::npos; open = head.find('`', open)) {
        const std::size_t close = head.find('`', open + 1);
        if (close == std::string::npos) break;
        names.push_back(head.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return names;
}

/// Scene name → the names listed for it in docs/scenes.md, under its "## Scene" heading; an item
/// indented two spaces deeper than the one above it lies within that one.
std::map<std::string, std::vector<Listed>> documented_names() {
    std::ifstream in(std::string(BUSLINE_SOURCE_DIR) + "/docs/scenes.md");
    std::map<std::string, std::vector<Listed>> listed;
    std::string scene, line;
    std::vector<std::string> enclosing;  // the first name of the open item at each depth
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind("## ", 0) == 0) {
            scene = line.substr(3);
            enclosing.clear();
            continue;
        }
        const std::size_t indent = line.find_first_not_of(' ');
        if (scene.empty() || indent == std::string::npos || line.compare(indent, 3, "- `") != 0) continue;
        const std::size_t depth = indent / 2;
        if (indent % 2 != 0 || depth > enclosing.size()) {
            ADD_FAILURE() << "docs/scenes.md:" << number << ": an item indented " << indent
                          << " spaces lies under no item two spaces out";
            continue;
        }
        const std::vector<std::string> names = item_names(line.substr(indent + 2));
        enclosing.resize(depth);
        for (const std::string& name : names)
            listed[scene].push_back({name, depth ? enclosing.back() : std::string(), number});
        enclosing.push_back(names.front());
    }
    return listed;
}

/// The path of `object` from its scene's root, for messages.
std::string path_of(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

bool lies_within(const engine::GameObject& object, const engine::GameObject& outer) {
    for (const engine::GameObject* up = object.parent(); up; up = up->parent())
        if (up == &outer) return true;
    return false;
}

TEST(Scenes, EveryDocumentedObjectExistsInItsSceneWhereTheListsPutIt) {
    auto listed = documented_names();
    ASSERT_EQ(listed.size(), 3u) << "docs/scenes.md should describe the three scenes";
    EXPECT_GE(listed["GamePlay"].size(), 100u);
    for (auto& [scene, names] : listed) {
        SCOPED_TRACE(scene);
        scenes::reset_program_state();
        engine::Engine engine;
        engine.scenes().set_build_list(scenes::build_list());
        ASSERT_GE(engine.scenes().index_of(scene), 0);
        ASSERT_NO_THROW(engine.scenes().load_now(scene));
        for (const Listed& entry : names) {
            SCOPED_TRACE("docs/scenes.md:" + std::to_string(entry.line) + ": " + entry.name);
            const engine::GameObject* object = engine.find(entry.name);
            if (!object) {
                ADD_FAILURE() << "no such object";
                continue;
            }
            if (entry.within.empty()) {
                EXPECT_EQ(object->parent(), nullptr) << "listed at the scene's root, but it is " << path_of(*object);
                continue;
            }
            const engine::GameObject* outer = engine.find(entry.within);
            ASSERT_NE(outer, nullptr) << entry.within;
            EXPECT_TRUE(lies_within(*object, *outer))
                << "listed within " << path_of(*outer) << ", but it is " << path_of(*object);
        }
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
