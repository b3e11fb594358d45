#pragma once
/// The controller of the menu scene: its six panels, the menu and garage cameras, the sound
/// toggle, the store links, quitting, the back key, and the hand-over to the gameplay scene.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class MenuManager : public engine::Component {
public:
    MenuManager();

    /// The controller of the menu scene created last.
    static inline engine::Ref<MenuManager> instance;

    engine::Ref<engine::GameObject> MenuPanel;
    engine::Ref<engine::GameObject> DummyLoading;
    engine::Ref<engine::GameObject> LevelSelectionPanel;
    engine::Ref<engine::GameObject> QuitPanel;
    engine::Ref<engine::GameObject> LoadingPanel;
    engine::Ref<engine::GameObject> StorePanel;
    engine::Ref<engine::GameObject> SettingPanel;
    engine::Ref<engine::GameObject> MainCam;
    /// The garage camera; the garage watches whether it is active.
    engine::Ref<engine::GameObject> StoreCam;
    /// The sound toggle's picture, and its two pictures: [0] sound on, [1] sound off.
    engine::Ref<engine::Image> Musicbtn;
    std::vector<std::string> MusicSoundOnOff;
    bool isMusic = false;
    engine::Ref<engine::GameObject> StoreElements;
    engine::Ref<engine::GameObject> mainloading;

    void awake() override;
    void start() override;
    void update() override;

    void PanelActivity(bool isMenu, bool isSetting, bool isLevelSelect, bool isQuit, bool isLoading, bool isStore);
    void ShowMenu();
    void ShowQuit();
    void OnClickSetting();
    void ShowLevelSelection();
    void ShowLevelSelection2();
    void StartLoading();
    void OnclickPlay();
    void CloseLoading();
    void OnclickStore();
    void onclickstorelevelselection();
    void HidesStore();
    void ShowStore(bool isTrue);
    void OnClickYES();
    void OnClickNO();
    void Sound();
    void OnClickRateUs();
    void OnClickMoreGames();
    void OnClickPrivacyPolicy();
    void LoadGamePlay();
    void loadlevelMain();

private:
    /// Hides the menu camera and shows the garage camera.
    void show_garage_camera();
    /// Shows the garage scenery when a garage controller is published.
    void show_garage_objects();
    /// The published garage controller's message box, or null.
    engine::GameObject* garage_dialogue() const;
    /// The sound toggle shows picture `index` of MusicSoundOnOff.
    void show_music_picture(std::size_t index);
};

}  // namespace busline
