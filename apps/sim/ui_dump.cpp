/*
 * Turns a laid-out frame into JSON text by walking the layout's entries in order and adding one
 * record for each active object that shows or takes something. The kind found for an object
 * decides whether it is listed at all; its path and its interactable flag then fill the record.
 * Rects and the scale come straight from the layout passed in, so it must already describe the
 * frame being asked about. The overlay's boxes follow in records of the same shape, and the
 * screen-wide values are wrapped around the list last.
 */
#include "apps/sim/ui_dump.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_painter.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::sim {

namespace {

using nlohmann::json;

// Puts each ancestor's name in front, up to the root: a Label in Card under Menu gives
// "Menu/Card/Label". Siblings that share a name get the same path.
std::string path_of(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

// Null for a missing component and for a disabled one alike, so callers need a single test.
template <class T>
const T* enabled(const engine::GameObject& object) {
    const T* c = object.get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

// Goes through the base class, so a new kind of drawing counts without being named here.
bool draws(const engine::GameObject& object) {
    for (std::size_t i = 0; i < object.component_count(); ++i)
        if (auto* d = dynamic_cast<const engine::UiDrawing*>(&object.component(i)); d && d->enabled()) return true;
    return false;
}

/// The widget's kind, by what a player sees of it first; empty when nothing of it is drawn.
std::string kind_of(const engine::GameObject& o) {
    const auto* panel = enabled<engine::Panel>(o);
    const auto* image = enabled<engine::Image>(o);
    const auto* text = enabled<engine::Text>(o);
    // The first match wins: a button that also has an image and a text is listed once, as
    // "button".
    if (enabled<engine::Button>(o)) return "button";
    if (enabled<engine::Slider>(o)) return "slider";
    if (enabled<engine::Draggable>(o)) return "draggable";
    // A panel with neither flag falls through and may still be listed by its image, drawing or
    // text.
    if (panel && (panel->background || panel->modal)) return "panel";
    if (image && image->look != engine::Image::Look::none) return "image";
    if (draws(o)) return "drawing";
    if (text && !text->text.empty()) return "text";
    return {};
}

bool interactable(const engine::GameObject& o) {
    // The button's own flag settles it, even if a slider sits on the same object. A cover lying
    // over the widget does not change the answer.
    if (const auto* b = enabled<engine::Button>(o)) return b->interactable;
    if (const auto* s = enabled<engine::Slider>(o)) return s->interactable;
    return enabled<engine::Draggable>(o) != nullptr;
}

}  // namespace

std::string dump_ui(engine::Engine& engine, const engine::Layout& layout, const engine::Font& font) {
    json widgets = json::array();
    for (const engine::Layout::Entry& entry : layout.entries()) {
        const engine::GameObject* o = entry.object.get();
        if (!o || !o->active_in_scene()) continue;
        const std::string kind = kind_of(*o);
        if (kind.empty()) continue;
        const engine::PixelRect& r = entry.rect;
        const auto* panel = enabled<engine::Panel>(*o);
        const auto* rect = o->get_component<engine::UiRect>();
        // The JSON library makes an object of a braced list of string-led pairs and an array of
        // other lists, so the rect becomes four plain numbers.
        json w = {{"path", path_of(*o)},
                  {"kind", kind},
                  {"rect", {r.x, r.y, r.width, r.height}},
                  {"interactable", interactable(*o)},
                  {"modal", panel && (panel->modal || panel->background)},
                  {"bleed", rect && rect->bleed}};
        if (const auto* text = enabled<engine::Text>(*o); text && !text->text.empty()) {
            const float size = text->font_size * layout.scale;
            // A slider's label stands in the upper half of its rect.
            const float height = enabled<engine::Slider>(*o) ? r.height / 2 : r.height;
            // Three lines with a line height of 36 px give a text height of 108, and the width is
            // that of the widest line.
            const auto lines = font.wrap(text->text, size, r.width);
            float widest = 0.0f;
            for (const auto& line : lines) widest = std::max(widest, font.measure(line, size).x);
            w["text"] = text->text;
            w["font_px"] = size;
            // Without a font nothing is measured: no size, rather than a size that always fits.
            w["text_size"] = font.loaded() ? json{widest, font.line_height(size) * static_cast<float>(lines.size())}
                                           : json(nullptr);
            w["text_room"] = {r.width, height};
            // With no placement both keys below are left out, so a reader must check for them.
            if (const auto placed = engine::placed_text(*o, r, font, layout.scale)) {
                const engine::PixelRect& b = placed->box;
                const engine::Color& c = placed->color;
                w["text_box"] = {b.x, b.y, b.width, b.height};
                w["text_color"] = {c.r, c.g, c.b, c.a};
            }
        }
        widgets.push_back(std::move(w));
    }
    // The immediate-mode overlay's boxes come last, on top, as they are drawn.
    int box = 0;
    for (const engine::Overlay::Box& b : engine.overlay().boxes()) {
        const engine::PixelRect r = layout.overlay_rect(b.rect);
        const float size = engine::overlay_text_px(r, layout.scale);
        // One line, as the overlay draws it.
        const float wide = font.measure(b.text, size).x;
        // Numbering starts at "Overlay/1" and follows drawing order, so a box's path shifts when
        // one before it goes.
        widgets.push_back({{"path", "Overlay/" + std::to_string(++box)},
                           {"kind", "overlay"},
                           {"rect", {r.x, r.y, r.width, r.height}},
                           {"text", b.text},
                           {"font_px", size},
                           {"text_size", font.loaded() ? json{wide, font.line_height(size)} : json(nullptr)},
                           {"text_room", {r.width, r.height}},
                           {"interactable", false},
                           {"modal", false},
                           {"bleed", false}});
    }
    const engine::SafeArea& safe = layout.safe_area;
    const json out = {{"screen", {{"width", layout.width}, {"height", layout.height}}},
                      {"safe_area", {{"left", safe.left}, {"top", safe.top}, {"right", safe.right}, {"bottom", safe.bottom}}},
                      {"scale", layout.scale},
                      {"widgets", std::move(widgets)}};
    // Indents by one space. The library throws here if a name or text is not valid UTF-8.
    return out.dump(1);
}

}  // namespace busline::sim
