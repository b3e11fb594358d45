/*
 * Builds small menu scenes in code and gives tests short ways to drive them and read the result. A
 * test first sets `parts` and any store keys, then calls create() for a scene that is only awake,
 * or open() for one that has also started. Loading runs build(), which assembles the chosen groups
 * of objects and links them into the components' fields. Objects and components are looked up
 * afresh on each call, by name or through a static instance, so they belong to the scene loaded
 * last. Engine and store live as long as the fixture, so keys written in one visit are there in
 * the next.
 */
#pragma once
/// Small menu scenes for the front-end tests: only the objects the menu controller and the level
/// selection touch, built on the real engine. "Menu" is the small scene, "GamePlay" a stand-in the
/// menu's hand-over can load.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/frontend/level_selection.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/scroll_checker.hpp"
#include "src/platform/animation_player.hpp"
#include "src/platform/links.hpp"
#include "src/platform/picture_image.hpp"
#include "src/scenes/build_list.hpp"

namespace busline::menu_test {

using engine::GameObject;

/// What goes into the small scene.
struct Parts {
    bool menu = true;
    bool levels = true;
    /// Number of level buttons under the level panel.
    int level_buttons = 20;
    bool chooser = false;
    // Adds the scroll bar and its checker under LevelSelectionPanel. It is read inside build_menu,
    // so it has no effect while `menu` is false.
    bool scroll = false;
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Some state, such as the count of quit requests, belongs to the program and not to the
        // engine, so it is reset before and after a test. Recording makes a link end up in a list
        // instead of in the system's opener.
        scenes::reset_program_state();
        record_platform_requests(true);
        // The builder captures `this` and reads `parts` when the scene loads, which is why a
        // derived SetUp can still change them after this one has run.
        engine.scenes().set_build_list({
            {"Menu", [this](engine::Engine& e) { build(e); }},
            {"GamePlay", [](engine::Engine& e) { e.create_object("GamePlayMarker"); }},
        });
    }
    void TearDown() override {
        scenes::reset_program_state();
        record_platform_requests(false);
    }

    /// Builds the scene: it is created (awake), its scene start follows with the first frame.
    void create() { engine.scenes().load_now("Menu"); }
    /// Creates the scene and runs its first frame, which starts it.
    void open() {
        create();
        engine.frame();
    }

