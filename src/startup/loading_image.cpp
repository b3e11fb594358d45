/*
 * Advances an image's fill with game-clock time, and can load the scene after the active one.
 */
#include "src/startup/loading_image.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void loadingImage::update() {
    // A frame of 0.03 s adds 0.005.
    const auto step = static_cast<float>(engine().clock().delta_time()) * 0.16666667f;
    LoadingImage->set_fill_amount(LoadingImage->fill_amount() + step);
}

void loadingImage::LoadNextLevel() {
    auto& scenes = engine().scenes();
    scenes.load(scenes.active_index() + 1);
}

}  // namespace busline
