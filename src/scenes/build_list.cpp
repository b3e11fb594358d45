#include "src/scenes/build_list.hpp"

#include "src/ads/ad_manager.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/route/passenger_trigger.hpp"

namespace busline::scenes {

std::vector<engine::SceneEntry> build_list(const Options& options) {
    return {
        {"Start", build_first_scene},
        {"Menu", build_menu_scene},
        {"GamePlay", [options](engine::Engine& e) { build_gameplay_scene(e, options); }},
    };
}

void reset_program_state() {
    AdManager::reset_run_state();
    LevelSelectionDemo::instance.reset();
    GameManagerU::instance.reset();
    GameManagerU::femaleTalkingBool = false;
    PassengerTrigger::instance.reset();
    PassengerTrigger::RefuelBool = false;
    VehicleSettings::useSteeringWheel = false;
    VehicleSettings::useAccelerometerForSteering = false;
}

}  // namespace busline::scenes
