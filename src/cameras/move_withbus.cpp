/*
 * The constructor registers AssignPlayer by name so that start can schedule it with invoke. Until
 * that call finds a bus, update leaves the object where the scene put it.
 */
#include "src/cameras/move_withbus.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"

namespace busline {

moveWithbus::moveWithbus() {
    register_call("AssignPlayer", [this] { AssignPlayer(); });
}

void moveWithbus::start() { invoke("AssignPlayer", 1.0); }

void moveWithbus::AssignPlayer() { bus = engine().find_with_tag("Player"); }

void moveWithbus::update() {
    if (!bus) return;
    const engine::Transform& followed = bus->transform();
    const glm::vec3 here = transform().position();
    const glm::vec3 there = followed.position();
    transform().set_position({there.x, here.y, there.z});
    // The rotation is split into Euler angles so that only y is replaced: an own tilt of 20 about
    // x and a bus heading of 90 give (20, 90, own z).
    const glm::vec3 own = engine::euler_angles(transform().rotation());
    const float heading = engine::euler_angles(followed.rotation()).y;
    transform().set_rotation(engine::euler_rotation({own.x, heading, own.z}));
}

}  // namespace busline
