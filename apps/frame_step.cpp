/*
 * Turns the pixel size into camera aspects before the engine's frame plays; at a zero or negative
 * size the aspects stay as they were.
 */
#include "apps/frame_step.hpp"

#include "engine/render/scene_view.hpp"

namespace busline::app {

void step(engine::Engine& engine, int width, int height, double seconds) {
    if (width > 0 && height > 0) {
        const auto& cameras = engine.enabled_of<engine::Camera>();
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            auto& camera = static_cast<engine::Camera&>(cameras[i]);
            const engine::ViewRect& r = camera.rect;
            // A 0.5 × 1 rect on 1280 × 720 gives 640 / 720, about 0.89.
            if (r.width > 0.0f && r.height > 0.0f)
                camera.aspect = r.width * static_cast<float>(width) / (r.height * static_cast<float>(height));
        }
    }
    engine.frame(seconds);
}

}  // namespace busline::app
