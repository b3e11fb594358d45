#pragma once
/// The game's textures, made in code and registered by name with the engine: "asphalt" (grey
/// noise with a white dashed centre line and solid edge lines, laid out for make_strip's uv: u
/// across the road, v along it, one repeat per 8 m), "road_surface" (plain asphalt, for surfaces
/// that carry their markings as geometry), "facade" (one window bay of one floor of a wall),
/// "shop_front" (one bay of a street-level shop: door, window, sign band), "snow", "grass" and
/// "forest_ground"; and, one channel of alpha over white, "stars" (points of light on clear). The
/// wall textures are light where the mesh's colour should show.

namespace busline::world {

/// Registers every texture above; once is enough, again changes nothing.
void register_textures();

}  // namespace busline::world
