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

/// A line along `route` as the child "RouteMapLine" of `route_object` (placed at the origin).
void add_route_line(engine::GameObject& route_object, const std::vector<glm::vec2>& route);
/// A pin over a stop, as its child "<stop's name>MapPin": green at a station, red at the stand.
void add_stop_pin(engine::GameObject& stop, bool stand);
/// An arrow over `bus` as its child "MapMarker", turning with it.
void add_bus_marker(engine::GameObject& bus);

}  // namespace busline::scenes
