#include "src/world/textures.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/procedural_textures.hpp"

namespace busline::world {
namespace {

glm::vec3 asphalt(float u, float v) {
    const glm::vec3 road = glm::vec3(0.33f + 0.14f * (engine::grain(u, v, 11) - 0.5f));
    const glm::vec3 paint_white{0.92f, 0.92f, 0.9f};
    // One 8 m repeat holds a 3 m dash of the centre line and a 5 m gap.
    const bool centre = std::abs(u - 0.5f) < 0.02f && v < 3.0f / 8.0f;
    const bool edge = (u > 0.03f && u < 0.06f) || (u > 0.94f && u < 0.97f);
    return centre || edge ? paint_white : road;
}

/// Plain asphalt for surfaces textured in world metres / 8: the markings are drawn on top of it.
glm::vec3 road_surface(float u, float v) {
    const float n = engine::grain(u, v, 13);
    const float patch = engine::value_noise(u * 3, v * 3, 3, 17);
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
    const glm::vec3 wall = glm::vec3(0.9f + 0.1f * engine::grain(u, v, 29));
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
    const float n = engine::grain(u, v, 23);
    return glm::vec3(0.88f, 0.91f, 0.96f) + glm::vec3(0.1f, 0.08f, 0.04f) * (n - 0.5f);
}

glm::vec3 grass(float u, float v) {
    const float n = engine::grain(u, v, 37);
    return glm::mix(glm::vec3(0.18f, 0.38f, 0.12f), glm::vec3(0.36f, 0.58f, 0.2f), n);
}

glm::vec3 forest_ground(float u, float v) {
    const float n = engine::grain(u, v, 41);
    const float moss = engine::value_noise(u * 8, v * 8, 8, 43);
    return glm::mix(glm::mix(glm::vec3(0.24f, 0.17f, 0.1f), glm::vec3(0.4f, 0.3f, 0.18f), n),
                    glm::vec3(0.2f, 0.32f, 0.12f), std::clamp((moss - 0.55f) * 3.0f, 0.0f, 1.0f));
}

/// Scattered points of white light, a few bright, most faint; clear between them.
float stars(int x, int y) {
    if (engine::lattice_hash(x, y, 53) < 0.994f) return 0.0f;
    return 0.35f + 0.65f * engine::lattice_hash(x, y, 59);
}

}  // namespace

void register_textures() {
    using Shade = glm::vec3 (*)(float, float);
    for (const auto& [name, shade] : {std::pair<const char*, Shade>{"asphalt", asphalt}, {"road_surface", road_surface},
                                      {"facade", facade}, {"shop_front", shop_front}, {"snow", snow},
                                      {"grass", grass}, {"forest_ground", forest_ground}})
        engine::register_texture(name, [shade = shade](int width, int height) { return engine::paint(width, height, shade); });
    engine::register_texture("stars", [](int width, int height) { return engine::paint_alpha(width, height, stars); });
}

}  // namespace busline::world
