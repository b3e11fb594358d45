#include "src/scenes/camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/render/scene_view.hpp"
#include "src/cameras/camera_manager.hpp"
#include "src/cameras/chase_lag.hpp"
#include "src/cameras/mini_map.hpp"
#include "src/cameras/move_withbus.hpp"
#include "src/cameras/stop_framing.hpp"
#include "src/cameras/swith_camras.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/world/vehicles.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

engine::Camera& bus_camera(GameObject& object, glm::vec3 where, float pitch, bool on) {
    object.transform().local_position = where;
    object.transform().local_rotation = engine::euler_rotation({pitch, 0.0f, 0.0f});
    auto& camera = object.add_component<engine::Camera>();
    camera.set_enabled(on);
    return camera;
}

engine::MaterialRef opaque(const std::string& name, engine::Color color) {
    auto material = engine::make_material(name);
    material->color = color;
    return material;
}

/// The glass layouts: the switching step knows where the glass layer sits on "bus2" and "bus1".
std::vector<world::GlassPart> glass_layout(const std::string& bus) {
    using world::GlassPart;
    if (bus == "bus2") return {GlassPart::frame, GlassPart::pane};
    if (bus == "bus1") return {GlassPart::frame, GlassPart::trim, GlassPart::pane};
    if (bus == "bus3") return {GlassPart::frame, GlassPart::pane};
    return {GlassPart::pane};
}

/// One material a part of the layout, in its order.
std::vector<engine::MaterialRef> glass_materials(const std::string& bus) {
    std::vector<engine::MaterialRef> materials;
    for (world::GlassPart part : glass_layout(bus)) {
        switch (part) {
            // Tinted with alpha below 1: the cabin shows through it.
            case world::GlassPart::pane: materials.push_back(opaque(bus + "Glass", {0.3f, 0.45f, 0.55f, 0.3f})); break;
            case world::GlassPart::frame: materials.push_back(opaque(bus + "WindowFrame", {0.15f, 0.15f, 0.17f, 1.0f})); break;
            case world::GlassPart::trim: materials.push_back(opaque(bus + "Trim", {0.8f, 0.8f, 0.82f, 1.0f})); break;
        }
    }
    return materials;
}

}  // namespace

/// The minimap's lens: how high over the ground and how far ahead of the bus it looks down from.
constexpr float minimap_height = 120.0f;
constexpr float minimap_lead = 40.0f;

void add_bus_cameras(GameObject& bus) {
    // Behind and a little over the roof, looking down the road ahead: high enough over each
    // bus's roof that the road shows past its nose from 30 m on; a taller bus has it closer.
    auto& follow = bus.add_child("ChaseCamera").add_component<ChaseLag>();
    const world::BusModel model = world::bus_model(bus_shape(bus.name()), glm::vec4(1.0f));
    const float roof = model.height;
    const float behind = 11.5f - 2.0f * std::max(roof - 3.0f, 0.0f);
    const float nose = world::bus_length / 2, road = nose + 30.0f;
    follow.offset = {0.0f, roof * (road + behind) / (road - nose) + 0.3f, -behind};
    // Pulled all the way in, it rides just over the back of the roof, the bus below it in view.
    follow.pivot = {0.0f, roof + 1.5f, -3.0f};
    const glm::vec3 view = follow.look_at - follow.offset;
    const float down = glm::degrees(std::atan2(-view.y, view.z));
    auto& chase = bus_camera(follow.game_object(), follow.offset, down, true);
    chase.game_object().set_tag("MainCamera");
    // At a stop it swings round a little to the kerb, to watch the door.
    auto& framing = follow.game_object().add_component<StopFraming>();
    framing.chase = follow;
    framing.door_look = model.door + glm::vec3(0.0f, 1.6f, -1.0f);
    // The driver's eyes: the dashboard and the steering wheel below, the road through the windscreen.
    auto& interior = bus_camera(bus.add_child("InteriorCamera"), {-0.75f, 2.15f, 3.45f}, 14.0f, false);
    interior.field_of_view = 75.0f;
    auto& top = bus_camera(bus.add_child("TopCamera"), {0.0f, 16.0f, -7.0f}, 60.0f, false);
    bus.add_component<Camera_Manager>().player_Cameras = {chase, interior, top};

    auto& glass = bus.add_child("Glass");
    glass.set_tag("Glass");
    glass.add_component<engine::MeshFilter>().mesh =
        std::make_shared<const engine::MeshData>(world::bus_glass(bus_shape(bus.name()), glass_layout(bus.name())));
    glass.add_component<engine::Renderer>().materials = glass_materials(bus.name());
}

void add_camera_followers(engine::Engine& engine, GameObject& camera_button_1, GameObject& camera_button_2) {
    auto& switcher = engine.create_object("CameraSwitch").add_component<SwithCamras>();
    for (GameObject* object : {&camera_button_1, &camera_button_2}) {
        auto* button = object->get_component<engine::Button>();
        if (!button) throw SceneDataError("GamePlay scene data is incomplete: " + object->name() + " has no Button;");
        button->add_listener(call(switcher, &SwithCamras::switch_Camera));
    }

    auto& minimap = engine.create_object("MinimapCamera");
    minimap.transform().local_position = {0.0f, 60.0f, 0.0f};
    minimap.transform().local_rotation = engine::euler_rotation({90.0f, 0.0f, 0.0f});
    minimap.add_component<miniMap>();
    // The lens looks down from higher up and further ahead than the follower stands over the
    // bus, so that the map shows 110 m of the road ahead and 30 m behind: the bus in its lower
    // part, the next turn on it well before the bus reaches it. Looking down, the follower's up
    // (+Y) is the bus's forward and its back (-Z) is up in the world.
    auto& lens = minimap.add_child("MinimapLens");
    lens.transform().local_position = {0.0f, minimap_lead, -(minimap_height - 60.0f)};
    auto& corner = lens.add_component<engine::Camera>();
    corner.rect = {0.75f, 0.7f, 0.23f, 0.28f};
    corner.depth = 1.0f;  // over the bus camera
    corner.culling_mask = map_layer | plan_layer;
    corner.lit_by_lamps = false;
    corner.plan_view = true;

    engine.create_object("GroundFollower").add_component<moveWithbus>();
}

}  // namespace busline::scenes
