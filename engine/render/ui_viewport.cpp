#include "engine/render/ui_viewport.hpp"

#include "engine/core/core.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

namespace {

/// Gives the cameras of viewports that are not on screen an empty view rect, so they draw nothing.
void close_unlaid(GameObject& object, const Layout& layout) {
    if (const UiViewport* viewport = object.get_component<UiViewport>();
        viewport && viewport->camera && !layout.rect_of(object))
        viewport->camera->rect = {0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < object.child_count(); ++i) close_unlaid(object.child(i), layout);
}

}  // namespace

void fit_viewports(Core& engine, const Layout& layout) {
    if (layout.width <= 0 || layout.height <= 0) return;
    for (std::size_t i = 0; i < engine.root_count(); ++i) close_unlaid(engine.root(i), layout);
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
