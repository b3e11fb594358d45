/*
 * Drives the gameplay scene as a small state machine. SetActivePanel reduces its seven flags to
 * one screen and derives the panels' visibility and the driving, paused and briefing flags from
 * it; most callers then set the clock factor that suits the screen. update reads those flags to
 * decide what Escape does. The ways out of the scene put the clock back to normal, request a load
 * and schedule a follow-up call by name. Both loading-text sequences run through one shared
 * stepping coroutine.
 */
#include "src/gameplay/game_manager_u.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/route/passenger_trigger.hpp"

namespace busline {

GameManagerU::GameManagerU() {
    // invoke and start_sequence look these up by string, so a name here must match the one used at
    // the call, such as "ExtraCube" in start.
    register_call("ExtraCube", [this] { ExtraCube(); });
    register_call("menu", [this] { menu(); });
    register_call("nexttt", [this] { nexttt(); });
    register_call("restartss", [this] { restartss(); });
    register_sequence("loadingVideo_text", [this] { return loadingVideo_text(); });
    register_sequence("loadingVideo_text_To_Next", [this] { return loadingVideo_text_To_Next(); });
    register_sequence("showRefuelMsg", [this] { return showRefuelMsg(); });
    register_sequence("showReminder", [this] { return showReminder(); });
}

// --- creation and scene start --------------------------------------------------------------

void GameManagerU::awake() {
    engine::log_line(std::to_string(current_level()));
    auto& store = engine().store();
    // Read as the game always has; the values change nothing.
    store.get(keys::SteerMode);
    store.get(keys::tiltMode);
    store.get(keys::ButtonMode);
    write_button_mode();
    show_button_mode_horn();
    // The flag is static and outlives this object, so a value raised in an earlier gameplay scene
    // would still be set here.
    femaleTalkingBool = false;
    instance = this;
    hide_level_objects();
}

void GameManagerU::start() {
    write_button_mode();
    VehicleSettings::useSteeringWheel = false;
    VehicleSettings::useAccelerometerForSteering = false;
    show_button_mode_horn();
    show_mission_text();
    LevelNmbr->text = std::to_string(current_level());
    enable_chosen_bus();
    InteriorImage->set_active(false);
    invoke("ExtraCube", 2.0);
    if (levelDescriptionPanel)
        ShowLevelDescription();
    else
        showGameplay();
    place_level();
    show_camera_button();
    engine().clock().set_target_frame_rate(35);
}

void GameManagerU::write_button_mode() {
    auto& store = engine().store();
    store.set(keys::tiltMode, 0);
    store.set(keys::SteerMode, 0);
    store.set(keys::ButtonMode, 1);
}

void GameManagerU::show_button_mode_horn() {
    // at() throws when the scene supplies fewer than three horn buttons, so the list must hold at
    // least that many.
    HornButtons.at(0)->set_active(false);
    HornButtons.at(1)->set_active(true);
    HornButtons.at(2)->set_active(false);
}

// --- each frame ----------------------------------------------------------------------------

void GameManagerU::update() {
    if (engine().input().key_down(engine::Key::escape)) {
        // The else keeps one key press to one change: a press that pauses cannot also resume in
        // the same frame. On the complete, failed, loading and watch-video screens Escape changes
        // nothing.
        if (isGamePlay)
            showPause();
        else if (isPause || isLevelDescription)
            showGameplay();
    }
    fuel_step();
}

// --- panels --------------------------------------------------------------------------------

void GameManagerU::SetActivePanel(bool isgamply, bool ispause, bool islevelDescription,
                                  bool islevelcomplete, bool islevelfailed, bool isloading,
                                  bool iswatchvideo) {
    // One screen at most: the first flag set names it, and a second one could not claim it too.
    const bool flags[] = {isgamply, ispause, islevelDescription, islevelcomplete, islevelfailed, isloading, iswatchvideo};
    const auto first = std::find(std::begin(flags), std::end(flags), true);
    // Adding 1 skips Screen::none, which is 0: ispause is flag 1 and gives value 2,
    // Screen::paused. The enum and the flags must therefore keep the same order. With no flag set,
    // the screen is none and every panel is hidden.
    screen_ = first == std::end(flags) ? Screen::none : static_cast<Screen>(first - std::begin(flags) + 1);
    GamePlayPanel->set_active(screen_ == Screen::driving);
    isGamePlay = screen_ == Screen::driving;
    PausePanel->set_active(screen_ == Screen::paused);
    isPause = screen_ == Screen::paused;
    if (levelDescriptionPanel) levelDescriptionPanel->set_active(screen_ == Screen::briefing);
    isLevelDescription = screen_ == Screen::briefing;
    levelCompletePanel->set_active(screen_ == Screen::complete);
    levelFailedPanel->set_active(screen_ == Screen::failed);
    loadingPanel->set_active(screen_ == Screen::loading);
    WatchVideoPanel->set_active(screen_ == Screen::watch_video);
}

void GameManagerU::set_clock_factor(double factor) { engine().clock().set_time_scale(factor); }

void GameManagerU::showGameplay() {
    SetActivePanel(true, false, false, false, false, false, false);
    set_clock_factor(1.0);
}

void GameManagerU::ShowLevelDescription() {
    SetActivePanel(false, false, true, false, false, false, false);
    set_clock_factor(1.0);
}

VehicleController* GameManagerU::bus_controller() const {
    // Null until playerNew is set, and also when that object carries no vehicle controller, so
    // callers have to check.
    return playerNew ? playerNew->get_component<VehicleController>() : nullptr;
}

void GameManagerU::off_bus_sounds() {
    if (VehicleController* bus = bus_controller()) bus->OffBusSounds();
}

void GameManagerU::showPause() {
    off_bus_sounds();
    if (enginePanel->active_in_scene()) return;
    SetActivePanel(false, true, false, false, false, false, false);
    // ZeroTime is a millionth rather than zero, so the clock all but stops: a real second adds
    // about a microsecond of game time.
    set_clock_factor(ZeroTime);
}

// Leaves the clock factor as it was, unlike the other screen changes here.
void GameManagerU::showLoading() { SetActivePanel(false, false, false, false, false, true, false); }

void GameManagerU::watchVideo() {
    SetActivePanel(false, false, false, false, false, false, true);
    set_clock_factor(ZeroTime);
}

void GameManagerU::OnClickPause() { showPause(); }

void GameManagerU::OnClickResume() { showGameplay(); }

void GameManagerU::pausee() {
    showPause();
    GamePlayPanel->set_active(false);
    // Replaces the factor set by showPause with a larger one, at which one game second takes about
    // 1000 real seconds.
    set_clock_factor(0.001);
}

void GameManagerU::OnClickOK() {
    // Driving resumes with the engine panel up, and showPause refuses to pause until OnClickOKk
    // hides that panel.
    enginePanel->set_active(true);
    showGameplay();
}

void GameManagerU::OnClickOKk() {
    showGameplay();
    // A scene may have no passenger trigger published, in which case there is no warning panel to
    // close.
    if (PassengerTrigger::instance) PassengerTrigger::instance->warmingPanel->set_active(false);
    enginePanel->set_active(false);
}

void GameManagerU::TimeScale(float value) { set_clock_factor(value); }

void GameManagerU::ExtraCube() { triggercube->set_active(true); }

// --- scene changes -------------------------------------------------------------------------

void GameManagerU::OnClickHome() {
    // Latches on the first tap, so further taps neither request another load nor schedule another
    // call.
    if (loadMenu) return;
    loadMenu = true;
    if (engine().store().get(keys::music) == 0) engine().set_audio_paused(false);
    engine().scenes().load("Menu");
    engine().store().save();
    // Leaving from the pause panel would otherwise carry its almost stopped clock along.
    set_clock_factor(1.0);
    invoke("menu", 4.0);
}

void GameManagerU::menu() { ALLOperation = engine().scenes().load_async("Menu"); }

void GameManagerU::OnClickNext() {
    engine().scenes().load("Menu");
    engine().store().set(keys::isLevelSelection, 1);
    if (ClickNextBool) return;
    ClickNextBool = true;
    engine().store().set(keys::isLevelSelection, 1);
    set_clock_factor(1.0);
    invoke("nexttt", 0.5);
}

void GameManagerU::nexttt() {
    // Level 20 is the last one with a successor check: from there on the menu loads, while level
    // 19 still raises currentLevel and loads gameplay.
    if (current_level() >= 20) {
        ALLOperation = engine().scenes().load_async("Menu");
        return;
    }
    LevelSelectionDemo::instance->currentLevel += 1;
    ALLOperation = engine().scenes().load_async("gameplay");
}

void GameManagerU::OnClickRestart() {
    set_clock_factor(1.0);
    invoke("restartss", 4.0);
    engine().scenes().load(engine().scenes().active_index());
}

void GameManagerU::restartss() { engine().scenes().load(engine().scenes().active_index()); }

void GameManagerU::LoadLevelAsync(const std::string& LevelName) {
    ALLOperation = engine().scenes().load_async(LevelName);
}

// --- loading-text sequences ----------------------------------------------------------------

namespace {

/// The text the loading label takes at step `i`, or null where it keeps its text.
const char* loading_text_at(float i) {
    // The label changes every third step and holds its text in between: step 1 gives no dots, 4
    // one, 7 two, 10 three, and 13 starts again. After three rounds, step 37 shows the closing
    // message and step 50 clears it.
    switch (static_cast<int>(i)) {
        case 1: case 13: case 25: return "Loading";
        case 4: case 16: case 28: return "Loading.";
        case 7: case 19: case 31: return "Loading..";
        case 10: case 22: case 34: return "Loading...";
        case 37: return "Video Not Found!";
        case 50: return "";
        default: return nullptr;
    }
}

}  // namespace

void GameManagerU::WatchVideo1() { start_sequence("loadingVideo_text"); }

engine::Sequence GameManagerU::loadingVideo_text() {
    return loading_cycle(loading_text, &GameManagerU::set_loading_text, true);
}

// Passes false, so a pending "SetText" request neither skips this cycle nor is used up by it.
engine::Sequence GameManagerU::loadingVideo_text_To_Next() {
    return loading_cycle(loadingVideotextToNext, &GameManagerU::set_loading_text_To_Next, false);
}

// The label handle is taken by value because the coroutine keeps running after its caller has
// returned, when a reference to an argument could dangle.
engine::Sequence GameManagerU::loading_cycle(Ref<engine::Text> label, LabelSetter set,
                                             bool skip_on_request) {
    auto& store = engine().store();
    if (skip_on_request && store.get(keys::SetText) == 1) {
        // Reset before leaving, so the request skips one run and the next call plays the full
        // cycle.
        store.set(keys::SetText, 0);
        (this->*set)(*label, "");
        co_return;
    }
    float i = 0;
    for (;;) {
        i = i + 1;
        if (const char* text = loading_text_at(i)) (this->*set)(*label, text);
        co_await engine::wait_seconds(0);
        // Step 50 clears the label and still goes round once more; step 51 has no text and ends
        // the cycle.
        if (i > 50) {
            stop_all_sequences();
            co_return;
        }
    }
}

void GameManagerU::set_loading_text(engine::Text& tex, const std::string& st) {
    // A hidden label keeps its old text while the steps go on counting, so one shown midway picks
    // up at the next text change.
    if (tex.game_object().active_in_scene()) tex.text = st;
}

void GameManagerU::set_loading_text_To_Next(engine::Text& tex, const std::string& st) {
    if (tex.game_object().active_in_scene()) tex.text = st;
}

}  // namespace busline
