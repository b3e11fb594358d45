#include "src/cameras/mini_map.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"

namespace busline {

miniMap::miniMap() {
    register_call("AssignPlayer", [this] { AssignPlayer(); });
}

void miniMap::start() { invoke("AssignPlayer", 1.0); }

void miniMap::AssignPlayer() { Player = engine().find_with_tag("Player"); }

void miniMap::late_update() {
    if (!Player) return;
    const engine::Transform& bus = Player->transform();
    const glm::vec3 here = transform().position();
    const glm::vec3 there = bus.position();
    transform().set_position({there.x, here.y, there.z});
    // Pitch and roll of the bus on a slope would tilt the map; only its heading counts.
    const float heading = engine::euler_angles(bus.rotation()).y;
    transform().set_rotation(engine::euler_rotation({90.0f, heading, 0.0f}));
}

}  // namespace busline
