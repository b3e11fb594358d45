#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/ads/loadingscreen.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/picture_image.hpp"
#include "src/route/level_faild.hpp"
#include "src/route/mission_sentence.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/scenes/camera_rig.hpp"
#include "src/scenes/level_builder.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/overlay_kit.hpp"
#include "src/scenes/route_kit.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/scenes/world_dressing.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/scenes/screen_layout.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

/// Opens the watch-video panel with its loading text.
engine::Button& watch_video_button(GameObject& parent, std::string name, GameManagerU& gm) {
    auto& watch = button(parent, std::move(name), "Watch video", call(gm, &GameManagerU::watchVideo));
    watch.add_listener(call(gm, &GameManagerU::WatchVideo1));
    return watch;
}

// The control-mode menu: its state machine opens and closes it on "onOff".
void build_control_menu(GameObject& driving, GameManagerU& gm) {
    auto& menu = driving.add_child("ControlMenu");
    menu.add_component<engine::Animator>();
    gm.control = button(menu, "ControlButton", "Controls", call(gm, &GameManagerU::ButtonsControl, std::string("control")));
    button(menu, "SteerModeButton", "Wheel", call(gm, &GameManagerU::ButtonsControl, std::string("steer")));
    button(menu, "ButtonModeButton", "Buttons", call(gm, &GameManagerU::ButtonsControl, std::string("button")));
    button(menu, "TiltModeButton", "Tilt", call(gm, &GameManagerU::ButtonsControl, std::string("tilt")));
}

void build_rating_panel(GameObject& canvas, GameManagerU& gm) {
    auto& rating = panel(canvas, "RateUSPanel", false);
    gm.RateUSPanel = rating;
    label(rating, "RateTitle", "Enjoying Busline? Rate your ride!");
    GameManagerU::Object* fills[] = {&gm.Starfill1, &gm.Starfill2, &gm.Starfill3, &gm.Starfill4, &gm.Starfill5};
    void (GameManagerU::*stars[])() = {&GameManagerU::Star1, &GameManagerU::Star2, &GameManagerU::Star3,
                                       &GameManagerU::Star4, &GameManagerU::Star5};
    for (int i = 0; i < 5; ++i) {
        const auto n = std::to_string(i + 1);
        auto& star = button(rating, "StarButton" + n, "*", call(gm, stars[i]));
        // A low rating says thanks; a high one offers the store page.
        star.add_listener(call(gm, i < 3 ? &GameManagerU::Thansks : &GameManagerU::RateUs));
        auto& fill = star.game_object().add_child("Starfill" + n);
        fill.set_active(false);
        *fills[i] = fill;
    }
    gm.ThanksBtn = button(rating, "ThanksButton", "Thanks", call(gm, &GameManagerU::ThanksFtn)).game_object();
    gm.RateUsBtn = button(rating, "RateUsButton", "Rate us", call(gm, &GameManagerU::RateFtn)).game_object();
    gm.RateUsBtn->set_active(false);
}

/// The vehicle's own controls, where the thumbs rest on a phone held in landscape: pedals on the
/// right, steering on the left (buttons, or the wheel in wheel mode).
Dashboard& build_dashboard(GameObject& driving) {
    auto& dash = driving.add_component<Dashboard>();
    dash.accelerator = button(driving, "AcceleratorButton", "Go", nullptr);
    dash.brake = button(driving, "BrakeButton", "Brake", nullptr);
    dash.steer_left = button(driving, "SteerLeftButton", "<", nullptr);
    dash.steer_right = button(driving, "SteerRightButton", ">", nullptr);
    auto& wheel = driving.add_child("SteeringWheel");
    wheel.add_component<engine::Image>().color = {0.2f, 0.22f, 0.26f, 0.9f};
    wheel.add_component<engine::Text>().text = "< wheel >";
    dash.wheel = wheel.add_component<engine::Draggable>();
    // Every level starts in button mode; the dashboard, which starts a frame after the driving
    // screen is first shown, would otherwise leave the wheel up beside the buttons for that frame.
    wheel.set_active(false);
    place(*driving.find_child("AcceleratorButton"), 1, 1, 1, 1, -150, -250, -30, -30);
    place(*driving.find_child("BrakeButton"), 1, 1, 1, 1, -290, -180, -170, -30);
    place(*driving.find_child("SteerLeftButton"), 0, 1, 0, 1, 30, -160, 170, -30);
    place(*driving.find_child("SteerRightButton"), 0, 1, 0, 1, 190, -160, 330, -30);
    place(wheel, 0, 1, 0, 1, 30, -200, 400, -30);
    return dash;
}

