#pragma once
/// The controller of the gameplay scene: the panel switchboard of the driving screen, the back
/// key, the clock factor of the frozen states, the ways out of the scene (home, next, restart)
/// and the loading text of the watch-video panel. One per gameplay scene, published in `instance`.
///
/// Sections of the .cpp: creation and scene start · each frame · panels · scene changes ·
/// loading-text sequences.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class VehicleController;

class GameManagerU : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using Object = Ref<engine::GameObject>;

    GameManagerU();

    /// The controller of the running gameplay scene; the one created last.
    static inline Ref<GameManagerU> instance;
    /// Raised by a level-19 station, consumed by the walking character; cleared at creation.
    static inline bool femaleTalkingBool = false;

    // Scene data, in declaration order.
    Object levelsdata;
    Object playerPositions;
    Object playerNew;
    std::vector<std::string> engineOnOff;
    std::vector<std::string> GareChangeSprite;
    Object GamePlayPanel;
    Object PausePanel;
    Object WatchVideoPanel;
    /// May be unset: the scene then starts in the driving state.
    Object levelDescriptionPanel;
    Object levelCompletePanel;
    Object levelFailedPanel;
    Object loadingPanel;
    Object InteriorImage;
    Object triggercube;
    /// While it is visible, pausing is refused.
    Object enginePanel;
    Object watchVideoBtn;
    std::vector<Object> Des;
    bool Refuel = true;
    Object RefuelText;
    Object WatchToRefuelReminder;
    std::vector<Object> BusesToEnable;
    std::vector<Object> HornButtons;
    Object MapImg;
    Ref<engine::Button> control;
    Ref<engine::Button> engineButton;
    Ref<engine::Button> gareButton;
    Ref<engine::Image> fuelImage;
    Ref<engine::Text> loading_text;
    Ref<engine::Text> loadingVideotextToNext;
    std::vector<Object> CameraButtons;
    Object Starfill1, Starfill2, Starfill3, Starfill4, Starfill5;
    Object ThanksBtn, RateUsBtn;
    Object RateUSPanel;
    Ref<engine::Text> LevelNmbr;
    std::vector<Object> MissionTexts;
    Ref<engine::Image> tempfuelimage;
    Object DelayedLoading;
    /// The last asynchronous load started; kept, not read.
    std::shared_ptr<engine::AsyncLoad> ALLOperation;

    void awake() override;
    void start() override;
    void update() override;
    /// Water and pedestrians entering the controller's own volume fail the level.
    void on_trigger_enter(engine::Collider& other) override;

    void SetActivePanel(bool isgamply, bool ispause, bool islevelDescription, bool islevelcomplete,
                        bool islevelfailed, bool isloading, bool iswatchvideo);
    void showGameplay();
    void ShowLevelDescription();
    void showPause();
    void showLoading();
    void watchVideo();
    void OnClickPause();
    void OnClickResume();
    void pausee();
    void OnClickOK();
    void OnClickOKk();
    void TimeScale(float value);
    void ExtraCube();
    void OnClickHome();
    void menu();
    void OnClickNext();
    void nexttt();
    void OnClickRestart();
    void restartss();
    void LoadLevelAsync(const std::string& LevelName);
    void WatchVideo1();
    engine::Sequence loadingVideo_text();
    engine::Sequence loadingVideo_text_To_Next();
    void set_loading_text(engine::Text& tex, const std::string& st);
    void set_loading_text_To_Next(engine::Text& tex, const std::string& st);

    // Level end, fuel and rewards.
    engine::Sequence showRefuelMsg();
    engine::Sequence showReminder();
    void showLevelFailed();
    void showlevelComplete();
    void Completed();
    void Star1();
    void Star2();
    void Star3();
    void Star4();
    void Star5();
    void Thansks();
    void RateUs();
    void ThanksFtn();
    void RateFtn();
    void MoveOnWatchVideoToUnlockLvl();

    // Driving controls.
    void ButtonsControl(const std::string& btnName);
    void SetGearValuetoReverse();

    bool driving() const { return isGamePlay; }
    bool paused() const { return isPause; }
    bool briefing() const { return isLevelDescription; }

private:
    using LabelSetter = void (GameManagerU::*)(engine::Text&, const std::string&);
    /// The loading-text cycle on `label`; `skip_on_request` honours a one-shot "SetText" = 1.
    engine::Sequence loading_cycle(Ref<engine::Text> label, LabelSetter set, bool skip_on_request);
    // Level setup: what belongs to the current level.
    void hide_level_objects();
    void show_mission_text();
    void enable_chosen_bus();
    void place_level();
    void show_camera_button();

    void fuel_step();
    /// Opens the next level and pays the reward, in one write with `with` when given.
    void unlock_and_reward(std::optional<engine::Store::Change> with = std::nullopt);
    void show_stars(int count);
    void toggle_mode_menu();

    void set_clock_factor(double factor);
    void write_button_mode();
    void show_button_mode_horn();
    /// The vehicle controller of the player's bus, once the scene start has found it.
    VehicleController* bus_controller() const;
    void off_bus_sounds();

    bool ClickNextBool = false;
    /// The screen SetActivePanel shows, in the order of its flags; the three state flags below
    /// follow it.
    enum class Screen { none, driving, paused, briefing, complete, failed, loading, watch_video };
    Screen screen_ = Screen::none;
    bool isGamePlay = false;
    bool isPause = false;
    bool isLevelDescription = false;
    bool isLevelComplete = false;
    bool islevelFailed = false;
    bool isLoading = false;
    bool RefuelMsgBool = true;
    bool LevelFailBool = false;
    bool loadMenu = false;
    float ZeroTime = 0.000001f;
};

}  // namespace busline
