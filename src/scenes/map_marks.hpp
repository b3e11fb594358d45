#pragma once
/// What the minimap shows over the world it looks down on: the route as a bright line, a pin over
/// each stop and an arrow over the bus. They are drawn in the map layer only, which the minimap
/// camera draws and the bus's own cameras do not.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"

namespace busline::scenes {

/// The renderer layer of what only the map shows.
constexpr unsigned map_layer = 2;
/// The renderer layer of what the minimap shows of the world itself, as seen from above: the
/// ground, the roads and their paint, the buildings' blocks and the bus. Trees, lit windows,
/// people, traffic, lamps and snow stay off it: too small up there, and drawing the whole scene a
/// second time would cost a third of a frame.
constexpr unsigned plan_layer = 4;

/// Puts what `object` draws on the minimap too.
void show_on_map(engine::GameObject& object);

/// A line along `route` as the child "RouteMapLine" of `route_object` (placed at the origin).
void add_route_line(engine::GameObject& route_object, const std::vector<glm::vec2>& route);
/// The stretch of `route` from `from` to `to` metres along it as a bright line over the plain
/// one, on `line` (placed at the origin): the stretch the bus is on, while it shows.
void add_route_leg_line(engine::GameObject& line, const std::vector<glm::vec2>& route, float from, float to);
/// A pin over a stop, as its child "<stop's name>MapPin": green at a station, red at the stand.
void add_stop_pin(engine::GameObject& stop, bool stand);
/// An arrow over `bus` as its child "MapMarker", turning with it.
void add_bus_marker(engine::GameObject& bus);

}  // namespace busline::scenes