/// The driving screen's other controls: gauges along the top beside the clock, pause and map
/// top right, the cockpit buttons in a column down the right edge, the mode menu down the left.
void place_driving_controls(GameManagerU& gm) {
    auto& driving = *gm.GamePlayPanel;
    place(gm.fuelImage->game_object(), 0, 0, 0, 0, 270, 24, 570, 48);
    place(gm.tempfuelimage->game_object(), 0, 0, 0, 0, 270, 54, 570, 62);
    place(gm.LevelNmbr->game_object(), 0, 0, 0, 0, 590, 16, 710, 64);
    place(*driving.find_child("PauseButton"), 1, 0, 1, 0, -150, 16, -30, 72);
    place(*driving.find_child("MapButton"), 1, 0, 1, 0, -290, 16, -170, 72);
    place(*driving.find_child("ControlMenu"), 0, 0, 0, 0, 0, 70, 360, 400);
    float y = 90.0f;
    auto column = [&y](GameObject& widget, bool next = true) {
        place(widget, 1, 0, 1, 0, -170, y, -30, y + 56);
        if (next) y += 66.0f;
    };
    column(*driving.find_child("ReverseButton"));
    for (std::size_t i = 0; i < gm.HornButtons.size(); ++i) column(*gm.HornButtons[i], i + 1 == gm.HornButtons.size());
    column(gm.engineButton->game_object());
    column(gm.gareButton->game_object());
    column(*gm.CameraButtons[0], false);
    column(*gm.CameraButtons[1]);
}

void build_driving_panel(GameObject& canvas, GameManagerU& gm) {
    auto& driving = panel(canvas, "GamePlayPanel", false);
    // The driving screen lies over the road, not on a background.
    driving.get_component<engine::Panel>()->background = false;
    gm.GamePlayPanel = driving;
    button(driving, "PauseButton", "Pause", call(gm, &GameManagerU::OnClickPause));
    // The map view pauses with the driving screen cleared and the world barely moving.
    button(driving, "MapButton", "Map", call(gm, &GameManagerU::pausee));
    build_control_menu(driving, gm);
    button(driving, "ReverseButton", "R", call(gm, &GameManagerU::SetGearValuetoReverse));
    gm.HornButtons = {button(driving, "HornButtonSteer", "Horn", nullptr).game_object(),
                      button(driving, "HornButtonButtons", "Horn", nullptr).game_object(),
                      button(driving, "HornButtonTilt", "Horn", nullptr).game_object()};
    gm.engineButton = button(driving, "EngineButton", "Engine", nullptr);
    gm.gareButton = button(driving, "GearButton", "Gear", nullptr);
    gm.engineOnOff = {"engine_on", "engine_off"};
    gm.GareChangeSprite = {"gear_forward", "gear_reverse"};
    gm.engineButton->game_object().add_component<PictureImage>().sprite = gm.engineOnOff[0];
    gm.gareButton->game_object().add_component<PictureImage>().sprite = gm.GareChangeSprite[0];
    gm.fuelImage = gauge(driving, "FuelGauge", 1.0f);
    gm.tempfuelimage = gauge(driving, "SpareFuelGauge", 1.0f);
    gm.LevelNmbr = label(driving, "LevelNumber", "");
    gm.InteriorImage = driving.add_child("InteriorImage");
    gm.MapImg = driving.add_child("MapImage");
    gm.CameraButtons = {button(driving, "CameraButton1", "Camera", nullptr).game_object(),
                        button(driving, "CameraButton2", "Camera", nullptr).game_object()};
    auto& dash = build_dashboard(driving);
    for (auto& camera : gm.CameraButtons) dash.camera_buttons.push_back(camera->get_component<engine::Button>());
    for (auto& horn : gm.HornButtons) dash.horn_buttons.push_back(horn->get_component<engine::Button>());
    // The engine and gear buttons are the vehicle's, as its pedals are.
    dash.engine_button = gm.engineButton;
    dash.gear_button = gm.gareButton;
    gm.engineButton->add_listener(call(dash, &Dashboard::switch_engine));
    gm.gareButton->add_listener(call(dash, &Dashboard::change_gear));
    dash.engine_pictures = gm.engineOnOff;
    dash.gear_pictures = gm.GareChangeSprite;
    place_driving_controls(gm);

    auto& refuel_text = label(driving, "RefuelText", "Low fuel! Find a refuel point.");
    refuel_text.game_object().set_active(false);
    gm.RefuelText = refuel_text.game_object();
    auto& reminder = label(driving, "WatchToRefuelReminder", "Watch a video to refuel");
    reminder.game_object().set_active(false);
    gm.WatchToRefuelReminder = reminder.game_object();
}

