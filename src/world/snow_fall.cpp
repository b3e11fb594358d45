#include "src/world/snow_fall.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/dice.hpp"

namespace busline::world {

engine::MeshData snow_flakes(int per_tile, std::uint32_t seed) {
    // A flake: two small squares crossed upright, each seen from both sides, for a soft round
    // texture to draw a speck on from wherever it is looked at across.
    engine::MeshData flake;
    const float r = 0.05f;
    for (glm::vec3 across : {glm::vec3(r, 0, 0), glm::vec3(0, 0, r)}) {
        const auto first = static_cast<std::uint32_t>(flake.vertices.size());
        const glm::vec3 up{0, r, 0}, facing = glm::normalize(glm::cross(across, up));
        const glm::vec3 corners[4] = {-across - up, across - up, across + up, -across + up};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) flake.vertices.push_back({corners[i], facing, uvs[i]});
        flake.indices.insert(flake.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3,
                                                   first, first + 2, first + 1, first, first + 3, first + 2});
    }
    Dice dice(seed);
    std::vector<glm::vec3> places;
    for (int i = 0; i < per_tile; ++i)
        places.push_back({dice.between(0.0f, snow_tile), dice.between(0.0f, snow_layer), dice.between(0.0f, snow_tile)});
    engine::MeshData flakes;
    // Sized at once: grown flake by flake, the arrays would hold half as much again, for good.
    const std::size_t count = places.size() * 3 * 3 * 2;
    flakes.vertices.reserve(count * flake.vertices.size());
    flakes.indices.reserve(count * flake.indices.size());
    for (int tx = -1; tx <= 1; ++tx)
        for (int tz = -1; tz <= 1; ++tz)
            for (int layer = 0; layer < 2; ++layer)
                for (glm::vec3 p : places) {
                    const glm::vec3 at = p + glm::vec3(static_cast<float>(tx) * snow_tile - snow_tile * 0.5f,
                                                       static_cast<float>(layer) * snow_layer,
                                                       static_cast<float>(tz) * snow_tile - snow_tile * 0.5f);
                    engine::append_mesh(flakes, flake, glm::translate(glm::mat4(1.0f), at));
                }
    return flakes;
}

void FallingSnow::update() {
    const engine::GameObject* bus = bus_.find(engine());
    auto* renderer = game_object().get_component<engine::Renderer>();
    if (!bus || !renderer) return;
    const engine::GameObject* cabin = bus->find_child("InteriorCamera");
    const auto* inside = cabin ? cabin->get_component<engine::Camera>() : nullptr;
    renderer->set_enabled(!(inside && inside->enabled()));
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
