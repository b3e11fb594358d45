#pragma once
/// Screen rectangles for the user interface, placed by anchors as phone layouts are: a rect is a
/// share of its parent's rect (anchors) plus fixed margins (offsets) in reference pixels, so the
/// same panel fits every landscape screen from 4:3 to 21:9 and keeps its touch targets' size.

#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/overlay.hpp"

namespace engine {

class Engine;
class GameObject;

/// Sizes are given for a screen of this height; a taller screen scales them up evenly.
inline constexpr float reference_height = 720.0f;

/// Places its object within its parent's rect (origin top-left, y down). Anchors are shares of
/// the parent's size; offsets are reference pixels added to the anchored corners.
class UiRect : public Component {
public:
    glm::vec2 anchor_min{0, 0}, anchor_max{1, 1};
    glm::vec2 offset_min{0, 0}, offset_max{0, 0};

    /// Fills the parent, less `margin` reference pixels on each side.
    void stretch(float margin = 0.0f);
    /// A fixed `size` (reference pixels) whose `pivot` share sits at the parent's `anchor` share.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
};

/// The screen rect of every object active in the scene, in hierarchy order (later is on top).
class Layout {
public:
    struct Entry {
        Ref<GameObject> object;
        PixelRect rect;
    };

    int width = 0, height = 0;
    /// Screen pixels per reference pixel: height / reference_height.
    float scale = 1.0f;

    const std::vector<Entry>& entries() const { return entries_; }
    /// The rect of `object`, or null when it was not laid out (hidden, or after this layout).
    const PixelRect* rect_of(const GameObject& object) const;

private:
    friend Layout compute_layout(Engine& engine, int width, int height);
    std::vector<Entry> entries_;
    std::unordered_map<const GameObject*, std::size_t> index_;
};

/// Lays out every active object of the scene for a `width` × `height` pixel screen. An object
/// without a UiRect takes its parent's rect; a root takes the whole screen.
Layout compute_layout(Engine& engine, int width, int height);

/// Whether `point` lies within `rect` (edges included on the top-left, excluded on the bottom-right).
inline bool contains(const PixelRect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width &&
           point.y < rect.y + rect.height;
}

}  // namespace engine