/// The notices and the parking gauge of the road-rule zones, on the driving screen.
struct ZoneNotices {
    GameObject* speed_limit;
    GameObject* over_speed;
    GameObject* refuel_done;
    GameObject* enough_fuel;
    engine::Image* parking;
};

ZoneNotices build_zone_notices(GameManagerU& gm) {
    auto& driving = *gm.GamePlayPanel;
    auto notice = [&](const char* name, const char* text) {
        auto& object = label(driving, name, text).game_object();
        object.set_active(false);
        return &object;
    };
    return {notice("SpeedLimitText", "Speed limit 80 km/h"), notice("OverSpeedText", "Over speed! Fined 500 coins"),
            notice("RefuelCompleted", "Refuel complete"), notice("Enoughfueling", "You have enough fuel"),
            &gauge(driving, "ParkingGauge", 0.0f)};
}

void build_panels(GameObject& canvas, GameManagerU& gm) {
    auto& engine_panel = panel(canvas, "EnginePanel", false);
    gm.enginePanel = engine_panel;
    label(engine_panel, "EngineHint", "Start the engine and drive to the station.");
    button(engine_panel, "EngineOKButton", "OK", call(gm, &GameManagerU::OnClickOKk));

    auto& pause = panel(canvas, "PausePanel", false);
    gm.PausePanel = pause;
    label(pause, "PauseTitle", "Paused");
    button(pause, "ResumeButton", "Resume", call(gm, &GameManagerU::OnClickResume));
    button(pause, "PauseHomeButton", "Home", call(gm, &GameManagerU::OnClickHome));
    button(pause, "PauseRestartButton", "Restart", call(gm, &GameManagerU::OnClickRestart));
    watch_video_button(pause, "PauseWatchVideoButton", gm);

    auto& briefing = panel(canvas, "LevelDescriptionPanel", false);
    gm.levelDescriptionPanel = briefing;
    button(briefing, "OKButton", "OK", call(gm, &GameManagerU::OnClickOK));

    auto& complete = panel(canvas, "LevelCompletePanel", false);
    gm.levelCompletePanel = complete;
    label(complete, "CompleteTitle", "Level complete");
    button(complete, "NextButton", "Next", call(gm, &GameManagerU::OnClickNext));
    button(complete, "CompleteHomeButton", "Home", call(gm, &GameManagerU::OnClickHome));
    button(complete, "CompleteRestartButton", "Restart", call(gm, &GameManagerU::OnClickRestart));

    auto& failed = panel(canvas, "LevelFailedPanel", false);
    gm.levelFailedPanel = failed;
    label(failed, "FailedTitle", "Level failed");
    button(failed, "FailedRestartButton", "Restart", call(gm, &GameManagerU::OnClickRestart));
    button(failed, "FailedHomeButton", "Home", call(gm, &GameManagerU::OnClickHome));
    gm.watchVideoBtn = watch_video_button(failed, "WatchVideoButton", gm).game_object();
    // The unlock acts at once; the rewarded video is shown beside it, whatever comes of it.
    auto& skip = button(failed, "SkipLevelButton", "Skip level", call_ads(&AdManager::ShowVideoReward));
    skip.add_listener(call(gm, &GameManagerU::MoveOnWatchVideoToUnlockLvl));

    auto& cover = panel(canvas, "DelayedLoading", false);
    label(cover, "DelayedLoadingText", "Loading...");
    // The next scene comes 4 s after the cover; should it not, the cover still clears at 5 s.
    cover.add_component<Loadingscreen>();
    gm.DelayedLoading = cover;

    auto& loading = panel(canvas, "LoadingPanel", false);
    gm.loadingPanel = loading;
    auto& loading_text = label(loading, "LoadingPanelText", "Loading...").game_object();
    auto& spinner = loading.add_child("LoadingSpinner");
    spinner.add_component<PictureImage>().sprite = "spinner";
    // A wait this long gets advert icons in place of the loading read-out.
    add_icon_swap(loading, advert_icons(loading, "LoadingAdIcons", 3), loading_text, spinner);

    auto& video = panel(canvas, "WatchVideoPanel", false);
    gm.WatchVideoPanel = video;
    gm.loading_text = label(video, "LoadingText", "");
    gm.loadingVideotextToNext = label(video, "LoadingTextToNext", "");
    button(video, "VideoBackButton", "Back", call(gm, &GameManagerU::OnClickResume));
}

