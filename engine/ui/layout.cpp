#include "engine/ui/layout.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

void UiRect::stretch(float margin) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    offset_min = {margin, margin};
    offset_max = {-margin, -margin};
}

void UiRect::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 pivot) {
    anchor_min = anchor_max = anchor;
    offset_min = -size * pivot;
    offset_max = size * (glm::vec2(1.0f) - pivot);
}

const PixelRect* Layout::rect_of(const GameObject& object) const {
    auto it = index_.find(&object);
    if (it == index_.end() || entries_[it->second].object.get() != &object) return nullptr;
    return &entries_[it->second].rect;
}

namespace {

PixelRect place_in(const PixelRect& parent, const UiRect& r, float scale) {
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 size{parent.width, parent.height};
    const glm::vec2 min = origin + r.anchor_min * size + r.offset_min * scale;
    const glm::vec2 max = origin + r.anchor_max * size + r.offset_max * scale;
    // Offsets that cross over give an empty rect rather than a negative size.
    return {min.x, min.y, std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y)};
}

void lay_out(GameObject& object, const PixelRect& parent, float scale,
             std::vector<Layout::Entry>& entries) {
    if (!object.active_self() || object.being_destroyed()) return;
    const UiRect* r = object.get_component<UiRect>();
    const PixelRect rect = r ? place_in(parent, *r, scale) : parent;
    entries.push_back({Ref<GameObject>(object), rect});
    for (std::size_t i = 0; i < object.child_count(); ++i) lay_out(object.child(i), rect, scale, entries);
}

}  // namespace

Layout compute_layout(Engine& engine, int width, int height) {
    Layout layout;
    layout.width = width;
    layout.height = height;
    layout.scale = static_cast<float>(height) / reference_height;
    const PixelRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    for (std::size_t i = 0; i < engine.root_count(); ++i)
        lay_out(engine.root(i), screen, layout.scale, layout.entries_);
    for (std::size_t i = 0; i < layout.entries_.size(); ++i)
        layout.index_[layout.entries_[i].object.get()] = i;
    return layout;
}

}  // namespace engine
