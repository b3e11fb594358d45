#pragma once
/// Textures made in code, by name, so that the game needs no image files: "asphalt" (grey noise
/// with a white dashed centre line and solid edge lines, laid out for make_strip's uv: u across
/// the road, v along it, one repeat per 8 m), "road_surface" (plain asphalt, for surfaces that
/// carry their markings as geometry), "facade" (one window bay of one floor of a wall),
/// "shop_front" (one bay of a street-level shop: door, window, sign band), "snow", "grass" and
/// "forest_ground"; with alpha, "soft_spot" (a white disc fading out to its rim); and, one channel
/// of alpha over white, "stars" (points of light on clear). The wall textures are light where the
/// mesh's colour should show. The same name and size always give the same pixels.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// RGBA8 pixels, rows from the top; or, with one channel, the alpha alone of a white image (a
/// quarter of the memory for what is white light on clear).
struct RgbaImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> rgba;
};

/// The texture called `name`, or nothing for a name that is not made in code.
std::optional<RgbaImage> procedural_texture(std::string_view name, int width = 256, int height = 256);

}  // namespace engine
