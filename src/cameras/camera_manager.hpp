#pragma once
/// On the bus: its cameras in switching order and the switching step. While the second camera of
/// the list is on, the bus glass is drawn see-through; with any other camera it is opaque.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/scene_view.hpp"

namespace busline {

class Camera_Manager : public engine::Component {
public:
    Camera_Manager();

    /// The bus's cameras in switching order. Entry 0 becomes the main camera 0.3 s after start.
    std::vector<engine::Ref<engine::Camera>> player_Cameras;
    /// The entry the next switch enables. Shared by every bus; each start sets it back to 1, so
    /// the first switch of a scene always goes to entry 1.
    static inline int camera_NO = 1;

    /// Puts `camera_NO` back as a freshly started program has it. For a restart inside one
    /// process (the scenario runner, tests).
    static void reset_run_state() { camera_NO = 1; }

    void start() override;

    /// Enables the next camera of the list, disables the others, and turns the glass see-through
    /// or opaque to match.
    void switch_camera();
    /// Entry 0 of the list = the camera of the first active object tagged "MainCamera".
    void Get_MainCamera();

private:
    /// Sets the shader of the glass material of the bus named `bus` ("bus2": entry 1, "bus1":
    /// entry 2). Any other bus keeps its glass as it is.
    void set_glass_shader(const std::string& bus, const engine::Shader* shader);

    /// The bus glass: the first active object tagged "Glass" when the component starts.
    engine::Ref<engine::GameObject> PlayerG;
    /// The glass renderer whose materials are already its own (see set_glass_shader).
    engine::Ref<engine::Renderer> own_glass_;
};

}  // namespace busline
