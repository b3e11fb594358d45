/*
 * Runs the menu scene by switching objects on and off. After awake, the six panels change only
 * through PanelActivity, which sets them all together so that none is left over from the screen
 * before. Garage steps go through the published StoreManager and skip it when there is none. The
 * sound state and the two requests to open at level selection are kept in the store, where start
 * picks them up. The way out is LoadGamePlay, which schedules the scene load.
 */
#include "src/frontend/menu_manager.hpp"

#include "engine/core/engine.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/links.hpp"
#include "src/platform/picture_image.hpp"

namespace busline {

// LoadGamePlay schedules this call by name, so it has to be registered first.
MenuManager::MenuManager() { register_call("loadlevelMain", [this] { loadlevelMain(); }); }

// --- creation, scene start, each frame -----------------------------------------------------

void MenuManager::awake() {
    instance = this;
    // Shown here already, so the menu never flashes up when the gameplay scene asked for levels.
    if (engine().store().get(keys::isLevelSelection) == 1) LevelSelectionPanel->set_active(true);
}

void MenuManager::start() {
    auto& clock = engine().clock();
    // The clock belongs to the engine, so a time scale set before this scene could still be in
    // force.
    if (clock.time_scale() != 1.0) clock.set_time_scale(1.0);
    auto& store = engine().store();
    // The key counts the other way round from isMusic: 0 is sound on, 1 is sound off. A missing
    // key is written as 0, so a first run starts with sound.
    if (!store.has(keys::music)) store.set(keys::music, 0);
    switch (store.get(keys::music)) {
    case 0:
        isMusic = true;
        show_music_picture(0);
        engine().set_audio_paused(false);
        break;
    case 1:
        isMusic = false;
        show_music_picture(1);
        engine().set_audio_paused(true);
        break;
    default:
        break;
    }
    if (!store.has(keys::isLevelSelection)) store.set(keys::isLevelSelection, 0);
    if (!store.has(keys::isLevelSelection1)) store.set(keys::isLevelSelection1, 0);
    if (store.get(keys::isLevelSelection) == 1) {
        PanelActivity(false, false, true, false, false, false);
        // The request is cleared once it has been served; otherwise each later start of the menu
        // would open at level selection again. awake only reads the key, so it is still set when
        // start gets here.
        store.set(keys::isLevelSelection, 0);
    }
    if (store.get(keys::isLevelSelection1) == 1) {
        PanelActivity(false, false, true, false, false, false);
        store.set(keys::isLevelSelection1, 0);
    }
}

void MenuManager::update() {
    if (!engine().input().key_down(engine::Key::escape)) return;
    if (MenuPanel->active_self()) {
        ShowQuit();
        // Without this return, the check below would find the quit panel just opened and go back
        // to the menu on the same key press.
        return;
    }
    if (QuitPanel->active_self() || SettingPanel->active_self()) {
        ShowMenu();
        return;
    }
    // Level selection and the garage itself ignore the back key; only a message box closes.
    if (engine::GameObject* dialogue = garage_dialogue(); dialogue && dialogue->active_self())
        dialogue->set_active(false);
}

// --- panels --------------------------------------------------------------------------------

void MenuManager::PanelActivity(bool isMenu, bool isSetting, bool isLevelSelect, bool isQuit, bool isLoading,
                                bool isStore) {
    // The flags come in the order menu, setting, level selection, quit, loading, store, which
    // differs from the order of these lines. A call with only the third flag true therefore opens
    // level selection.
    MenuPanel->set_active(isMenu);
    LevelSelectionPanel->set_active(isLevelSelect);
    SettingPanel->set_active(isSetting);
    QuitPanel->set_active(isQuit);
    LoadingPanel->set_active(isLoading);
    StorePanel->set_active(isStore);
}

void MenuManager::ShowMenu() {
    // StoreElements is not one of the six panels, so PanelActivity alone would leave it showing
    // after a visit to the garage.
    ShowStore(false);
    PanelActivity(true, false, false, false, false, false);
    engine().clock().set_time_scale(1.0);
}

void MenuManager::ShowQuit() {
    if (QuitPanel->active_self()) return;
    PanelActivity(false, false, false, true, false, false);
}

void MenuManager::OnClickSetting() { PanelActivity(false, true, false, false, false, false); }

void MenuManager::ShowLevelSelection() { PanelActivity(false, false, true, false, false, false); }

void MenuManager::ShowLevelSelection2() { PanelActivity(false, false, true, false, false, false); }

void MenuManager::StartLoading() { PanelActivity(true, false, false, false, false, false); }

// --- menu camera and garage ----------------------------------------------------------------

void MenuManager::OnclickPlay() {
    show_garage_camera();
    // PanelActivity does not touch this object either; it stays up until CloseLoading hides it.
    DummyLoading->set_active(true);
    PanelActivity(false, false, true, false, false, false);
}

void MenuManager::CloseLoading() { DummyLoading->set_active(false); }

void MenuManager::OnclickStore() {
    show_garage_camera();
    ShowStore(true);
    PanelActivity(false, false, false, false, false, true);
    show_garage_objects();
}

void MenuManager::onclickstorelevelselection() {
    // Reached from the next button of LevelSelectionDemo. Only cameras and scenery change here;
    // the panels and StoreElements stay as they are.
    show_garage_camera();
    show_garage_objects();
}

void MenuManager::HidesStore() {
    ShowStore(false);
    MainCam->set_active(true);
}

void MenuManager::ShowStore(bool isTrue) {
    StoreElements->set_active(isTrue);
    StoreManager* garage = StoreManager::instance.get();
    if (!garage) return;
    garage->delay();
    // A message box left open on an earlier visit is closed when the garage opens. When isTrue is
    // false the box is left alone.
    if (engine::GameObject* dialogue = garage_dialogue(); isTrue && dialogue && dialogue->active_self())
        dialogue->set_active(false);
}

void MenuManager::show_garage_camera() {
    MainCam->set_active(false);
    StoreCam->set_active(true);
}

void MenuManager::show_garage_objects() {
    if (StoreManager* garage = StoreManager::instance.get()) garage->StoreObjects->set_active(true);
}

engine::GameObject* MenuManager::garage_dialogue() const {
    // Null stands both for no published garage and for a garage without a message box, so callers
    // need just one test.
    StoreManager* garage = StoreManager::instance.get();
    return garage ? garage->_DialoguePanel.get() : nullptr;
}

// --- quitting, sound, links ----------------------------------------------------------------

void MenuManager::OnClickYES() { request_quit(); }

void MenuManager::OnClickNO() { ShowMenu(); }

void MenuManager::Sound() {
    // The old state is kept because isMusic is flipped before the branch. With sound on, a press
    // stores 1, pauses the audio and shows picture 1; start restores the same state from the key
    // next time.
    const bool was = isMusic;
    isMusic = !was;
    if (was) {
        engine().store().set(keys::music, 1);
        engine().set_audio_paused(true);
        show_music_picture(1);
    } else {
        engine().store().set(keys::music, 0);
        engine().set_audio_paused(false);
        show_music_picture(0);
    }
}

// at() throws std::out_of_range when the picture is missing, so the scene has to supply both
// pictures.
void MenuManager::show_music_picture(std::size_t index) { show_picture(*Musicbtn, MusicSoundOnOff.at(index)); }

// The address is the fixed prefix followed by this application's own identifier.
void MenuManager::OnClickRateUs() { open_link(app_identity::store_page_prefix + application_identifier()); }

void MenuManager::OnClickMoreGames() { open_link(app_identity::developer_page); }

void MenuManager::OnClickPrivacyPolicy() {}

// --- into the gameplay scene ---------------------------------------------------------------

void MenuManager::LoadGamePlay() {
    PanelActivity(false, false, false, false, false, false);
    mainloading->set_active(true);
    // Loading begins only after these 4 seconds, so they come on top of the load time itself.
    invoke("loadlevelMain", 4.0);
}

void MenuManager::loadlevelMain() { engine().scenes().load_async("GamePlay"); }

}  // namespace busline
