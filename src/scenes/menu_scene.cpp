// The menu scene: the main menu and its panels, level selection, the garage, the menu camera.
//
// Sections: the loading cover's timer; the main menu, settings, quit and loading panels; level
// selection; the small level chooser; the checks; the scene.

#include <string>

#include "engine/core/engine.hpp"
#include "src/platform/icons.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/ui/widgets.hpp"
#include "src/ads/loadingads.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/frontend/level_selection.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/locked_card.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/onsuccess.hpp"
#include "src/frontend/scroll_checker.hpp"
#include "src/frontend/storage_notice.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/platform/animation_player.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/drawings.hpp"
#include "src/scenes/garage.hpp"
#include "src/scenes/menu_backdrop.hpp"
#include "src/scenes/overlay_kit.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/scenes/screen_layout.hpp"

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

// The main menu over the menu scene's 3-D view: the title at the top, the three main actions
// large in the middle, the links along the bottom left and the sound toggle bottom right.
void build_main_menu(GameObject& canvas, MenuManager& menu) {
    auto& main = panel(canvas, "MenuPanel", true);
    main.get_component<engine::Panel>()->background = false;
    menu.MenuPanel = main;
    auto& title = label(main, "MenuTitle", with_icon(icons::bus, "Busline"));
    style(title, 72.0f);
    // No wider than the title needs, so that the balance beside it fits even on a 4:3 screen.
    pin(title.game_object(), at::top, {400, 110}, {0, 30});
    // The coin balance, read again each time the menu shows: it grows between visits.
    auto& cash = style(label(main, "MenuCashText", ""), 30.0f);
    cash.game_object().add_component<CoinPill>();
    cash.game_object().add_component<Onsuccess>().T = cash;
    pin(cash.game_object(), at::top_right, {200, 72}, {margin, margin});

    auto big = [&](const char* name, std::string caption, void (MenuManager::*operation)(), float y,
                   engine::Button::Look look) {
        auto& b = button(main, name, std::move(caption), call(menu, operation));
        b.look = look;
        pin(b.game_object(), at::top, {440, 100}, {0, y});
        return &b;
    };
    big("PlayButton", with_icon(icons::play, "Play"), &MenuManager::OnclickPlay, 196,
        engine::Button::Look::accent)->game_object().get_component<engine::Text>()->font_size = 34.0f;
    big("StoreButton", with_icon(icons::cart, "Store"), &MenuManager::OnclickStore, 316,
        engine::Button::Look::plain);
    big("SettingsButton", with_icon(icons::settings, "Settings"), &MenuManager::OnClickSetting, 436,
        engine::Button::Look::plain);
    // Said before playing, not after: shown only while the store keeps nothing it is given.
    // Between the title and Play, clear of the bottom row, which a phone's home bar lifts.
    auto& notice = label(main, "StorageNotice", StorageNotice::nowhere);
    notice.font_size = engine::text_small;
    notice.align = engine::Text::Align::centre;
    notice.game_object().add_component<StorageNotice>();
    pin(notice.game_object(), at::top, {820, 56}, {0, 140});

    auto link = [&](const char* name, std::string caption, void (MenuManager::*operation)(), float x) {
        auto& b = button(main, name, std::move(caption), call(menu, operation));
        b.look = engine::Button::Look::plain;
        b.game_object().get_component<engine::Text>()->font_size = engine::text_small;
        pin(b.game_object(), at::bottom_left, {196, thumb}, {margin + x, margin});
    };
    link("RateUsButton", with_icon(icons::thumbs_up, "Rate us"), &MenuManager::OnClickRateUs, 0);
    link("MoreGamesButton", with_icon(icons::more, "More games"), &MenuManager::OnClickMoreGames, 212);
    link("PrivacyPolicyButton", with_icon(icons::shield, "Privacy"), &MenuManager::OnClickPrivacyPolicy, 424);

    // The toggle shows the sound's on or off picture, which MenuManager switches.
    auto& sound = main.add_child("SoundButton");
    sound.add_component<engine::Text>().text = "";
    sound.add_component<engine::Button>().add_listener(call(menu, &MenuManager::Sound));
    sound.get_component<engine::Button>()->look = engine::Button::Look::plain;
    auto& picture = sound.add_component<PictureImage>();
    picture.look = engine::Image::Look::none;
    menu.MusicSoundOnOff = {"sound_on", "sound_off"};
    picture.sprite = menu.MusicSoundOnOff[0];
    menu.Musicbtn = picture;
    sound.add_component<PictureIcon>();
    pin(sound, at::bottom_right, {thumb, thumb}, {margin, margin});
}

