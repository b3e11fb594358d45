/*
 * Drives a surface's height and tint from one clock reading a frame. start() must run first,
 * because update() adds its wave to the height saved there.
 */
#include "src/world/water_surface.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"

namespace busline::world {

void WaterSurface::start() { rest_height_ = transform().local_position.y; }

void WaterSurface::update() {
    const auto t = static_cast<float>(engine().clock().time());
    transform().local_position.y = rest_height_ + swell * std::sin(t * 1.3f);
    if (auto* renderer = game_object().get_component<engine::Renderer>(); renderer && renderer->material()) {
        // Maps the sine to 0..1, so green stays within 0.42 to 0.50.
        const float shimmer = 0.5f + 0.5f * std::sin(t * 2.1f + 1.0f);
        renderer->materials.front()->color = {0.18f + 0.06f * shimmer, 0.42f + 0.08f * shimmer, 0.62f + 0.1f * shimmer, 0.82f};
    }
}

}  // namespace busline::world
