#include "src/cameras/camera_manager.hpp"

#include <memory>

#include "engine/core/engine.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline {

Camera_Manager::Camera_Manager() {
    register_call("Get_MainCamera", [this] { Get_MainCamera(); });
}

void Camera_Manager::start() {
    PlayerG = engine().find_with_tag("Glass");
    camera_NO = 1;
    // By then the scene start has shown the bus and with it its chase camera.
    invoke("Get_MainCamera", 0.3);
}

void Camera_Manager::Get_MainCamera() {
    // Without a main camera in the scene the entry keeps what the scene gave it.
    if (player_Cameras.empty()) return;
    engine::GameObject* main = engine().find_with_tag("MainCamera");
    if (!main) return;
    player_Cameras[0] = main->get_component<engine::Camera>();
}

void Camera_Manager::switch_camera() {
    if (player_Cameras.empty()) return;
    if (camera_NO >= static_cast<int>(player_Cameras.size())) camera_NO = 0;
    const engine::Ref<engine::Camera> chosen = player_Cameras[static_cast<std::size_t>(camera_NO)];
    // By identity: the same camera listed twice is on whichever entry chose it.
    for (auto& camera : player_Cameras)
        if (camera) camera->set_enabled(camera == chosen);
    ++camera_NO;

    const VehicleController* vehicle = game_object().get_component<VehicleController>();
    if (!vehicle) return;
    const std::string& bus = vehicle->chase_camera_target().name();
    set_glass_shader(bus, engine::find_shader(camera_NO == 2 ? "Transparent/Diffuse" : "Diffuse"));
}

void Camera_Manager::set_glass_shader(const std::string& bus, const engine::Shader* shader) {
    std::size_t entry = 0;
    if (bus == "bus2")
        entry = 1;
    else if (bus == "bus1")
        entry = 2;
    else
        return;  // "BUS" and "bus3" have no glass layout of their own
    if (!PlayerG) return;
    auto* glass = PlayerG->get_component<engine::Renderer>();
    if (!glass || glass->materials.size() <= entry) return;
    // Materials are shared; the glass may be too. The first change gives this renderer copies of
    // its own, so the same material elsewhere in the scene keeps its look.
    if (own_glass_ != engine::Ref<engine::Renderer>(glass)) {
        for (auto& material : glass->materials)
            if (material) material = std::make_shared<engine::Material>(*material);
        own_glass_ = glass;
    }
    if (auto& material = glass->materials[entry]) material->shader = shader;
}

}  // namespace busline
