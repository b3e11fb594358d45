#include "engine/render/procedural_textures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace engine {
namespace {

/// A repeatable hash of a lattice point to 0..1.
float hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

/// Smooth value noise that tiles every `period` lattice cells, so textures repeat without seams.
float value_noise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto at = [&](int ix, int iy) { return hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
    const float bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return glm::mix(top, bottom, sy);
}

/// Fine grain plus coarse blotches, 0..1, at texture coordinates u, v in 0..1.
float grain(float u, float v, std::uint32_t seed) {
    return 0.35f * value_noise(u * 64, v * 64, 64, seed) + 0.35f * value_noise(u * 16, v * 16, 16, seed + 1) +
           0.3f * value_noise(u * 4, v * 4, 4, seed + 2);
}

using Shade = std::function<glm::vec3(float u, float v)>;

RgbaImage paint(int width, int height, const Shade& shade) {
    RgbaImage image{width, height, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const glm::vec3 c = glm::clamp(shade(u, v), 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
            p[3] = 255;
        }
    return image;
}

glm::vec3 asphalt(float u, float v) {
    const glm::vec3 road = glm::vec3(0.33f + 0.14f * (grain(u, v, 11) - 0.5f));
    const glm::vec3 paint_white{0.92f, 0.92f, 0.9f};
    // One 8 m repeat holds a 3 m dash of the centre line and a 5 m gap.
    const bool centre = std::abs(u - 0.5f) < 0.02f && v < 3.0f / 8.0f;
    const bool edge = (u > 0.03f && u < 0.06f) || (u > 0.94f && u < 0.97f);
    return centre || edge ? paint_white : road;
}

/// Plain asphalt for surfaces textured in world metres / 8: the markings are drawn on top of it.
glm::vec3 road_surface(float u, float v) {
    const float n = grain(u, v, 13);
    const float patch = value_noise(u * 3, v * 3, 3, 17);
    return glm::vec3(0.36f + 0.16f * (n - 0.5f) - 0.05f * std::clamp((patch - 0.6f) * 4.0f, 0.0f, 1.0f));
}

/// Whether (u, up) lies in the rectangle [u0, u1] × [up0, up1].
bool inside(float u, float up, float u0, float u1, float up0, float up1) {
    return u >= u0 && u <= u1 && up >= up0 && up <= up1;
}

/// Glass: dark, bluish, lighter toward the top, with a pale streak of reflected sky.
glm::vec3 glass(float u, float up) {
    const float streak = std::abs(std::fmod(u + up * 0.6f, 0.5f) - 0.25f) < 0.03f ? 0.12f : 0.0f;
    return glm::vec3(0.16f, 0.22f, 0.3f) + glm::vec3(0.1f, 0.12f, 0.14f) * up + glm::vec3(streak);
}

/// One bay of one floor of a wall: light plaster (tinted by the building's colour) round a framed
/// window with a sill. The image's rows run from the top, so `up` counts from its bottom row.
glm::vec3 facade(float u, float v) {
    const float up = 1.0f - v;
    const glm::vec3 wall = glm::vec3(0.9f + 0.1f * grain(u, v, 29));
    if (inside(u, up, 0.27f, 0.73f, 0.3f, 0.82f)) return glass((u - 0.27f) / 0.46f, (up - 0.3f) / 0.52f);
    if (inside(u, up, 0.23f, 0.77f, 0.26f, 0.86f)) return glm::vec3(0.95f);
    if (inside(u, up, 0.2f, 0.8f, 0.2f, 0.26f)) return glm::vec3(0.7f);
    // A band between floors.
    if (up < 0.05f) return wall * 0.8f;
    return wall;
}

/// One bay of a street-level shop: a door on the left, a shop window, a sign band over both
/// (the band and the frames are tinted by the shop's colour).
glm::vec3 shop_front(float u, float v) {
    const float up = 1.0f - v;
    if (up < 0.05f) return glm::vec3(0.35f);
    if (inside(u, up, 0.1f, 0.3f, 0.05f, 0.66f)) {
        if (inside(u, up, 0.13f, 0.27f, 0.3f, 0.62f)) return glass(u, up) * 1.3f;
        return glm::vec3(0.45f, 0.3f, 0.2f);
    }
    if (inside(u, up, 0.37f, 0.93f, 0.14f, 0.66f)) return glass((u - 0.37f) / 0.56f, (up - 0.14f) / 0.52f) * 1.2f;
    if (inside(u, up, 0.0f, 1.0f, 0.74f, 0.92f)) return glm::vec3(1.0f);
    return glm::vec3(0.82f);
}

glm::vec3 snow(float u, float v) {
    const float n = grain(u, v, 23);
    return glm::vec3(0.88f, 0.91f, 0.96f) + glm::vec3(0.1f, 0.08f, 0.04f) * (n - 0.5f);
}

glm::vec3 grass(float u, float v) {
    const float n = grain(u, v, 37);
    return glm::mix(glm::vec3(0.18f, 0.38f, 0.12f), glm::vec3(0.36f, 0.58f, 0.2f), n);
}

glm::vec3 forest_ground(float u, float v) {
    const float n = grain(u, v, 41);
    const float moss = value_noise(u * 8, v * 8, 8, 43);
    return glm::mix(glm::mix(glm::vec3(0.24f, 0.17f, 0.1f), glm::vec3(0.4f, 0.3f, 0.18f), n),
                    glm::vec3(0.2f, 0.32f, 0.12f), std::clamp((moss - 0.55f) * 3.0f, 0.0f, 1.0f));
}

using ShadeRgba = std::function<glm::vec4(float u, float v, int x, int y)>;

/// Like paint, with the alpha channel shaded too and the texel's own coordinates at hand.
RgbaImage paint_rgba(int width, int height, const ShadeRgba& shade) {
    RgbaImage image{width, height, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const glm::vec4 c = glm::clamp(shade(u, v, x, y), 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
        }
    return image;
}

/// Scattered points of white light, a few bright, most faint; clear between them.
float stars(int x, int y) {
    if (hash(x, y, 53) < 0.994f) return 0.0f;
    return 0.35f + 0.65f * hash(x, y, 59);
}

RgbaImage paint_alpha(int width, int height, float (*shade)(int x, int y)) {
    RgbaImage image{width, height, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::lround(std::clamp(shade(x, y), 0.0f, 1.0f) * 255.0f));
    return image;
}

/// White, opaque in the middle and clear at the rim, softly: blob shadows, pools of light.
glm::vec4 soft_spot(float u, float v, int, int) {
    const float r = glm::length(glm::vec2(u, v) - 0.5f) * 2.0f;
    const float a = 1.0f - glm::smoothstep(0.2f, 1.0f, r);
    return {1.0f, 1.0f, 1.0f, a};
}

}  // namespace

std::optional<RgbaImage> procedural_texture(std::string_view name, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (name == "asphalt") return paint(width, height, asphalt);
    if (name == "road_surface") return paint(width, height, road_surface);
    if (name == "facade") return paint(width, height, facade);
    if (name == "shop_front") return paint(width, height, shop_front);
    if (name == "snow") return paint(width, height, snow);
    if (name == "grass") return paint(width, height, grass);
    if (name == "forest_ground") return paint(width, height, forest_ground);
    if (name == "stars") return paint_alpha(width, height, stars);
    if (name == "soft_spot") return paint_rgba(width, height, soft_spot);
    return std::nullopt;
}

}  // namespace engine
