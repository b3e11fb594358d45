/*
 * Flattens a computed layout into plain records that can be read without the scene. One pass over
 * the entries drops what is inactive, has no area or draws nothing, then names the rest by path
 * and role and measures their text; a second pass appends the overlay's boxes. The role tests
 * follow the painter's conditions, so a change in what is painted has to be carried over here.
 * Parent links are indices into the growing list, which works only while a parent's entry comes
 * before its children's.
 */
#include "engine/ui/screen_contents.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/ui_painter.hpp"

namespace engine {

namespace {

// A disabled component counts as absent, so an object whose button is switched off can still be
// listed by its image or its text.
template <class T>
const T* on(const GameObject& object) {
    const T* c = object.get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

bool has_drawing(const GameObject& object) {
    for (std::size_t i = 0; i < object.component_count(); ++i)
        if (auto* d = dynamic_cast<const UiDrawing*>(&object.component(i)); d && d->enabled()) return true;
    return false;
}

/// What the painter draws for `object`, by its first role; empty when it draws nothing.
std::string drawn_kind(const GameObject& object) {
    // The order of the tests decides the kind: a button with a text is a "button", not a "text". A
    // clear button counts only while it takes touches; otherwise the later tests go on, and its
    // caption may make it a "text".
    if (const Button* b = on<Button>(object); b && (b->look != Button::Look::clear || takes_touches(object)))
        return "button";
    if (on<Slider>(object)) return "slider";
    if (on<Draggable>(object)) return "draggable";
    if (const Panel* p = on<Panel>(object); p && (p->background || p->modal)) return "panel";
    // A gauge's track shows even when its fill is clear.
    if (const Image* i = on<Image>(object);
        i && (i->look == Image::Look::bar || (i->look != Image::Look::none && i->color.a > 0)))
        return "image";
    if (const Text* t = on<Text>(object); t && !t->text.empty() && t->color.a > 0) return "text";
    if (has_drawing(object)) return "drawing";
    return {};
}

// Shared edges count as inside, so a panel exactly as large as the safe area covers it.
bool contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

bool places_children(const GameObject& object) {
    return object.get_component<UiRow>() || object.get_component<UiColumn>() || object.get_component<UiGrid>();
}

std::string path_of(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void measure(ShownWidget& w, const Font& font) {
    // Wrapping comes first, since both extents depend on the lines: three lines of height 20 give
    // 60, and the widest of them gives the width.
    const auto lines = font.wrap(w.text, w.font_size, w.text_box.width);
    for (const auto& line : lines) w.text_extent.x = std::max(w.text_extent.x, font.measure(line, w.font_size).x);
    w.text_extent.y = font.line_height(w.font_size) * static_cast<float>(lines.size());
}

}  // namespace

ScreenContents screen_contents(Engine& engine, const Layout& layout, const Font& font, const UiTheme& theme) {
    ScreenContents screen;
    screen.width = layout.width;
    screen.height = layout.height;
    screen.scale = layout.scale;
    screen.safe_area = layout.safe_area;
    std::unordered_map<const GameObject*, int> index;
    for (const Layout::Entry& entry : layout.entries()) {
        const GameObject* object = entry.object.get();
        if (!object || !object->active_in_scene()) continue;
        const GameObject* parent = object->parent();
        // A container places its children by itself; what lies within a backdrop keeps to the
        // safe area, so only a rect's own mark bleeds.
        const UiRect* r = object->get_component<UiRect>();
        const bool bleed = r && r->bleed && !(parent && places_children(*parent));
        std::string kind = drawn_kind(*object);
        // What is dropped here never enters `index`, so its children link to the next shown
        // ancestor instead.
        if (kind.empty() || entry.rect.width <= 0 || entry.rect.height <= 0) continue;
        ShownWidget w;
        w.path = path_of(*object);
        w.kind = std::move(kind);
        w.rect = entry.rect;
        if (const Text* t = on<Text>(*object)) {
            w.text = t->text;
            w.font_size = t->font_size * layout.scale;
            w.text_box = entry.rect;
            // Only the height is halved, so the label wraps at the full width, as it does when the
            // slider is painted.
            if (on<Slider>(*object)) w.text_box.height /= 2;
            measure(w, font);
        }
        w.interactable = takes_touches(*object);
        const Panel* panel = on<Panel>(*object);
        w.modal = panel && (panel->modal || (panel->background && contains(entry.rect, layout.safe_rect)));
        w.bleed = bleed;
        for (const GameObject* p = parent; p; p = p->parent())
            if (auto it = index.find(p); it != index.end()) {
                w.parent = it->second;
                break;
            }
        // Taken before the push, the list's size is the index this widget is about to get.
        index[object] = static_cast<int>(screen.widgets.size());
        screen.widgets.push_back(std::move(w));
    }
    std::map<const GameObject*, int> boxes_by;
    for (const Overlay::Box& box : engine.overlay().boxes()) {
        const GameObject* drawer = box.drawer.get();
        ShownWidget w;
        // The count goes up before it is used, so a drawer's first box ends in "#1". Boxes without
        // a drawer share the null key and run on as "overlay#1", "overlay#2".
        w.path = (drawer ? path_of(*drawer) : std::string("overlay")) + "#" + std::to_string(++boxes_by[drawer]);
        w.kind = "overlay box";
        w.rect = box.rect;
        w.text = box.text;
        w.font_size = overlay_text_size(theme, layout.scale, box.rect);
        w.text_box = box.rect;
        measure(w, font);
        screen.widgets.push_back(std::move(w));
    }
    return screen;
}

}  // namespace engine
