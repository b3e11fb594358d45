// GameManagerU: the control-mode menu of the driving screen and the reverse gear.

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline {

namespace {

// One control mode: the three saved values, of which exactly one is 1, the two live steering
// flags, and the index of its horn button.
struct Mode {
    const char* name;
    int tiltMode, SteerMode, ButtonMode;
    bool tilt, steering_wheel;
    int horn;
};

constexpr Mode modes[] = {
    {"steer", 0, 1, 0, false, true, 0},
    {"button", 0, 0, 1, false, false, 1},
    {"tilt", 1, 0, 0, true, false, 2},
};

}  // namespace

// "control" only opens or closes the menu. A mode name saves the mode, applies it at once and
// toggles the menu; an unknown name changes nothing.
void GameManagerU::ButtonsControl(const std::string& btnName) {
    if (btnName == "control") {
        toggle_mode_menu();
        return;
    }
    for (const Mode& mode : modes) {
        if (btnName != mode.name) continue;
        auto& store = engine().store();
        store.set(keys::tiltMode, mode.tiltMode);
        store.set(keys::SteerMode, mode.SteerMode);
        store.set(keys::ButtonMode, mode.ButtonMode);
        VehicleSettings::useAccelerometerForSteering = mode.tilt;
        VehicleSettings::useSteeringWheel = mode.steering_wheel;
        toggle_mode_menu();
        // Leaves exactly one horn visible; at() throws if the scene lists fewer than three.
        for (int i = 0; i < 3; ++i) HornButtons.at(i)->set_active(i == mode.horn);
        return;
    }
}

// The animator's own flag is the only record of whether the menu is open, so there is no second
// copy to keep in step.
void GameManagerU::toggle_mode_menu() {
    auto* menu = control->game_object().parent()->get_component<engine::Animator>();
    menu->set_bool("onOff", !menu->get_bool("onOff"));
}

void GameManagerU::SetGearValuetoReverse() { engine().store().set(keys::gearValue, 1); }

}  // namespace busline
