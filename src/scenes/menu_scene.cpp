// The menu scene: the main menu and its panels, level selection, the garage, the menu camera.
//
// Sections: the loading cover's timer; the main menu, settings, quit and loading panels; level
// selection; the small level chooser; the checks; the scene.

#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/ads/loadingads.hpp"
#include "src/frontend/level_selection.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/scroll_checker.hpp"
#include "src/frontend/storage_notice.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/platform/animation_player.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/scroll_bar.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/garage.hpp"
#include "src/scenes/overlay_kit.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

constexpr int level_count = 20;
/// The small chooser has unlock keys for ten levels.
constexpr int chooser_level_count = 10;

/// How long the cover over level selection stays up after Play, in game seconds.
constexpr double cover_seconds = 1.5;

/// Runs `then` once its object has been shown for `seconds` of game time; hiding the object
/// stops the wait, and showing it again starts it over. It closes the loading cover after Play.
class CloseAfter : public engine::Component {
public:
    CloseAfter(double seconds, std::function<void()> then) : seconds_(seconds), then_(std::move(then)) {}
    void on_enable() override { start_sequence(wait_then_close(), "CloseAfter"); }

private:
    engine::Sequence wait_then_close() {
        co_await engine::wait_seconds(seconds_);
        then_();
    }
    double seconds_;
    std::function<void()> then_;
};

std::string picture_of_level(int k) { return "level" + std::to_string(k); }

// --- the main menu, settings, quit and loading panels --------------------------------------

void build_main_menu(GameObject& canvas, MenuManager& menu) {
    auto& main = panel(canvas, "MenuPanel", true);
    menu.MenuPanel = main;
    label(main, "MenuTitle", "Busline");
    button(main, "PlayButton", "Play", call(menu, &MenuManager::OnclickPlay));
    button(main, "StoreButton", "Store", call(menu, &MenuManager::OnclickStore));
    button(main, "SettingsButton", "Settings", call(menu, &MenuManager::OnClickSetting));
    button(main, "RateUsButton", "Rate us", call(menu, &MenuManager::OnClickRateUs));
    button(main, "MoreGamesButton", "More games", call(menu, &MenuManager::OnClickMoreGames));
    button(main, "PrivacyPolicyButton", "Privacy policy", call(menu, &MenuManager::OnClickPrivacyPolicy));
    label(main, "StorageNotice", "Progress will not be kept: this device gives the game nowhere to save it.")
        .game_object()
        .add_component<StorageNotice>();

    auto& sound = main.add_child("SoundButton");
    sound.add_component<engine::Text>().text = "Sound";
    sound.add_component<engine::Button>().add_listener(call(menu, &MenuManager::Sound));
    auto& picture = sound.add_component<PictureImage>();
    menu.MusicSoundOnOff = {"sound_on", "sound_off"};
    picture.sprite = menu.MusicSoundOnOff[0];
    menu.Musicbtn = picture;
}

void build_side_panels(GameObject& canvas, MenuManager& menu) {
    auto& settings = panel(canvas, "SettingPanel", false);
    menu.SettingPanel = settings;
    label(settings, "SettingsTitle", "Settings");
    auto& tilt = settings.add_child("TiltSensitivity");
    tilt.add_component<engine::Text>().text = "Tilt sensitivity";
    tilt.add_component<engine::Slider>();
    tilt.add_component<TiltSensitivitySlider>();
    button(settings, "SettingsBackButton", "Back", call(menu, &MenuManager::ShowMenu));

    auto& quit = panel(canvas, "QuitPanel", false);
    menu.QuitPanel = quit;
    label(quit, "QuitQuestion", "Do you want to quit?");
    button(quit, "YESButton", "YES", call(menu, &MenuManager::OnClickYES));
    button(quit, "NOButton", "NO", call(menu, &MenuManager::OnClickNO));

    auto& loading = panel(canvas, "LoadingPanel", false);
    menu.LoadingPanel = loading;
    label(loading, "LoadingPanelText", "Loading...");
    // It clears itself, whichever panel switch showed it.
    loading.add_component<Loadingads>();
}

// --- level selection -----------------------------------------------------------------------