// Mission texts by level range: 2-3, 4-6, 7-8, 9-10, 11-14, 15-18, 19-20.
constexpr const char* mission_texts[] = {
    "Pick up the passengers at the station and bring them to the stand.",
    "Passengers are waiting in town. Mind the traffic on the way.",
    "Take the motorway: keep under the speed limit and pay the toll.",
    "A long route today. Watch your fuel and refuel on the way.",
    "Busy streets: stop for pedestrians and keep to the limits.",
    "Countryside run: the road is narrow and the stations far apart.",
    "The last routes: every rule at once. Good luck, driver!",
};

/// The levels file the scene is built from; one that cannot be loaded is a fault of the scene data.
const LevelFile& levels_file(const Options& options) {
    if (options.levels) return *options.levels;
    const LevelFileLoad& loaded = default_level_file();
    if (!loaded.file) throw SceneDataError("GamePlay scene data cannot be loaded: " + loaded.error);
    return *loaded.file;
}

TollBarriers build_level_data(engine::Engine& engine, GameManagerU& gm, const LevelFile& file,
                              const RoadWiring& wiring) {
    const BuiltLevels built = build_levels(engine, file, current_level(), wiring);
    gm.levelsdata = *built.levels_data;
    gm.playerPositions = *built.spawn_points;
    return built.barriers;
}

void build_hints(GameObject& canvas, GameManagerU& gm) {
    // The first hint writes the mission out itself.
    constexpr const char* hints[] = {"", "Steer with the arrows.", "Watch the fuel gauge.",
                                     "Follow the arrows to the station."};
    for (int i = 0; i < 4; ++i)
        gm.Des.push_back(label(canvas, "Hint" + std::to_string(i), hints[i]).game_object());
    gm.Des[0]->add_component<Des>();
}

void build_mission_texts(GameManagerU& gm) {
    for (int i = 0; i < 7; ++i) {
        auto& text = label(*gm.levelDescriptionPanel, "MissionText" + std::to_string(i), mission_texts[i]);
        text.game_object().set_active(false);
        gm.MissionTexts.push_back(text.game_object());
    }
}

// One bus per garage index, at the depot; all hidden until the scene start shows the chosen one.
void build_buses(engine::Engine& engine, GameManagerU& gm, const Placement& depot, GameObject& warning,
                 const ZoneNotices& notices, const TollBarriers& barriers) {
    auto& buses = engine.create_object("Buses");
    for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
        auto& bus = buses.add_child(name);
        bus.set_tag("Player");
        bus.transform().local_position = depot.position;
        bus.transform().local_rotation = glm::angleAxis(glm::radians(depot.yaw), glm::vec3(0, 1, 0));
        add_bus_body(bus);
        auto& zones = bus.add_component<PassengerTrigger>();
        zones.warmingPanel = warning;
        zones.TollPlaza = barriers.first;
        zones.TollPlaza2 = barriers.second;
        zones.SpeedLimitText = notices.speed_limit;
        zones.OverSpeedText = notices.over_speed;
        zones.RefuelCompleted = notices.refuel_done;
        zones.Enoughfueling = notices.enough_fuel;
        zones.ParkingImage = notices.parking;
        bus.add_component<level_Faild>().Level_Faild_Panel = gm.levelFailedPanel;
        add_proximity_volume(bus);
        add_bus_cameras(bus);
        bus.set_active(false);
        gm.BusesToEnable.push_back(bus);
    }
}

GameObject& build_warning(GameObject& canvas, GameManagerU& gm) {
    auto& warning = panel(canvas, "WarningPanel", false);
    label(warning, "WarningText", "Mind the road rules!");
    button(warning, "WarningOKButton", "OK", call(gm, &GameManagerU::OnClickOKk));
    return warning;
}