/// The graphics quality, stepped by each click: a weak phone's frame rate for a sharper view.
void build_quality_button(GameObject& settings_card) {
    auto& quality = button(settings_card, "GraphicsQuality", "Graphics: High", nullptr);
    quality.look = engine::Button::Look::plain;
    auto& stepper = quality.game_object().add_component<GraphicsQualityButton>();
    quality.add_listener(call(stepper, &GraphicsQualityButton::next));
    pin(quality.game_object(), at::top, {420, 84}, {0, 262});
}

void build_side_panels(GameObject& canvas, MenuManager& menu) {
    auto& settings = panel(canvas, "SettingPanel", false);
    menu.SettingPanel = settings;
    auto& settings_card = dialog(settings, {680, 540});
    pin(style(label(settings_card, "SettingsTitle", with_icon(icons::settings, "Settings")), engine::text_title)
            .game_object(),
        at::top, {600, 70}, {0, 28});
    auto& tilt = settings_card.add_child("TiltSensitivity");
    tilt.add_component<engine::Text>().text = "Tilt sensitivity";
    auto& slider = tilt.add_component<engine::Slider>();
    slider.show_value = true;
    slider.unit = "%";
    tilt.add_component<TiltSensitivitySlider>();
    pin(tilt, at::top, {560, 110}, {0, 130});
    build_quality_button(settings_card);
    auto& back = button(settings_card, "SettingsBackButton", with_icon(icons::left, "Back"),
                        call(menu, &MenuManager::ShowMenu));
    pin(back.game_object(), at::bottom, {300, 96}, {0, 32});

    auto& quit = panel(canvas, "QuitPanel", false);
    menu.QuitPanel = quit;
    auto& quit_card = dialog(quit, {640, 340});
    pin(style(label(quit_card, "QuitQuestion", "Do you want to quit?"), 34.0f).game_object(), at::top, {560, 120},
        {0, 40});
    auto& yes = button(quit_card, "YESButton", "YES", call(menu, &MenuManager::OnClickYES));
    yes.look = engine::Button::Look::plain;
    pin(yes.game_object(), at::bottom_left, {240, 96}, {56, 40});
    pin(button(quit_card, "NOButton", "NO", call(menu, &MenuManager::OnClickNO)).game_object(), at::bottom_right,
        {240, 96}, {56, 40});

    auto& loading = panel(canvas, "LoadingPanel", false);
    menu.LoadingPanel = loading;
    loading_cover(loading, "LoadingPanelText", "Loading...");
    // It clears itself, whichever panel switch showed it.
    loading.add_component<Loadingads>();
}

// --- level selection -----------------------------------------------------------------------

/// Twenty level cards in a grid, locked as the scene starts them: not interactable, the open
/// marker (child 1) hidden. Each has its number, its picture, its lock while it is closed, and
/// its highlight as child 2.
void build_level_buttons(GameObject& selection, LevelSelectionDemo& levels) {
    auto& list = selection.add_child("LevelPanel");
    levels.levelpanel = list;
    span(list, {0, 0}, {1, 1}, {margin, 96}, {-margin, -(margin + 96 + 16)});
    auto& grid = list.add_component<engine::UiGrid>();
    grid.columns = 5;
    grid.cell = {168, 100};
    grid.spacing = {20, 16};
    // A tap on a locked card says how to open it, at the bottom between Back and Next.
    auto& notice = style(label(selection, "LockedLevelNotice", ""), engine::text_body);
    notice.middle = true;
    notice.game_object().add_component<engine::Image>().look = engine::Image::Look::solid;
    notice.game_object().get_component<engine::Image>()->color = engine::UiTheme{}.panel;
    pin(notice.game_object(), at::bottom, {520, 72}, {0, margin + 12});
    auto& locked_notice = notice.game_object().add_component<LockedCardNotice>();
    notice.game_object().set_active(false);
    for (int k = 1; k <= level_count; ++k) {
        const auto n = std::to_string(k);
        auto& b = button(list, "LevelButton" + n, "", call(levels, &LevelSelectionDemo::levelSelection, k));
        b.interactable = false;
        b.refused = [notice = engine::Ref<LockedCardNotice>(locked_notice), k] {
            if (notice) notice->say(k);
        };
        auto& level_button = b.game_object();
        level_button.add_component<PictureImage>().sprite = picture_of_level(k);
        level_button.get_component<PictureImage>()->look = engine::Image::Look::none;
        level_button.add_component<LevelCardMarks>();
        style(label(level_button, "Number", n), engine::text_title);
        level_button.add_child("Open").set_active(false);
        // The card draws its highlight's ring while the highlight is shown.
        auto& highlight = level_button.add_child("Selector" + n);
        highlight.set_active(false);
        levels.Selectors.push_back(highlight);
    }
}

