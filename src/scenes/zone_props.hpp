#pragma once
/// What each place on a route looks like: the props the world generator makes for stations,
/// stands, road-rule zones and hazards, put on children of their volumes so that they show and
/// hide with their level's group. None of them is solid: a toll arm or a works barrier never
/// stops the bus, and every hazard stays reachable.

#include <string>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "src/scenes/props.hpp"
#include "src/scenes/route_kit.hpp"

namespace busline::scenes {

/// The one material every generated prop and painted piece of the world is drawn with: white,
/// coloured per vertex.
const engine::MaterialRef& world_paint();

/// Where, in the frame of a stop's volume `depth` deep, the door of the bus held there opens: the
/// bus is held as its front meets the volume, so it stands short of the volume, not in it.
glm::vec3 held_bus_door(float depth);
/// A stop's shelter `shelter_name` on the kerb, `shelter_z` along the stop's volume, and its bay
/// `bay_name` painted on the lane where a bus held by the volume, `depth` deep, stands.
void dress_stop(engine::GameObject& stop, const std::string& shelter_name, const std::string& bay_name,
                const AcrossRoad& site, float depth, float shelter_z);
/// The prop of a road-rule zone (tag "speedLimit", "motorwayExit", "speedcheck", "tollplaza",
/// "tollplaza2" or "refuelpoint"), as a child `<volume's name>Prop`.
void dress_zone(engine::GameObject& volume, std::string_view tag, const AcrossRoad& site, float depth);
/// The prop of a hazard beside the route ("people1", "water", "failedddd", "stand") over its
/// `size` volume, as `<volume's name>Prop` (and water's animated `<name>Surface`).
void dress_hazard(engine::GameObject& volume, std::string_view tag, glm::vec3 size);
/// The arrow that floats over a turn of the route, pointing along +Z.
const MeshRef& guidance_arrow_mesh();

/// Level 4's detour sign.
void dress_detour(engine::GameObject& path7);

}  // namespace busline::scenes
