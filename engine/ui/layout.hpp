#pragma once
/// Screen rectangles for the user interface, placed by anchors as phone layouts are: a rect is a
/// share of its parent's rect (anchors) plus fixed margins (offsets) in reference pixels, scaled
/// by the screen's short side, so the same screen fits every landscape shape from 4:3 to 21:9 and
/// keeps its touch targets' size. Everything stays inside the screen's safe area (a phone's notch
/// and rounded corners) unless it is a backdrop that bleeds to the edges. Rows, columns and grids
/// are explicit containers that place their shown children.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

class Core;
class GameObject;

/// Sizes are given for a screen whose short side is this long; other screens scale them evenly.
inline constexpr float reference_short_side = 720.0f;

/// The screen's insets in pixels where nothing should be drawn that matters: a notch, rounded
/// corners, a home bar.
struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const SafeArea&, const SafeArea&) = default;
};

/// Whether `insets` leave some of a `width` x `height` pixel screen to lay the roots out on.
inline bool leaves_room(const SafeArea& insets, int width, int height) {
    return insets.left + insets.right < static_cast<float>(width) && insets.top + insets.bottom < static_cast<float>(height);
}

/// Places its object within its parent's rect (origin top-left, y down). Anchors are shares of
/// the parent's size; offsets are reference pixels added to the anchored corners.
class UiRect : public Component {
public:
    glm::vec2 anchor_min{0, 0}, anchor_max{1, 1};
    glm::vec2 offset_min{0, 0}, offset_max{0, 0};
    /// Laid out over the whole screen, past the safe area, as a backdrop or a fade is; its
    /// anchors and offsets are then taken against the screen, and its children are laid out
    /// within the safe part of it.
    bool bleed = false;

    /// Fills the parent, less `margin` reference pixels on each side.
    void stretch(float margin = 0.0f);
    /// A fixed `size` (reference pixels) whose `pivot` share sits at the parent's `anchor` share.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
    /// A fixed `size` at the parent's `anchor` (a corner, an edge's middle or the centre), moved
    /// `inset` reference pixels inwards from there: "bottom-right, 24 px in" is
    /// pin({1, 1}, size, {24, 24}). Along a centred axis the inset moves right or down.
    void pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 inset = {0, 0});
};

/// Lays its shown children side by side, left to right, each `item_width` reference pixels wide
/// (equal shares of the row when 0) and as high as the row, `spacing` apart; the children's own
/// UiRect is not read. `align` places the run within the row: 0 left, 0.5 centred, 1 right.
class UiRow : public Component {
public:
    float item_width = 0.0f;
    float spacing = 16.0f;
    float align = 0.5f;
};

/// The same as UiRow, top to bottom: `item_height` high (equal shares when 0), as wide as the
/// column; `align` 0 top, 0.5 middle, 1 bottom.
class UiColumn : public Component {
public:
    float item_height = 0.0f;
    float spacing = 16.0f;
    float align = 0.5f;
};

/// Messages shown together, stacked as a phone stacks its notices: the shown children top to
/// bottom, each `item_height` reference pixels high and `spacing` apart, the one shown last on
/// top (children shown in the same frame keep their order among themselves). Only as many as fit
/// the stack's height are laid out; the older ones wait, neither drawn nor touched, until newer
/// ones go. The children's own UiRect is not read.
class UiStack : public Component {
public:
    float item_height = 52.0f;
    float spacing = 6.0f;

    /// Notes which children were shown since the last frame, once the frame's work has shown them.
    void late_update() override;
    /// `shown`, the shown children in hierarchy order, newest first: a child not yet noted is
    /// newer than every noted one.
    std::vector<GameObject*> newest_first(const std::vector<GameObject*>& shown) const;

private:
    struct Shown {
        Ref<GameObject> child;
        std::uint64_t since;
    };
    std::vector<Shown> shown_;
    std::uint64_t frames_ = 0;
};

/// Lays its shown children in cells of `cell` reference pixels, row by row, at most `columns` to
/// a row (fewer when the grid is too narrow for them), centred across. The rows that do not fit
/// the grid's height scroll: `scroll` (0 the first rows, 1 the last), or the value of
/// `scroll_bar` when it has one, chooses which whole rows show, and children in rows out of view
/// are not laid out, so they are neither drawn nor touched. A finger dragging up or down on a
/// grid with a scroll bar moves the bar (pointer_input.hpp).
class UiGrid : public Component {
public:
    int columns = 5;
    glm::vec2 cell{200, 100};
    glm::vec2 spacing{24, 24};
    float scroll = 0.0f;
    Ref<ScrollBar> scroll_bar;

    float scroll_value() const { return scroll_bar ? scroll_bar->value() : scroll; }
};

/// A fold-out, such as a menu that opens from its button: while it is closed its object and
/// their children are not laid out, so they are neither drawn nor touched, though they stay
/// shown in the scene. What opens it is the deriving component's to say.
class UiFold : public Component {
public:
    virtual bool open() const = 0;
};

/// The screen rect of every object active in the scene, in hierarchy order (later is on top).
class Layout {
public:
    struct Entry {
        Ref<GameObject> object;
        PixelRect rect;
    };

    int width = 0, height = 0;
    /// Screen pixels per reference pixel: the short side / reference_short_side.
    float scale = 1.0f;
    SafeArea safe_area;
    /// The screen less the safe area's insets: where the roots are laid out.
    PixelRect safe_rect;

    /// Where a scrolled grid stands and how far it can move: the rows in view, the first of
    /// them, the rows out of view, and the distance in pixels from one row to the next.
    struct Scroll {
        int shown_rows = 0;
        int first_row = 0;
        int hidden_rows = 0;
        float row_pitch = 0.0f;
    };

    const std::vector<Entry>& entries() const { return entries_; }
    /// Where an overlay box given in reference pixels from the top-left corner stands on this
    /// screen: scaled like every other size, from the safe area's corner.
    PixelRect overlay_rect(const PixelRect& box) const {
        return {safe_rect.x + box.x * scale, safe_rect.y + box.y * scale, box.width * scale, box.height * scale};
    }
    /// The rect of `object`, or null when it was not laid out (hidden, scrolled out of view, or
    /// created after this layout).
    const PixelRect* rect_of(const GameObject& object) const;
    /// How far the grid on `object` scrolls, or null when it is no grid laid out with rows out
    /// of view.
    const Scroll* scroll_of(const GameObject& object) const;

private:
    friend Layout compute_layout(Core& engine, int width, int height, const SafeArea& safe_area);
    friend struct LayoutPass;
    std::vector<Entry> entries_;
    std::unordered_map<const GameObject*, std::size_t> index_;
    std::unordered_map<const GameObject*, Scroll> scrolls_;
};

/// Lays out every active object of the scene for a `width` × `height` pixel screen with
/// `safe_area` insets. An object without a UiRect takes its parent's rect; a root takes the
/// safe part of the screen.
Layout compute_layout(Core& engine, int width, int height, const SafeArea& safe_area = {});

/// "1280x720" as a screen size of 64 to 8192 pixels a side, else nothing.
std::optional<glm::ivec2> parse_screen_size(std::string_view text);
/// "L,T,R,B" as a safe area's insets in pixels (each 0 to 4096), else nothing.
std::optional<SafeArea> parse_safe_area(std::string_view text);

/// Whether `point` lies within `rect` (edges included on the top-left, excluded on the bottom-right).
inline bool contains(const PixelRect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width &&
           point.y < rect.y + rect.height;
}

}  // namespace engine
