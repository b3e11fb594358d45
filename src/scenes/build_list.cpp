/*
 * Pairs each scene's name with the function that builds it, and puts the program-wide state back
 * for a restart. Making the list builds no scene: each entry's function sets the game mix and then
 * calls its builder when it is run. The gameplay entry holds its own copy of the options, so the
 * caller's may go away first.
 */
#include "src/scenes/build_list.hpp"

#include <cstdlib>

#include "src/ads/ad_manager.hpp"
#include "src/cameras/camera_manager.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/scroll_checker.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/links.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/world/textures.hpp"

namespace busline::scenes {

std::optional<float> parse_time_of_day(const std::string& text) {
    char* end = nullptr;
    const double t = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, as strtod then stops on the terminator just as after a
    // whole number. "0.5x" stops on the x and is refused; the range is asked as a negated
    // condition so that NaN, which fails both comparisons, is refused too.
    if (text.empty() || *end != '\0' || !(t >= 0.0 && t < 1.0)) return std::nullopt;
    return static_cast<float>(t);
}

std::vector<engine::SceneEntry> build_list(const Options& options) {
    // These two run while the list is made, so they come before any of its builders.
    install_click_sound();
    world::register_textures();
    return {
        // Each builder lays its screens out by hand as it builds them.
        {"Start", [](engine::Engine& e) {
             set_game_mix(e);
             build_first_scene(e);
         }},
        {"Menu", [](engine::Engine& e) {
             set_game_mix(e);
             build_menu_scene(e);
         }},
        {"GamePlay", [options](engine::Engine& e) {
             set_game_mix(e);
             build_gameplay_scene(e, options);
         }},
    };
}

void reset_program_state() {
    AdManager::reset_run_state();
    Camera_Manager::reset_run_state();
    LevelSelectionDemo::instance.reset();
    MenuManager::instance.reset();
    ScrollChecker::instance.reset();
    clear_platform_requests();
    StoreManager::instance.reset();
    SmoothCamera2D::instance.reset();
    lerp_cam_main::Instance.reset();
    lerp_cam_main::isLerp = false;
    lerp_cam_main::i = 0;
    GameManagerU::instance.reset();
    GameManagerU::femaleTalkingBool = false;
    PassengerTrigger::instance.reset();
    PassengerTrigger::RefuelBool = false;
    PassengerTrigger::Refueling = false;
    TiltInput::value = 0.0f;
    TiltInput::active = false;
    // A fresh value takes back all its settings at once; the plain flags need a line each.
    TiltSettings::player() = {};
    VehicleSettings::useSteeringWheel = false;
    VehicleSettings::useAccelerometerForSteering = false;
}

}  // namespace busline::scenes
