#pragma once
/// A small menu scene around the real garage: a menu controller with its panels and cameras,
/// the garage built on its object, and a gameplay scene to load. Frames of the game's length.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/garage.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline {

class GarageScene : public ::testing::Test {
protected:
    static constexpr double frame_time = engine::Engine::default_frame_time;

    void SetUp() override {
        scenes::reset_program_state();
        engine.scenes().set_build_list({
            {"Menu", [](engine::Engine& e) { build_menu(e); }},
            {"GamePlay", [](engine::Engine& e) { e.create_object("GamePlayRoot"); }},
        });
    }
    void TearDown() override { scenes::reset_program_state(); }

    /// The menu controller on "MenuManager", its six panels, its two cameras, and the garage.
    static void build_menu(engine::Engine& e) {
        auto& canvas = e.create_object("Canvas");
        auto& object = e.create_object("MenuManager");
        auto& menu = object.add_component<MenuManager>();
        menu.MenuPanel = scenes::panel(canvas, "MenuPanel", true);
        menu.DummyLoading = scenes::panel(canvas, "DummyLoading", false);
        menu.LevelSelectionPanel = scenes::panel(canvas, "LevelSelectionPanel", false);
        menu.QuitPanel = scenes::panel(canvas, "QuitPanel", false);
        menu.LoadingPanel = scenes::panel(canvas, "LoadingPanel", false);
        menu.StorePanel = scenes::panel(canvas, "StorePanel", false);
        menu.SettingPanel = scenes::panel(canvas, "SettingPanel", false);
        menu.mainloading = scenes::panel(canvas, "MainLoading", false);
        menu.Musicbtn = scenes::gauge(canvas, "MusicButton", 1.0f);
        menu.MusicSoundOnOff = {"sound_on", "sound_off"};
        menu.MainCam = e.create_object("MainCamera");
        const scenes::Garage garage = scenes::build_garage(e, {&object, menu.StorePanel.get()});
        menu.StoreCam = garage.store_cam;
        menu.StoreElements = garage.store_elements;
    }

    /// Sets saved keys with `prepare`, loads the menu and runs its first frame (the scene start).
    void load(const std::function<void(engine::Store&)>& prepare = nullptr) {
        if (prepare) prepare(engine.store());
        engine.scenes().load_now("Menu");
        engine.frame();
    }
    /// The garage view as the menu's store button opens it, and one frame.
    void open_garage() {
        MenuManager::instance->OnclickStore();
        engine.frame();
    }

    StoreManager& store() { return *StoreManager::instance; }
    int key(const std::string& name) { return engine.store().get(name); }
    bool has(const std::string& name) { return engine.store().has(name); }

    engine::GameObject& find(const std::string& name) {
        engine::GameObject* object = engine.find(name);
        if (!object) throw std::runtime_error("no object " + name);
        return *object;
    }
    bool shown(const std::string& name) { return find(name).active_in_scene(); }
    /// Its own flag, for objects below a panel that is not open.
    bool switched_on(const std::string& name) { return find(name).active_self(); }
    const std::string& text(const std::string& name) { return find(name).get_component<engine::Text>()->text; }
    /// Clicks as a press on the button would; fails the test when the click is refused.
    void click(const std::string& name) {
        auto* button = find(name).get_component<engine::Button>();
        ASSERT_NE(button, nullptr) << name << " is no button";
        EXPECT_TRUE(button->click()) << name << " refused the click";
    }
    /// Runs frames for `seconds` of game time.
    void run_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }

    engine::Engine engine;
};

}  // namespace busline
