#include "src/route/bus_freeze.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline {

void set_player_bus_frozen(engine::Engine& engine, bool frozen) {
    engine::GameObject* bus = engine.find_with_tag("Player");
    if (!bus) return;
    if (auto* body = bus->get_component<engine::Rigidbody>()) {
        body->is_kinematic = frozen;
        // Physics takes the body back at rest, without a jump.
        body->velocity = glm::vec3(0.0f);
    }
    // The bus is held at stops only: its doors open for the passengers and close to move off.
    if (auto* vehicle = bus->get_component<VehicleController>()) vehicle->doors(frozen);
}

}  // namespace busline
