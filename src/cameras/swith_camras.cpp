/*
 * Holds a reference to the bus, looked up by tag, and passes button calls on to components found
 * on it. A call does nothing when the bus lacks the component it needs.
 */
#include "src/cameras/swith_camras.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/cameras/camera_manager.hpp"

namespace busline {

SwithCamras::SwithCamras() {
    register_call("FindPlayer", [this] { FindPlayer(); });
}

void SwithCamras::start() {
    respunbool = true;
    // The gameplay controller's scene start shows the chosen bus first.
    invoke("FindPlayer", 0.3);
}

// start schedules this once, so a bus swapped in later is picked up only if FindPlayer is called
// again.
void SwithCamras::FindPlayer() { current_car = engine().find_with_tag("Player"); }

void SwithCamras::switch_Camera() {
    if (!current_car) return;
    if (auto* cameras = current_car->get_component<Camera_Manager>()) cameras->switch_camera();
}

void SwithCamras::truebool() { respunbool = true; }

void SwithCamras::AgainTrue() {
    if (!current_car) return;
    if (auto* body = current_car->get_component<engine::Rigidbody>()) body->is_kinematic = false;
}

}  // namespace busline
