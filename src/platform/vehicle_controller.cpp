#include "src/platform/vehicle_controller.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void VehicleController::OffBusSounds() { under_load_ = off_load_ = idle_ = false; }

int VehicleController::sound_loops_playing() const { return int(under_load_) + int(off_load_) + int(idle_); }

void VehicleController::run_engine_sounds(bool moving) {
    under_load_ = moving;
    off_load_ = false;
    idle_ = !moving;
}

VehicleController* player_vehicle(engine::Engine& engine) {
    engine::GameObject* bus = engine.find_with_tag("Player");
    return bus ? bus->get_component<VehicleController>() : nullptr;
}

}  // namespace busline
