#include "engine/render/ui_viewport.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

void fit_viewports(const Layout& layout) {
    if (layout.width <= 0 || layout.height <= 0) return;
    const float w = static_cast<float>(layout.width), h = static_cast<float>(layout.height);
    for (const Layout::Entry& entry : layout.entries()) {
        const GameObject* object = entry.object.get();
        const UiViewport* viewport = object ? object->get_component<UiViewport>() : nullptr;
        if (!viewport || !viewport->camera) continue;
        const PixelRect& r = entry.rect;
        // View rects count from the bottom-left corner, as the screen's frame buffer does.
        viewport->camera->rect = {r.x / w, 1.0f - (r.y + r.height) / h, r.width / w, r.height / h};
    }
}

}  // namespace engine