void check(const GameManagerU& gm) {
    Checks c("GamePlay");
    c.require(gm.GamePlayPanel, "GamePlayPanel");
    c.require(gm.PausePanel, "PausePanel");
    c.require(gm.WatchVideoPanel, "WatchVideoPanel");
    c.require(gm.levelCompletePanel, "levelCompletePanel");
    c.require(gm.levelFailedPanel, "levelFailedPanel");
    c.require(gm.loadingPanel, "loadingPanel");
    c.require(gm.InteriorImage, "InteriorImage");
    c.require(gm.triggercube, "triggercube");
    c.require(gm.enginePanel, "enginePanel");
    c.require(gm.HornButtons, 3, "HornButtons");
    c.require(gm.LevelNmbr, "LevelNmbr");
    c.require(gm.loading_text, "loading_text");
    c.require(gm.loadingVideotextToNext, "loadingVideotextToNext");
    c.require(gm.levelsdata, "levelsdata");
    c.require(gm.playerPositions, "playerPositions");
    c.require(gm.MissionTexts, 7, "MissionTexts");
    c.require(gm.Des, 4, "Des");
    c.require(gm.BusesToEnable, 4, "BusesToEnable");
    c.require(gm.CameraButtons, 2, "CameraButtons");
    c.require(gm.fuelImage, "fuelImage");
    c.require(gm.RefuelText, "RefuelText");
    c.require(gm.WatchToRefuelReminder, "WatchToRefuelReminder");
    c.require(gm.RateUSPanel, "RateUSPanel");
    c.require(std::vector{gm.Starfill1, gm.Starfill2, gm.Starfill3, gm.Starfill4, gm.Starfill5}, 5, "Starfill1-5");
    c.require(gm.ThanksBtn, "ThanksBtn");
    c.require(gm.RateUsBtn, "RateUsBtn");
    c.require(gm.DelayedLoading, "DelayedLoading");
    c.require(gm.control, "control");
    if (gm.control && !gm.control->game_object().parent()->get_component<engine::Animator>())
        c.fault("the control button's parent needs the mode menu's state machine");
    if (gm.levelsdata && gm.levelsdata->child_count() != 20) c.fault("levelsdata needs 20 level groups");
    if (gm.playerPositions && gm.playerPositions->child_count() < 15) c.fault("playerPositions needs 15 spawn points");
    c.done();
}

}  // namespace

void build_gameplay_scene(engine::Engine& engine, const Options& options) {
    if (!LevelSelectionDemo::instance) LevelSelectionDemo::publish_without_menu(options.level_without_menu);
    const LevelFile& file = levels_file(options);

    add_ad_manager(engine);
    auto& manager = engine.create_object("GameManager");
    auto& gm = manager.add_component<GameManagerU>();
    manager.add_component<engine::Collider>().is_trigger = true;

    auto& canvas = engine.create_object("Canvas");
    build_driving_panel(canvas, gm);
    add_camera_followers(engine, *gm.CameraButtons[0], *gm.CameraButtons[1]);
    build_panels(canvas, gm);
    build_rating_panel(canvas, gm);
    build_hints(canvas, gm);
    build_mission_texts(gm);
    auto& fade = panel(canvas, "FadeView", false);
    // Each fade flashes two advert icons for its first 3 s.
    add_brief_icons(fade, advert_icons(fade, "FadeAdIcons", 2));
    const WorldDressing world = dress_world(engine, environment_for_level(current_level(), file), options.start_time_of_day);
    const TollBarriers barriers = build_level_data(engine, gm, file, RoadWiring{&fade});
    const Level* level = file.level(current_level());
    build_world(engine, file, level ? *level : file.levels.front(), world);
    const ZoneNotices notices = build_zone_notices(gm);

    auto& cube = engine.create_object("TriggerCube");
    cube.set_active(false);
    gm.triggercube = cube;

    auto& warning = build_warning(canvas, gm);
    // The video panel comes over the driving screen: no warning or rating stays on top of it.
    add_popup_sweep(*gm.WatchVideoPanel, {&warning, gm.RateUSPanel.get()});
    build_buses(engine, gm, file.depot, warning, notices, barriers);
    check(gm);
}

}  // namespace busline::scenes
