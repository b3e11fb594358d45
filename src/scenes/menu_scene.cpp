#include "engine/core/engine.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::scenes {

namespace {

/// Until the real menu arrives: one button that drives the current level.
class PlainMenu : public engine::Component {
public:
    void Play() { engine().scenes().load("GamePlay"); }
};

}  // namespace

void build_menu_scene(engine::Engine& engine) {
    add_ad_manager(engine);
    engine.create_object("LevelSelection").add_component<LevelSelectionDemo>();
    auto& canvas = engine.create_object("MenuCanvas");
    auto& menu = canvas.add_component<PlainMenu>();
    auto& main = panel(canvas, "MainMenuPanel", true);
    label(main, "MenuTitle", "Busline");
    button(main, "PlayButton", "Play", call(menu, &PlainMenu::Play));
}

}  // namespace busline::scenes
