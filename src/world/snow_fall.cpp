#include "src/world/snow_fall.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/dice.hpp"

namespace busline::world {

engine::MeshData snow_flakes(int per_tile, std::uint32_t seed) {
    // A flake: two small squares crossed upright, for a soft round texture to draw a speck on
    // from wherever it is looked at across.
    engine::MeshData flake;
    const float r = 0.05f;
    for (glm::vec3 across : {glm::vec3(r, 0, 0), glm::vec3(0, 0, r)}) {
        const auto first = static_cast<std::uint32_t>(flake.vertices.size());
        const glm::vec3 up{0, r, 0}, facing = glm::normalize(glm::cross(across, up));
        const glm::vec3 corners[4] = {-across - up, across - up, across + up, -across + up};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) flake.vertices.push_back({corners[i], facing, uvs[i]});
        flake.indices.insert(flake.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    Dice dice(seed);
    engine::MeshData flakes;
    // Sized at once: grown flake by flake, the arrays would hold half as much again, for good.
    const auto count = static_cast<std::size_t>(std::max(per_tile, 0));
    flakes.vertices.reserve(count * flake.vertices.size());
    flakes.indices.reserve(count * flake.indices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 at{dice.between(0.0f, snow_tile), dice.between(0.0f, snow_layer), dice.between(0.0f, snow_tile)};
        engine::append_mesh(flakes, flake, glm::translate(glm::mat4(1.0f), at));
    }
    return flakes;
}

glm::vec3 snow_tile_corner(int index) {
    const int across = index % 9, layer = index / 9;
    return {static_cast<float>(across % 3 - 1) * snow_tile - snow_tile * 0.5f, static_cast<float>(layer) * snow_layer,
            static_cast<float>(across / 3 - 1) * snow_tile - snow_tile * 0.5f};
}

void FallingSnow::update() {
    const engine::GameObject* bus = bus_.find(engine());
    if (!bus) return;
    const engine::GameObject* cabin = bus->find_child("InteriorCamera");
    const auto* inside = cabin ? cabin->get_component<engine::Camera>() : nullptr;
    const bool shown = !(inside && inside->enabled());
    for (std::size_t i = 0; i < game_object().child_count(); ++i)
        if (auto* renderer = game_object().child(i).get_component<engine::Renderer>()) renderer->set_enabled(shown);
    const auto t = static_cast<float>(engine().clock().time());
    const glm::vec3 at = bus->transform().position();
    // Whole tiles round the bus and the fall and the drift taken modulo a repeat: the flakes
    // never jump.
    const float drift = std::fmod(t * drift_speed, snow_tile);
    const float fall = std::fmod(t * fall_speed, snow_layer);
    const glm::vec3 tile{std::floor((at.x - drift) / snow_tile) * snow_tile + drift, -fall,
                         std::floor(at.z / snow_tile) * snow_tile};
    transform().set_position(tile);
}

}  // namespace busline::world
