#pragma once
/// What the player's view shows of the world, as the runner's camera observations and the
/// autopilot's tour judge it: the camera on the screen, whether it sees an object, and whether
/// it stands inside something solid or inside a vehicle's body.

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Collider;
class Engine;
class GameObject;
}  // namespace engine

namespace busline::sim {

/// The camera the screen shows: of the enabled cameras that fill the screen (corner views such
/// as the minimap's left out), the one drawn last; null when there is none.
const engine::Camera* screen_camera(const engine::Engine& engine);

/// Why `camera` does not see `object`, or empty when it does: the middle of the object's bounds
/// (of what the camera draws of it, else of its colliders) lies inside the view on a screen of `aspect`, and no
/// solid collider but the object's own lies on the line from the camera to it.
std::string sight_blocked(engine::Engine& engine, const engine::Camera& camera, const engine::GameObject& object,
                          float aspect);

/// The running solid collider that holds `point`, or null: for a camera, nothing should.
const engine::Collider* solid_around(const engine::Engine& engine, glm::vec3 point);

/// The vehicle (an object on wheels, such as the player's bus) whose body holds `camera`, by the
/// box round what the camera draws of it in its own frame, or null: a bus's body reaches higher
/// and further back than its collider on some buses, and a chase camera never stands in it.
const engine::GameObject* vehicle_around(const engine::Engine& engine, const engine::Camera& camera);

}  // namespace busline::sim
