#pragma once
/// Textures made in code, by name, so that a game needs no image files: a registry of makers the
/// game fills with its own, and the tools to paint them with (repeatable noise, images shaded
/// texel by texel). The engine's own: "soft_spot", a white disc fading out to its rim (blob
/// shadows). The same name and size always give the same pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// RGBA8 pixels, rows from the top; or, with one channel, the alpha alone of a white image (a
/// quarter of the memory for what is white light on clear).
struct RgbaImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> rgba;
};

/// Makes a texture of `width` × `height` texels (each at least 1).
using TextureMaker = std::function<RgbaImage(int width, int height)>;

/// Makes the texture called `name` with `maker` from now on, in place of any maker before.
void register_texture(std::string name, TextureMaker maker);

/// The texture called `name`, or nothing for a name no maker is registered for.
std::optional<RgbaImage> procedural_texture(std::string_view name, int width = 256, int height = 256);

// ---- painting tools --------------------------------------------------------------------------

/// A repeatable hash of a lattice point to 0..1.
float lattice_hash(int x, int y, std::uint32_t seed);
/// Smooth value noise that tiles every `period` lattice cells, so textures repeat without seams.
float value_noise(float x, float y, int period, std::uint32_t seed);
/// Fine grain plus coarse blotches, 0..1, at texture coordinates u, v in 0..1.
float grain(float u, float v, std::uint32_t seed);

/// An opaque image, each texel's colour shaded at its middle's texture coordinates (0..1).
RgbaImage paint(int width, int height, const std::function<glm::vec3(float u, float v)>& shade);
/// An image with alpha, shaded at each texel's texture coordinates and its own (x, y).
RgbaImage paint_rgba(int width, int height, const std::function<glm::vec4(float u, float v, int x, int y)>& shade);
/// One channel, the alpha of white, shaded at each texel's (x, y).
RgbaImage paint_alpha(int width, int height, const std::function<float(int x, int y)>& shade);

}  // namespace engine
