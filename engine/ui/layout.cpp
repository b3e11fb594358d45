/*
 * Turns the tree of active objects into screen rectangles. compute_layout works out the scale and
 * the safe part of the screen, then LayoutPass walks down from each root, adding an object's entry
 * before those of its children, so entries run in hierarchy order except under a UiStack, which
 * goes newest first. A container hands its children finished cells; elsewhere a child works out
 * its own place from its UiRect and the rect handed down. UiStack keeps state between frames:
 * late_update records when children appeared, and the walk sorts by that record. The two parsers
 * read screen settings from text and take no part in the walk.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/core.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

void UiRect::stretch(float margin) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    offset_min = {margin, margin};
    offset_max = {-margin, -margin};
}

// Both anchors are the same point, so the parent's size moves the rect but never resizes it. A
// size of 200 x 100 with pivot 0.5 gives offsets from -100, -50 to 100, 50.
void UiRect::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 pivot) {
    anchor_min = anchor_max = anchor;
    offset_min = -size * pivot;
    offset_max = size * (glm::vec2(1.0f) - pivot);
}

// Using the anchor as the pivot makes the rect touch the parent's matching corner from inside; the
// inset then shifts both offsets alike, which keeps the size. With anchor {1, 1}, size {100, 50}
// and inset {24, 24}, the offsets become {-124, -74} and {-24, -24}.
void UiRect::pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 inset) {
    place(anchor, size, anchor);
    const glm::vec2 inwards{anchor.x > 0.5f ? -1.0f : 1.0f, anchor.y > 0.5f ? -1.0f : 1.0f};
    offset_min += inset * inwards;
    offset_max += inset * inwards;
}

// The map's key is a bare address, which a later object could reuse, so the entry's Ref must also
// still give this very object.
const PixelRect* Layout::rect_of(const GameObject& object) const {
    auto it = index_.find(&object);
    if (it == index_.end() || entries_[it->second].object.get() != &object) return nullptr;
    return &entries_[it->second].rect;
}

// Scroll records hold no Ref of their own, so rect_of vouches that the address still means the
// same object.
const Layout::Scroll* Layout::scroll_of(const GameObject& object) const {
    auto it = scrolls_.find(&object);
    return it == scrolls_.end() || !rect_of(object) ? nullptr : &it->second;
}

namespace {

// Anchors grow with the parent, offsets only with the screen's scale. In a parent 1000 wide at x
// 0, anchors of 0.5 with offsets -100 and 100 at scale 1.5 span 350 to 650.
PixelRect place_in(const PixelRect& parent, const UiRect& r, float scale) {
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 size{parent.width, parent.height};
    const glm::vec2 min = origin + r.anchor_min * size + r.offset_min * scale;
    const glm::vec2 max = origin + r.anchor_max * size + r.offset_max * scale;
    // Offsets that cross over give an empty rect rather than a negative size.
    return {min.x, min.y, std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y)};
}

// Asks only about the object itself: the walk stops at a hidden parent, so its descendants are
// never reached.
bool laid_out(const GameObject& object) { return object.active_self() && !object.being_destroyed(); }

/// The shown children of `object`, in order: the ones a container places.
std::vector<GameObject*> shown_children(GameObject& object) {
    std::vector<GameObject*> children;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (laid_out(object.child(i))) children.push_back(&object.child(i));
    return children;
}

/// Cells of a run of `count` items along one axis of `length` pixels from `start`: each `item`
/// long (equal shares when 0), `gap` apart, the run placed by `align`.
std::vector<std::pair<float, float>> run(int count, float start, float length, float item, float gap, float align) {
    // Three items over 320 pixels with a gap of 10 get 100 each when `item` is 0. With `item` 60
    // the run uses 200, and `align` 0.5 starts it 60 in. A run longer than `length` is not shrunk:
    // centred, it sticks out at both ends.
    std::vector<std::pair<float, float>> cells;
    if (count <= 0) return cells;
    const float gaps = gap * static_cast<float>(count - 1);
    if (item <= 0.0f) item = std::max(0.0f, (length - gaps) / static_cast<float>(count));
    const float used = item * static_cast<float>(count) + gaps;
    float at = start + (length - used) * std::clamp(align, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i, at += item + gap) cells.emplace_back(at, item);
    return cells;
}

}  // namespace

void UiStack::late_update() {
    ++frames_;
    const auto children = shown_children(game_object());
    // Forgetting hidden children first means that one shown again gets a new stamp and returns to
    // the top.
    std::erase_if(shown_, [&](const Shown& s) {
        return !s.child || std::find(children.begin(), children.end(), s.child.get()) == children.end();
    });
    for (GameObject* child : children)
        if (std::none_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.child.get() == child; }))
            shown_.push_back({Ref<GameObject>(child), frames_});
}

std::vector<GameObject*> UiStack::newest_first(const std::vector<GameObject*>& shown) const {
    auto since = [&](const GameObject* child) {
        for (const Shown& s : shown_)
            if (s.child.get() == child) return s.since;
        return UINT64_MAX;
    };
    std::vector<GameObject*> order = shown;
    // The sort must be stable, since children noted in one frame share a stamp: A, B, C with
    // stamps 3, 5, 5 come out as B, C, A.
    std::stable_sort(order.begin(), order.end(),
                     [&](const GameObject* a, const GameObject* b) { return since(a) > since(b); });
    return order;
}

struct LayoutPass {
    Layout& layout;
    PixelRect screen;

    void object(GameObject& o, const PixelRect& parent) {
        if (!laid_out(o)) return;
        const UiRect* r = o.get_component<UiRect>();
        if (r && r->bleed) {
            // A backdrop covers the whole screen; what stands on it keeps to the safe area.
            const PixelRect rect = place_in(screen, *r, layout.scale);
            return at(o, rect, intersection(rect, layout.safe_rect));
        }
        const PixelRect rect = r ? place_in(parent, *r, layout.scale) : parent;
        at(o, rect, rect);
    }

    static PixelRect intersection(const PixelRect& a, const PixelRect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    /// Lays `o` out at `own`, then its children within `rect`: by its container when it has one.
    void at(GameObject& o, const PixelRect& own, const PixelRect& rect) {
        // This returns before the entry is added, so rect_of gives null for a closed fold. A
        // disabled fold hides nothing.
        if (const UiFold* fold = o.get_component<UiFold>(); fold && fold->enabled() && !fold->open()) return;
        layout.entries_.push_back({Ref<GameObject>(o), own});
        const float s = layout.scale;
        // An object with several containers follows the first found in this order: row, column,
        // stack, grid.
        if (const UiRow* row = o.get_component<UiRow>()) {
            const auto children = shown_children(o);
            const auto cells = run(static_cast<int>(children.size()), rect.x, rect.width, row->item_width * s,
                                   row->spacing * s, row->align);
            for (std::size_t i = 0; i < children.size(); ++i)
                place_at(*children[i], {cells[i].first, rect.y, cells[i].second, rect.height});
        } else if (const UiColumn* column = o.get_component<UiColumn>()) {
            const auto children = shown_children(o);
            const auto cells = run(static_cast<int>(children.size()), rect.y, rect.height, column->item_height * s,
                                   column->spacing * s, column->align);
            for (std::size_t i = 0; i < children.size(); ++i)
                place_at(*children[i], {rect.x, cells[i].first, rect.width, cells[i].second});
        } else if (const UiStack* stack = o.get_component<UiStack>()) {
            this->stack(o, *stack, rect);
        } else if (const UiGrid* grid = o.get_component<UiGrid>()) {
            this->grid(o, *grid, rect);
        } else {
            for (std::size_t i = 0; i < o.child_count(); ++i) object(o.child(i), rect);
        }
    }

    // Goes straight to at(), skipping object(), so a contained child's UiRect, its bleed included,
    // has no effect.
    void place_at(GameObject& o, const PixelRect& cell) { at(o, cell, cell); }

    void stack(GameObject& o, const UiStack& st, const PixelRect& rect) {
        const auto children = st.newest_first(shown_children(o));
        // n rows need only n - 1 gaps, hence the extra gap added to the height below: 226 pixels
        // with rows of 52 and gaps of 6 give 232 / 58 = 4 rows.
        const float item = st.item_height * layout.scale, gap = st.spacing * layout.scale;
        if (item <= 0.0f) return;
        // A hair of slack, so that rows summing exactly to the height all count.
        const auto fit = static_cast<std::size_t>(std::max(0.0f, std::floor((rect.height + gap) / (item + gap) + 1e-3f)));
        for (std::size_t i = 0; i < std::min(fit, children.size()); ++i)
            place_at(*children[i], {rect.x, rect.y + static_cast<float>(i) * (item + gap), rect.width, item});
    }

    void grid(GameObject& o, const UiGrid& g, const PixelRect& rect) {
        const auto children = shown_children(o);
        const glm::vec2 cell = g.cell * layout.scale, gap = g.spacing * layout.scale;
        // At least one column and one row are kept even when a cell is larger than the grid; the
        // divisions by `columns` below rely on that.
        const int fit_across = std::max(1, static_cast<int>(std::floor((rect.width + gap.x) / (cell.x + gap.x))));
        const int fit_down = std::max(1, static_cast<int>(std::floor((rect.height + gap.y) / (cell.y + gap.y))));
        const int columns = std::max(1, std::min(g.columns, fit_across));
        const int count = static_cast<int>(children.size());
        // Rounds up, so a part-filled last row counts: 11 children in 5 columns make 3 rows.
        const int rows = (count + columns - 1) / columns;
        const int shown_rows = std::min(rows, fit_down);
        // Scrolling moves by whole rows: with 6 rows and 4 in view, a scroll of 0.5 starts at row
        // 1. When all rows fit, the factor is 0 and the scroll value has no effect.
        const int first_row = static_cast<int>(
            std::lround(std::clamp(g.scroll_value(), 0.0f, 1.0f) * static_cast<float>(rows - shown_rows)));
        if (rows > shown_rows) layout.scrolls_[&o] = {shown_rows, first_row, rows - shown_rows, cell.y + gap.y};
        // Sized by `columns` rather than by the children, so a short last row lines up with the
        // left of the block.
        const auto across = run(columns, rect.x, rect.width, cell.x, gap.x, 0.5f);
        const auto down = run(shown_rows, rect.y, rect.height, cell.y, gap.y, 0.5f);
        for (int i = 0; i < count; ++i) {
            const int row = i / columns - first_row;
            if (row < 0 || row >= shown_rows) continue;
            const auto [x, w] = across[static_cast<std::size_t>(i % columns)];
            const auto [y, h] = down[static_cast<std::size_t>(row)];
            place_at(*children[static_cast<std::size_t>(i)], {x, y, w, h});
        }
    }
};

namespace {

/// The numbers of `text` split at `separator`, each a whole number within 0..`high`.
std::optional<std::vector<int>> numbers(std::string_view text, char separator, int high) {
    std::vector<int> out;
    // `<=` lets a trailing separator produce one last empty part, which is refused: "1280x" fails,
    // as does an empty text.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        int value = 0;
        const auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The end pointer check refuses trailing characters as in "720p"; from_chars itself
        // reports numbers too large for an int and accepts no leading space or plus sign.
        if (part.empty() || error != std::errc() || ptr != part.data() + part.size() || value < 0 || value > high)
            return std::nullopt;
        out.push_back(value);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::optional<glm::ivec2> parse_screen_size(std::string_view text) {
    const auto n = numbers(text, 'x', 8192);
    // numbers() checks only the upper bound, so the lower one is applied here.
    if (!n || n->size() != 2 || (*n)[0] < 64 || (*n)[1] < 64) return std::nullopt;
    return glm::ivec2((*n)[0], (*n)[1]);
}

std::optional<SafeArea> parse_safe_area(std::string_view text) {
    const auto n = numbers(text, ',', 4096);
    if (!n || n->size() != 4) return std::nullopt;
    return SafeArea{float((*n)[0]), float((*n)[1]), float((*n)[2]), float((*n)[3])};
}

Layout compute_layout(Core& engine, int width, int height, const SafeArea& safe_area) {
    Layout layout;
    layout.width = width;
    layout.height = height;
    // The shorter side decides whichever way the screen is turned: 1920 x 1080 gives 1.5.
    layout.scale = static_cast<float>(std::min(width, height)) / reference_short_side;
    layout.safe_area = safe_area;
    const PixelRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    layout.safe_rect = {safe_area.left, safe_area.top,
                        std::max(0.0f, screen.width - safe_area.left - safe_area.right),
                        std::max(0.0f, screen.height - safe_area.top - safe_area.bottom)};
    LayoutPass pass{layout, screen};
    for (std::size_t i = 0; i < engine.root_count(); ++i) pass.object(engine.root(i), layout.safe_rect);
    // Stores positions rather than pointers, so the index still holds after the Layout is copied
    // or moved.
    for (std::size_t i = 0; i < layout.entries_.size(); ++i)
        layout.index_[layout.entries_[i].object.get()] = i;
    return layout;
}

}  // namespace engine