    engine::Store& store() { return engine.store(); }
    GameObject& find(const std::string& name) {
        GameObject* o = engine.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    // Asks whether the object can be seen, parents included. panels() and others() read the
    // object's own flag instead, which can be on under a hidden parent.
    bool shown(const std::string& name) { return find(name).active_in_scene(); }
    MenuManager& menu() { return *MenuManager::instance; }
    LevelSelectionDemo& levels() { return *LevelSelectionDemo::instance; }
    LevelSelection& chooser() { return *find("MenuManager").get_component<LevelSelection>(); }

    /// The shown panels among the six, in the order of PanelActivity's flags.
    std::string panels() {
        // Collects names in a fixed order, so tests can compare one string: main menu and quit
        // dialogue together give "MenuPanel QuitPanel", and no panel at all gives "none".
        std::string out;
        for (const char* name :
             {"MenuPanel", "SettingPanel", "LevelSelectionPanel", "QuitPanel", "LoadingPanel", "StorePanel"})
            if (find(name).active_self()) out += (out.empty() ? "" : " ") + std::string(name);
        return out.empty() ? "none" : out;
    }
    /// The other objects the menu switches, as "name=1/0".
    std::string others() {
        std::string out;
        for (const char* name : {"DummyLoading", "MainCam", "StoreCam", "StoreElements", "mainloading"})
            out += std::string(out.empty() ? "" : " ") + name + "=" + (find(name).active_self() ? "1" : "0");
        return out;
    }
    std::string music_picture() { return picture_of(*menu().Musicbtn); }

    /// Plays frames until `seconds` of game time have passed.
    void run_for(double seconds) {
        // The end is set in game time, so at a time scale of 0.5 the same span takes twice the
        // frames. The 1e-9 absorbs rounding in the summed frame times, which could otherwise cost
        // one frame more. The frame limit ends the loop if the clock stands still; the assertion
        // leaves this function, not the test that called it.
        const double until = engine.clock().time() + seconds;
        for (int frames = 0; engine.clock().time() < until - 1e-9; ++frames) {
            ASSERT_LT(frames, 100000) << "the game clock stands";
            engine.frame();
        }
    }

    Parts parts;
    engine::Engine engine;

private:
    // The menu must come before the chooser, which looks for the "MenuManager" object and joins
    // it.
    void build(engine::Engine& e) {
        if (parts.menu) build_menu(e);
        if (parts.levels) build_levels(e);
        if (parts.chooser) build_chooser(e);
    }

    static GameObject& panel(GameObject& parent, const char* name, bool shown) {
        auto& object = parent.add_child(name);
        object.set_active(shown);
        return object;
    }

    void build_menu(engine::Engine& e) {
        auto& manager = e.create_object("MenuManager");
        auto& menu = manager.add_component<MenuManager>();
        auto& canvas = e.create_object("Canvas");
        menu.MenuPanel = panel(canvas, "MenuPanel", true);
        menu.SettingPanel = panel(canvas, "SettingPanel", false);
        menu.QuitPanel = panel(canvas, "QuitPanel", false);
        menu.LoadingPanel = panel(canvas, "LoadingPanel", false);
        auto& selection = panel(canvas, "LevelSelectionPanel", false);
        menu.LevelSelectionPanel = selection;
        menu.StorePanel = panel(canvas, "StorePanel", false);
        menu.DummyLoading = panel(canvas, "DummyLoading", false);
        menu.mainloading = panel(canvas, "mainloading", false);
        auto& sound = canvas.add_child("SoundButton");
        menu.Musicbtn = sound.add_component<PictureImage>();
        // The picture for sound on comes first and the one for off second, in step with the stored
        // "music" values 0 and 1.
        menu.MusicSoundOnOff = {"on", "off"};
        menu.MainCam = e.create_object("MainCam");
        auto& store_cam = e.create_object("StoreCam");
        store_cam.set_active(false);
        menu.StoreCam = store_cam;
        auto& elements = e.create_object("StoreElements");
        elements.set_active(false);
        menu.StoreElements = elements;
        if (parts.scroll) {
            auto& bar = selection.add_child("LevelScrollbar");
            bar.add_component<engine::ScrollBar>();
            bar.add_component<ScrollChecker>();
        }
    }

    void build_levels(engine::Engine& e) {
        // The list hangs on an object of its own, not under LevelSelectionPanel, so showing or
        // hiding that panel does not touch it.
        auto& holder = e.create_object("LevelSelection");
        auto& levels = holder.add_component<LevelSelectionDemo>();
        auto& list = holder.add_child("LevelPanel");
        levels.levelpanel = list;
        // Buttons start locked and with their open marker off, so an open one in a test is the
        // controller's work. Their number follows `parts`, while there are 20 selectors whatever
        // it says.
        for (int k = 1; k <= parts.level_buttons; ++k) {
            auto& b = list.add_child("LevelButton" + std::to_string(k));
            b.add_component<engine::Button>().interactable = false;
            b.add_child("Number");
            b.add_child("Open").set_active(false);
        }
        auto& selectors = holder.add_child("Selectors");
        for (int k = 1; k <= 20; ++k) {
            auto& s = selectors.add_child("Selector" + std::to_string(k));
            s.set_active(false);
            levels.Selectors.push_back(s);
        }
        auto& next = holder.add_child("NextBtn");
        next.add_component<engine::Button>();
        next.add_component<AnimationPlayer>().add_clip({"Pulse", 1.0, true});
        levels.NextBtn = next;
        auto& title = holder.add_child("Title");
        title.set_active(false);
        levels.Text_title = title;
    }

    void build_chooser(engine::Engine& e) {
        // Joins the menu's object if there is one, since load and back go through the controller
        // there. Without a menu, an object of the same name is made, so that chooser() still finds
        // the component.
        GameObject* manager = e.find("MenuManager");
        if (!manager) manager = &e.create_object("MenuManager");
        auto& chooser = manager->add_component<LevelSelection>();
        auto& group = e.create_object("Chooser");
        auto& load = group.add_child("LoadButton");
        load.add_component<PictureImage>();
        chooser.LoadLevelBtn = load.add_component<engine::Button>();
        auto& lock = group.add_child("Lock");
        lock.set_active(false);
        chooser.LockImage = lock;
        chooser.LevelName = group.add_child("Name").add_component<engine::Text>();
        // Level k has its picture at index k - 1, so level 20 uses the last entry, "picture20".
        for (int k = 1; k <= 20; ++k) chooser.LevelImages.push_back("picture" + std::to_string(k));
    }
};

}  // namespace busline::menu_test
