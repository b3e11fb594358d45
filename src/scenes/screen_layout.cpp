#include "src/scenes/screen_layout.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::scenes {

namespace {

bool is_widget(const engine::GameObject& o) {
    return o.get_component<engine::Text>() || o.get_component<engine::Button>() ||
           o.get_component<engine::Image>() || o.get_component<engine::Slider>();
}

// Rows are at least 56 px high with 14 px between them, buttons 320 px wide: thumb-sized at
// 720 p. A text of its own reads across 760 px, about 50 characters a line, 34 px a line.
constexpr float row_height = 56.0f, row_gap = 14.0f, column_width = 320.0f, column_gap = 24.0f;
constexpr float text_width = 760.0f, text_line = 34.0f, characters_a_line = 50.0f;
constexpr float top_margin = 96.0f, bottom_margin = 40.0f;

/// A label's height: as many lines as its text needs.
float height_of(const engine::GameObject& widget) {
    const auto* text = widget.get_component<engine::Text>();
    if (!text || widget.get_component<engine::Button>()) return row_height;
    const float lines = std::ceil(static_cast<float>(text->text.size()) / characters_a_line);
    return std::max(row_height, lines * text_line);
}

void lay_out(engine::GameObject& parent) {
    // What sits on a button (its star, its lock) covers the button.
    const bool on_button = parent.get_component<engine::Button>() != nullptr;
    std::vector<engine::GameObject*> items;
    for (std::size_t i = 0; i < parent.child_count(); ++i) {
        auto& child = parent.child(i);
        if (child.get_component<engine::UiRect>()) continue;
        if (child.get_component<engine::Panel>() || (on_button && is_widget(child))) {
            place(child, 0, 0, 1, 1);
        } else if (is_widget(child)) {
            items.push_back(&child);
        }
    }
    // One centred column while everything fits down the screen; else columns of buttons.
    float total = 0.0f;
    for (auto* item : items) total += height_of(*item) + row_gap;
    const float room = 720.0f - top_margin - bottom_margin;
    if (total <= room) {
        float y = top_margin;
        for (auto* item : items) {
            const bool text = height_of(*item) > row_height || !item->get_component<engine::Button>();
            const float half = (text ? text_width : column_width) / 2;
            place(*item, 0.5f, 0.0f, 0.5f, 0.0f, -half, y, half, y + height_of(*item));
            y += height_of(*item) + row_gap;
        }
    } else {
        const int rows = std::max(1, static_cast<int>(room / (row_height + row_gap)));
        const int count = static_cast<int>(items.size());
        const int columns = (count + rows - 1) / rows;
        const float width = columns * column_width + (columns - 1) * column_gap;
        for (int i = 0; i < count; ++i) {
            const float x = -width / 2 + static_cast<float>(i / rows) * (column_width + column_gap);
            const float y = top_margin + static_cast<float>(i % rows) * (row_height + row_gap);
            place(*items[i], 0.5f, 0.0f, 0.5f, 0.0f, x, y, x + column_width, y + row_height);
        }
    }
    for (std::size_t i = 0; i < parent.child_count(); ++i) lay_out(parent.child(i));
}

}  // namespace

void place(engine::GameObject& widget, float left, float top, float right, float bottom, float x0, float y0,
           float x1, float y1) {
    auto* rect = widget.get_component<engine::UiRect>();
    if (!rect) rect = &widget.add_component<engine::UiRect>();
    rect->anchor_min = {left, top};
    rect->anchor_max = {right, bottom};
    rect->offset_min = {x0, y0};
    rect->offset_max = {x1, y1};
}

void lay_out_screen(engine::Engine& engine) {
    for (std::size_t i = 0; i < engine.root_count(); ++i) lay_out(engine.root(i));
}

}  // namespace busline::scenes
