#include "src/scenes/bus_rig.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/props.hpp"

namespace busline::scenes {

void add_bus_body(engine::GameObject& bus) {
    bus.add_component<engine::Rigidbody>().mass = 12000.0f;
    // The body rides on its suspension: its box starts 0.4 m above the road.
    auto& body = bus.add_component<engine::Collider>();
    body.center = {0.0f, 1.9f, 0.0f};
    body.size = {2.5f, 3.0f, 10.0f};

    auto& wheels = bus.add_component<engine::WheeledVehicle>();
    // Steered at the front, driven at the back: 6 m between the axles, as a city bus.
    for (float side : {-1.05f, 1.05f}) wheels.wheels.push_back({{side, 0.72f, 3.2f}, true, false});
    for (float side : {-1.05f, 1.05f}) wheels.wheels.push_back({{side, 0.72f, -2.8f}, false, true});
    wheels.wheel_radius = 0.5f;
    wheels.suspension_rest_length = 0.3f;

    bus.add_component<PhysicsBus>();
    static const engine::MaterialRef paintwork = paint("BusBody", {0.95f, 0.75f, 0.1f, 1.0f});
    add_mesh(bus, bus_mesh(), paintwork);
}

}  // namespace busline::scenes
