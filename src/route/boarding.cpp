/*
 * Checks the Passengers walker on its own object every frame and, the first time it is enabled and
 * arrived, hides the figure and blob shadow, once only.
 */
#include "src/route/boarding.hpp"

#include "engine/render/scene_view.hpp"
#include "src/route/passengers.hpp"

namespace busline {

void Boarding::update() {
    if (gone_in_) return;
    const auto* walker = game_object().get_component<Passengers>();
    if (!walker || !walker->enabled() || !walker->arrived()) return;
    gone_in_ = true;
    for (auto& part : figure)
        if (part) part->set_active(false);
    if (auto* shadow = game_object().get_component<engine::BlobShadow>()) shadow->set_enabled(false);
}

}  // namespace busline