void build_level_selection(GameObject& canvas, MenuManager& menu, LevelSelectionDemo& levels) {
    auto& selection = panel(canvas, "LevelSelectionPanel", false);
    cover_screen(selection, engine::Panel::Look::sheet);
    menu.LevelSelectionPanel = selection;
    pin(style(label(selection, "LevelSelectionTitle", "Choose a level"), engine::text_title).game_object(), at::top,
        {700, 70}, {0, 16});
    build_level_buttons(selection, levels);

    auto& title = label(selection, "LevelTitle", "Training routes: learn to drive the bus");
    style(title, engine::text_small);
    span(title.game_object(), {0, 1}, {1, 1}, {margin + 240 + 16, -(margin + 96)}, {-(margin + 240 + 16), -margin});
    title.game_object().set_active(false);
    levels.Text_title = title.game_object();

    auto& scroll = selection.add_child("LevelScrollbar");
    auto& bar = scroll.add_component<engine::ScrollBar>();
    scroll.add_component<ScrollChecker>();
    // The grid shows the rows the bar says, as the bar is set from the levels won, and a finger
    // dragging on the grid moves the bar.
    levels.levelpanel->get_component<engine::UiGrid>()->scroll_bar = bar;

    // The next button leads on to the garage, with the garage panel to choose the bus on.
    auto& next = button(selection, "LevelNextButton", "Next  " + icons::icon_text(icons::right),
                        call(levels, &LevelSelectionDemo::OnClickNext));
    next.add_listener(call(menu, &MenuManager::OnclickStore));
    pin(next.game_object(), at::bottom_right, {240, 96}, {margin, margin});
    auto& pulse = next.game_object().add_component<AnimationPlayer>();
    pulse.add_clip({"NextPulse", 1.0, true});
    pulse.default_clip = "NextPulse";
    levels.NextBtn = next.game_object();

    auto& back = button(selection, "LevelBackButton", with_icon(icons::left, "Back"),
                        call(levels, &LevelSelectionDemo::onClickBack));
    back.look = engine::Button::Look::plain;
    back.add_listener(call(menu, &MenuManager::HidesStore));
    back.add_listener(call(menu, &MenuManager::ShowMenu));
    pin(back.game_object(), at::bottom_left, {240, 96}, {margin, margin});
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

    if (!scroll.get_component<engine::ScrollBar>()) c.fault("ScrollChecker needs a scroll bar on its object");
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
    main_cam.add_component<engine::Camera>().depth = 0.5f;
    menu.MainCam = main_cam;
    // Behind the buttons, a street of the town with the player's bus at the kerb.
    build_menu_backdrop(engine, main_cam);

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
    loading_cover(cover, "DummyLoadingText", "Loading...");
    cover.add_component<CloseAfter>(cover_seconds, call(menu, &MenuManager::CloseLoading));
    // A frozen clock must not leave it up: it clears itself after 7 s of real time as well.
    add_loading_cover_timeout(cover, {});
    menu.DummyLoading = cover;
    auto& loading = panel(canvas, "mainloading", false);
    loading_cover(loading, "MainLoadingText", "Loading...");
    menu.mainloading = loading;

    const Garage garage = build_garage(engine, GarageWiring{&manager, &store_panel});
    menu.StoreCam = garage.store_cam;
    menu.StoreElements = garage.store_elements;
    // The gameplay scene replaces the cover 4 s after it is shown, before its own 7 s are up.
    // A bus chosen straight after a purchase would leave the garage's message box under it.
    auto& icons = advert_icons(loading, "MainLoadingAdIcons", 3);
    pin(icons, at::bottom, {3 * 250 + 2 * 24, 210}, {0, margin});
    icons.add_component<engine::UiRow>().spacing = 24;
    add_loading_cover_timers(loading, {manager.get_component<StoreManager>()->_DialoguePanel.get()}, icons);

    Checks c("Menu");
    check(menu, levels, chooser, *engine.find("LevelScrollbar"), c);
    c.done();
}

}  // namespace busline::scenes
