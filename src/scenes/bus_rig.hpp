#pragma once
/// The player's buses as the physics drives them: a 12-tonne body on four wheels under the
/// pedals and steering of the vehicle controller.

#include <glm/glm.hpp>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "src/world/vehicles.hpp"

namespace busline::scenes {

/// Gives `bus` its rigid body, its solid body box, its wheels and its vehicle controller. The
/// object's origin is on the ground between the wheels; +Z is forward.
void add_bus_body(engine::GameObject& bus);

/// The bus's shape by its name in the garage: "BUS" a city bus, "bus1" an articulated bus, "bus2" a
/// coach, "bus3" a double-decker.
world::BusShape bus_shape(const std::string& name);
/// The shape of garage bus `index` (0..3): the bus of the same name's.
world::BusShape bus_shape(int index);
/// Each bus in the colours of its garage entry.
glm::vec4 bus_livery(world::BusShape shape);

/// The model of `bus` (its shape and livery by its name) as children: "Body", "Cabin", the wheels
/// "BusWheel1" … "BusWheel4" (and "BusWheel5", "BusWheel6" on the articulated bus's trailer), the
/// glowing "DestinationSign", the door "FrontDoor" (where boarding passengers go) with its leaves
/// "DoorLeaf1" and "DoorLeaf2", the cockpit's "CockpitWheel", the lamps and the "Headlights"; and
/// the BusLook that moves and lights them.
void add_bus_model(engine::GameObject& bus);

/// Draws `body` as a bus of `shape` standing in a showroom: its livery in `paint_job` (the body's
/// first material; the bands, bumpers and trim in their own colours), with its cabin, windows,
/// destination sign and wheels as children "Cabin", "Windows", "DestinationSign", "Wheel1" …
/// (four, six on the articulated bus).
void add_showroom_bus(engine::GameObject& body, world::BusShape shape, engine::MaterialRef paint_job);

/// A child "Headlights" on `vehicle`: a spot light at `front` (in the vehicle's own frame) that
/// lights the road ahead while the lamps are on.
void add_headlights(engine::GameObject& vehicle, glm::vec3 front);

}  // namespace busline::scenes