/// Twenty level buttons, locked as the scene starts them: not interactable, the open marker
/// (child 1) hidden. Each has its picture, and its highlight as child 2.
void build_level_buttons(GameObject& selection, LevelSelectionDemo& levels) {
    auto& list = selection.add_child("LevelPanel");
    levels.levelpanel = list;
    for (int k = 1; k <= level_count; ++k) {
        const auto n = std::to_string(k);
        auto& b = button(list, "LevelButton" + n, "Level " + n, call(levels, &LevelSelectionDemo::levelSelection, k));
        b.interactable = false;
        auto& level_button = b.game_object();
        level_button.add_component<PictureImage>().sprite = picture_of_level(k);
        label(level_button, "Number", n);
        level_button.add_child("Open").set_active(false);
        auto& highlight = level_button.add_child("Selector" + n);
        highlight.set_active(false);
        levels.Selectors.push_back(highlight);
    }
}

void build_level_selection(GameObject& canvas, MenuManager& menu, LevelSelectionDemo& levels) {
    auto& selection = panel(canvas, "LevelSelectionPanel", false);
    menu.LevelSelectionPanel = selection;
    label(selection, "LevelSelectionTitle", "Choose a level");
    build_level_buttons(selection, levels);

    auto& title = label(selection, "LevelTitle", "Training routes: learn to drive the bus").game_object();
    title.set_active(false);
    levels.Text_title = title;

    auto& scroll = selection.add_child("LevelScrollbar");
    scroll.add_component<ScrollBar>();
    scroll.add_component<ScrollChecker>();

    // The next button leads on to the garage, with the garage panel to choose the bus on.
    auto& next = button(selection, "LevelNextButton", "Next", call(levels, &LevelSelectionDemo::OnClickNext));
    next.add_listener(call(menu, &MenuManager::OnclickStore));
    auto& pulse = next.game_object().add_component<AnimationPlayer>();
    pulse.add_clip({"NextPulse", 1.0, true});
    pulse.default_clip = "NextPulse";
    levels.NextBtn = next.game_object();

    auto& back = button(selection, "LevelBackButton", "Back", call(levels, &LevelSelectionDemo::onClickBack));
    back.add_listener(call(menu, &MenuManager::HidesStore));
    back.add_listener(call(menu, &MenuManager::ShowMenu));
}

// --- the small level chooser ---------------------------------------------------------------

/// Its levels 2 to 10 never open, so it stays hidden in the scene; the component still writes
/// its keys when the scene is created and started.
void build_level_chooser(GameObject& canvas, LevelSelection& chooser) {
    auto& group = canvas.add_child("LevelChooser");
    for (int k = 1; k <= level_count; ++k) chooser.LevelImages.push_back(picture_of_level(k));
    auto& load = button(group, "ChooserLoadButton", "Play", call(chooser, &LevelSelection::OnClickNext));
    load.game_object().add_component<PictureImage>().sprite = chooser.LevelImages.front();
    chooser.LoadLevelBtn = load;
    auto& lock = group.add_child("ChooserLock");
    lock.add_component<engine::Image>();
    lock.set_active(false);
    chooser.LockImage = lock;
    chooser.LevelName = label(group, "ChooserLevelName", "Level 1");
    for (int k = 1; k <= chooser_level_count; ++k) {
        const auto n = std::to_string(k);
        button(group, "ChooserLevel" + n, n, call(chooser, &LevelSelection::onClickLevel, k));
    }
    button(group, "ChooserBackButton", "Back", call(chooser, &LevelSelection::onClickBack));
    group.set_active(false);
}

// --- the checks ----------------------------------------------------------------------------

