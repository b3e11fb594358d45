#include "engine/ui/ui_painter.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

namespace {

/// Size of overlay text in reference pixels; boxes too low for it get smaller text.
constexpr float overlay_text_size = 24.0f;

struct Painter {
    const Font& font;
    const UiPalette& palette;
    UiDrawList list;

    void quad(const PixelRect& r, Color color) {
        if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
        list.quads.push_back({{r.x, r.y}, {r.x + r.width, r.y + r.height}, color});
    }

    void bar(const PixelRect& r, float share, Color fill) {
        quad(r, palette.track);
        quad({r.x, r.y, r.width * std::clamp(share, 0.0f, 1.0f), r.height}, fill);
    }

    /// Lines wrapped to the rect; centred both ways, or from the top-left corner.
    void text(const PixelRect& r, const std::string& text, float size, Color color, bool centred) {
        if (text.empty() || !font.loaded()) return;
        const auto lines = font.wrap(text, size, r.width);
        const float line_height = font.line_height(size);
        float y = centred ? r.y + (r.height - line_height * lines.size()) / 2 : r.y;
        for (const auto& line : lines) {
            const float x = centred ? r.x + (r.width - font.measure(line, size).x) / 2 : r.x;
            font.append_line(line, {x, y}, size, color, list.quads);
            y += line_height;
        }
    }
};

template <class T>
const T* shown(const GameObject& object) {
    const T* c = object.get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

Color button_color(const Button& b, const UiPalette& palette) {
    if (!b.interactable) return palette.button_disabled;
    return b.held() ? palette.button_pressed : palette.button;
}

}  // namespace

UiDrawList paint_ui(Engine& engine, const Layout& layout, const Font& font, const UiPalette& palette) {
    Painter p{font, palette, {}};
    for (const Layout::Entry& entry : layout.entries()) {
        const GameObject* object = entry.object.get();
        if (!object || !object->active_in_scene()) continue;
        const PixelRect& r = entry.rect;
        if (auto* panel = shown<Panel>(*object); panel && panel->background) p.quad(r, palette.panel);
        if (const Image* image = shown<Image>(*object)) p.bar(r, image->fill_amount(), image->color);
        if (const Slider* s = shown<Slider>(*object)) {
            const float range = s->max_value - s->min_value;
            p.bar(r, range > 0 ? (s->value() - s->min_value) / range : 0.0f, palette.slider_fill);
        }
        const Button* button = shown<Button>(*object);
        if (button) p.quad(r, button_color(*button, palette));
        if (const Text* t = shown<Text>(*object)) {
            const bool caption = button || (object->parent() && shown<Button>(*object->parent()));
            p.text(r, t->text, t->font_size * layout.scale, t->color, caption);
        }
    }
    for (const Overlay::Box& box : engine.overlay().boxes()) {
        p.quad(box.rect, palette.overlay_box);
        const float size = std::min(overlay_text_size * layout.scale, box.rect.height);
        p.text(box.rect, box.text, size, palette.overlay_text, true);
    }
    return std::move(p.list);
}

}  // namespace engine
