#pragma once
/// The in-game cameras in the gameplay scene: each bus's three cameras and its glass, the camera
/// switch behind the two camera buttons, the minimap camera and the ground follower.

#include "engine/core/game_object.hpp"

namespace engine {
class Engine;
}

namespace busline::scenes {

/// Gives `bus` (the object carrying the vehicle controller) a chase camera tagged "MainCamera",
/// an interior camera at the driver's seat and a top camera, switched by a Camera_Manager in
/// that order with the chase camera on; and its glass, tagged "Glass", whose see-through layer
/// is material 1 on "bus2" and material 2 on "bus1".
void add_bus_cameras(engine::GameObject& bus);

/// Places "CameraSwitch" behind both camera buttons, the follower "MinimapCamera" 60 m over the bus
/// with its corner camera "MinimapLens" higher and ahead of it, and the "GroundFollower". Throws SceneDataError when a camera button has no Button.
void add_camera_followers(engine::Engine& engine, engine::GameObject& camera_button_1,
                          engine::GameObject& camera_button_2);

}  // namespace busline::scenes