void check(const MenuManager& menu, const LevelSelectionDemo& levels, const LevelSelection& chooser,
           const GameObject& scroll, Checks& c) {
    c.require(menu.MenuPanel, "MenuManager.MenuPanel");
    c.require(menu.DummyLoading, "MenuManager.DummyLoading");
    c.require(menu.LevelSelectionPanel, "MenuManager.LevelSelectionPanel");
    c.require(menu.QuitPanel, "MenuManager.QuitPanel");
    c.require(menu.LoadingPanel, "MenuManager.LoadingPanel");
    c.require(menu.StorePanel, "MenuManager.StorePanel");
    c.require(menu.SettingPanel, "MenuManager.SettingPanel");
    c.require(menu.MainCam, "MenuManager.MainCam");
    c.require(menu.StoreCam, "MenuManager.StoreCam");
    c.require(menu.Musicbtn, "MenuManager.Musicbtn");
    c.require(menu.StoreElements, "MenuManager.StoreElements");
    c.require(menu.mainloading, "MenuManager.mainloading");
    if (menu.MusicSoundOnOff.size() != 2) c.fault("MenuManager.MusicSoundOnOff needs the on and off pictures");

    c.require(levels.levelpanel, "LevelSelectionDemo.levelpanel");
    c.require(levels.Selectors, level_count, "LevelSelectionDemo.Selectors");
    c.require(levels.NextBtn, "LevelSelectionDemo.NextBtn");
    c.require(levels.Text_title, "LevelSelectionDemo.Text_title");
    if (levels.NextBtn && !levels.NextBtn->get_component<AnimationPlayer>())
        c.fault("LevelSelectionDemo.NextBtn needs its animation");
    if (levels.levelpanel) {
        const GameObject& list = *levels.levelpanel;
        if (list.child_count() != level_count) c.fault("LevelSelectionDemo.levelpanel needs 20 level buttons");
        for (std::size_t i = 0; i < list.child_count(); ++i) {
            const GameObject& b = list.child(i);
            const auto* clickable = b.get_component<engine::Button>();
            // The scene start only ever opens buttons: each must start locked.
            if (!clickable || b.child_count() < 2 || clickable->interactable || b.child(1).active_self())
                c.fault(b.name() + " must be a locked level button with its open marker hidden as child 1");
        }
    }

    c.require(chooser.LoadLevelBtn, "LevelSelection.LoadLevelBtn");
    c.require(chooser.LockImage, "LevelSelection.LockImage");
    c.require(chooser.LevelName, "LevelSelection.LevelName");
    if (chooser.LevelImages.size() != level_count) c.fault("LevelSelection.LevelImages needs a picture per level");
    if (chooser.LoadLevelBtn && !chooser.LoadLevelBtn->game_object().get_component<engine::Image>())
        c.fault("LevelSelection.LoadLevelBtn needs its image");

    if (!scroll.get_component<ScrollBar>()) c.fault("ScrollChecker needs a scroll bar on its object");
}

}  // namespace

// --- the scene -----------------------------------------------------------------------------

void build_menu_scene(engine::Engine& engine) {
    add_ad_manager(engine);
    auto& levels = engine.create_object("LevelSelection").add_component<LevelSelectionDemo>();
    auto& manager = engine.create_object("MenuManager");
    auto& menu = manager.add_component<MenuManager>();
    auto& chooser = manager.add_component<LevelSelection>();

    // The menu camera draws over the garage camera, which stays on after a visit to the garage.
    auto& main_cam = engine.create_object("MainCam");
    main_cam.transform().local_position = {0.0f, 3.0f, -12.0f};
    main_cam.add_component<engine::Camera>().depth = 0.5f;
    menu.MainCam = main_cam;

    auto& canvas = engine.create_object("MenuCanvas");
    build_main_menu(canvas, menu);
    build_side_panels(canvas, menu);
    build_level_selection(canvas, menu, levels);
    auto& store_panel = panel(canvas, "StorePanel", false);
    // The garage shows the bus itself behind its controls.
    store_panel.get_component<engine::Panel>()->background = false;
    menu.StorePanel = store_panel;
    build_level_chooser(canvas, chooser);

    // The covers draw over every panel.
    auto& cover = panel(canvas, "DummyLoading", false);
    label(cover, "DummyLoadingText", "Loading...");
    cover.add_component<CloseAfter>(cover_seconds, call(menu, &MenuManager::CloseLoading));
    // A frozen clock must not leave it up: it clears itself after 7 s of real time as well.
    add_loading_cover_timeout(cover, {});
    menu.DummyLoading = cover;
    auto& loading = panel(canvas, "mainloading", false);
    label(loading, "MainLoadingText", "Loading...");
    menu.mainloading = loading;

    const Garage garage = build_garage(engine, GarageWiring{&manager, &store_panel});
    menu.StoreCam = garage.store_cam;
    menu.StoreElements = garage.store_elements;
    // The gameplay scene replaces the cover 4 s after it is shown, before its own 7 s are up.
    // A bus chosen straight after a purchase would leave the garage's message box under it.
    add_loading_cover_timers(loading, {manager.get_component<StoreManager>()->_DialoguePanel.get()},
                             advert_icons(loading, "MainLoadingAdIcons", 3));

    Checks c("Menu");
    check(menu, levels, chooser, *engine.find("LevelScrollbar"), c);
    c.done();
}

}  // namespace busline::scenes
