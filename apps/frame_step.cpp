#include "apps/frame_step.hpp"

namespace busline::app {

void step(engine::Engine& engine, int width, int height, double seconds) {
    if (width > 0 && height > 0) engine.set_screen_aspect(static_cast<float>(width) / static_cast<float>(height));
    engine.frame(seconds);
}

}  // namespace busline::app
