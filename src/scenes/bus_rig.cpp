#include "src/scenes/bus_rig.hpp"

#include "engine/core/euler_angles.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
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
    bus.add_component<engine::BlobShadow>().size = {3.0f, 10.8f};
    add_headlights(bus, {0.0f, 1.0f, 5.1f});
}

void add_headlights(engine::GameObject& vehicle, glm::vec3 front) {
    auto& beam = vehicle.add_child("Headlights");
    beam.transform().local_position = front;
    // Dipped a little, so the road ahead takes the light rather than the sky.
    beam.transform().local_rotation = engine::euler_rotation({6.0f, 0.0f, 0.0f});
    auto& light = beam.add_component<engine::Light>();
    light.kind = engine::LightKind::spot;
    light.night_only = true;
    light.color = {1.0f, 0.95f, 0.82f, 1.0f};
    light.intensity = 12.0f;
    light.range = 90.0f;
    light.spot_angle = 75.0f;
}

}  // namespace busline::scenes
