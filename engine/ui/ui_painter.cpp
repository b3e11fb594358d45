/*
 * Builds one frame's list of quads, bottom first, from the layout's entries and the overlay's
 * boxes. `paint_ui` has each widget painted onto a shared UiCanvas, then fades and shifts just the
 * quads that widget added, found by their index in the list. Panels with an appear time wait on a
 * stack until the walk leaves their subtree; their quads are then copied into the panel, and
 * `paint_leaving` replays that copy once the panel is hidden. `placed_text` works out text
 * positions apart from the painting, so a change to wrapping, alignment or captions must be made
 * in both places.
 */
#include "engine/ui/ui_painter.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

namespace {

PixelRect moved(PixelRect r, float dy) {
    r.y += dy;
    return r;
}

// Looks at the component's own enabled flag and not at whether the object is active.
// `paint_leaving` relies on this, as the panels it draws are on objects already switched off.
template <class T>
const T* shown(const GameObject& object) {
    const T* c = object.get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

struct Face {
    Color body, caption;
};

Face face_of(const Button& b, const UiTheme& theme) {
    // Tested before the held state, so a button that is not interactable keeps its grey face even
    // while a finger holds it.
    if (!b.interactable) return {theme.disabled, theme.text_disabled};
    const bool down = b.held();
    if (b.look == Button::Look::accent) return {down ? theme.accent_pressed : theme.accent, theme.text_on_accent};
    return {down ? theme.raised_pressed : theme.raised, theme.text};
}

/// The button a text captions: the one on its object or on its parent.
const Button* caption_owner(const GameObject& object) {
    if (const Button* b = shown<Button>(object)) return b;
    return object.parent() ? shown<Button>(*object.parent()) : nullptr;
}

/// Captions take the face's colour unless they were given one of their own.
Color text_colour(const Text& t, const Button* owner, const UiTheme& theme) {
    // A clear button has no face drawn, so its caption keeps the text's own colour.
    if (owner && owner->look != Button::Look::clear && t.color == Color{}) return face_of(*owner, theme).caption;
    return t.color;
}

}  // namespace

void UiCanvas::box(const PixelRect& r, Color color, float radius, float angle) {
    // Empty or fully transparent boxes add no quad, so callers can't count on a call making the
    // list longer.
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    UiQuad q{{r.x, r.y}, {r.x + r.width, r.y + r.height}, color};
    q.radius = radius;
    q.angle = angle;
    list_.quads.push_back(q);
}

void UiCanvas::outline(const PixelRect& r, Color color, float radius, float width) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0 || width <= 0) return;
    UiQuad q{{r.x, r.y}, {r.x + r.width, r.y + r.height}, color};
    q.radius = radius;
    q.border = width;
    list_.quads.push_back(q);
}

// Quads are drawn in list order, so the shadow has to be added before the shape that casts it.
void UiCanvas::shadow(const PixelRect& r, float radius) {
    if (r.width <= 0 || r.height <= 0) return;
    const PixelRect fallen = moved(r, theme_.shadow_drop * scale_);
    UiQuad q{{fallen.x, fallen.y}, {fallen.x + fallen.width, fallen.y + fallen.height}, theme_.shadow};
    q.radius = radius;
    q.softness = theme_.shadow_blur * scale_;
    list_.quads.push_back(q);
}

// A square whose corner radius is half its side is a circle.
void UiCanvas::circle(glm::vec2 centre, float radius, Color color) {
    box({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, radius);
}

void UiCanvas::text(const PixelRect& r, const std::string& text, float size, Color color, Text::Align align,
                    bool middle) {
    if (text.empty() || !font_.loaded()) return;
    const auto lines = font_.wrap(text, size, r.width);
    const float line_height = font_.line_height(size);
    // Two lines of 20 pixels in a rect 100 high start 30 below its top. Lines too many for the
    // rect make this offset negative, and the text then spills over evenly above and below.
    float y = middle ? r.y + (r.height - line_height * static_cast<float>(lines.size())) / 2 : r.y;
    for (const auto& line : lines) {
        // Worked out for each line from its own width, so lines of different lengths are each
        // centred or set to the right by themselves.
        const float spare = r.width - font_.measure(line, size).x;
        const float x = align == Text::Align::left ? r.x : align == Text::Align::centre ? r.x + spare / 2 : r.x + spare;
        font_.append_line(line, {x, y}, size, color, list_.quads);
        y += line_height;
    }
}

void UiCanvas::bar(const PixelRect& r, float share, Color fill) {
    const float radius = std::min(r.height / 2, theme_.button_radius * scale_);
    box(r, theme_.track, radius);
    const float w = r.width * std::clamp(share, 0.0f, 1.0f);
    // A sliver narrower than the rounding would draw as a blob: it grows from a circle's width.
    if (w > 0) box({r.x, r.y, std::max(w, std::min(2 * radius, r.width)), r.height}, fill, radius);
}

void UiCanvas::card(const PixelRect& r) {
    shadow(r, theme_.panel_radius * scale_);
    box(r, theme_.panel, theme_.panel_radius * scale_);
}

// Alpha is multiplied and positions are added to, so a second call over the same quads compounds
// the effect. A positive `rise` moves them down, since y grows downwards.
void UiCanvas::arrive(std::size_t first, float alpha, float rise) {
    if (alpha >= 1.0f && rise == 0.0f) return;
    for (std::size_t i = first; i < list_.quads.size(); ++i) {
        UiQuad& q = list_.quads[i];
        q.color.a *= alpha;
        q.min.y += rise;
        q.max.y += rise;
    }
}

void UiCard::paint(UiCanvas& canvas, const PixelRect& rect) const { canvas.card(rect); }

namespace {

/// A slider: with a label, the label and the value stand over the track in the rect's upper half.
void paint_slider(UiCanvas& canvas, const Slider& slider, const Text* label, const PixelRect& r) {
    const float s = canvas.scale();
    const float range = slider.max_value - slider.min_value;
    // A slider whose limits are equal or reversed draws as empty, which also avoids dividing by
    // zero.
    const float share = range > 0 ? (slider.value() - slider.min_value) / range : 0.0f;
    PixelRect track = r;
    if (label) {
        const PixelRect top{r.x, r.y, r.width, r.height / 2};
        canvas.text(top, label->text, label->font_size * s, label->color, Text::Align::left, true);
        if (slider.show_value)
            canvas.text(top, std::to_string(static_cast<long>(std::lround(slider.value()))) + slider.unit,
                        label->font_size * s, canvas.theme().accent, Text::Align::right, true);
        // The track is centred at three quarters of the height. In a rect 80 high at scale 1 it is
        // 18 high and runs from 51 to 69, below the label's upper 40.
        const float h = std::min(r.height / 4, 18 * s);
        track = {r.x, r.y + r.height * 0.75f - h / 2, r.width, h};
    }
    canvas.bar(track, share, canvas.theme().accent);
    if (slider.interactable) {
        // This is a radius: a track 18 high at scale 1 gets a knob of radius 16.2, which stands
        // out above and below it.
        const float knob = std::max(track.height, 18 * s) * 0.9f;
        // Clamped so that a value outside the slider's limits still leaves the knob on the track.
        const glm::vec2 at{track.x + track.width * std::clamp(share, 0.0f, 1.0f), track.y + track.height / 2};
        canvas.circle({at.x, at.y + canvas.theme().shadow_drop * s * 0.5f}, knob, canvas.theme().shadow);
        canvas.circle(at, knob, canvas.theme().text);
    }
}

/// A slim bar along the right edge of a grid that scrolls, its thumb as long as the share of
/// the rows in view and standing where they stand.
void paint_scroll_indicator(UiCanvas& canvas, const Layout::Scroll& scroll, const PixelRect& r) {
    const float s = canvas.scale();
    const float width = 6 * s, inset = 8 * s;
    const PixelRect track{r.x + r.width - width - 2 * s, r.y + inset, width, r.height - 2 * inset};
    if (track.height <= 0) return;
    const int rows = scroll.shown_rows + scroll.hidden_rows;
    const float thumb = track.height * static_cast<float>(scroll.shown_rows) / static_cast<float>(rows);
    // With 3 rows shown, 2 hidden and a track of 200, the thumb is 120 long and has 80 to travel,
    // so first row 1 puts it 40 down. `hidden_rows` must be above zero here.
    const float at =
        (track.height - thumb) * static_cast<float>(scroll.first_row) / static_cast<float>(scroll.hidden_rows);
    canvas.box(track, canvas.theme().track, width / 2);
    canvas.box({track.x, track.y + at, width, thumb}, canvas.theme().text_disabled, width / 2);
}

/// Draws one widget at `r`: its panel's background, image, slider, button face, drawings, text,
/// and a grid's scroll indicator when it scrolls.
void paint_widget(UiCanvas& canvas, const GameObject& object, const PixelRect& r, const Layout& layout,
                  const UiTheme& theme) {
    const float s = canvas.scale();
    if (const Layout::Scroll* scroll = layout.scroll_of(object)) paint_scroll_indicator(canvas, *scroll, r);
    if (const Panel* panel = shown<Panel>(object); panel && panel->background) {
        switch (panel->look) {
            case Panel::Look::card:
                canvas.shadow(r, theme.panel_radius * s);
                canvas.box(r, theme.panel, theme.panel_radius * s);
                break;
            case Panel::Look::sheet: canvas.box(r, theme.background); break;
            case Panel::Look::backdrop: canvas.box(r, theme.backdrop); break;
        }
    }
    if (const Image* image = shown<Image>(object)) {
        // Half the shorter side is the most a corner can round, so small images end up as pills or
        // circles.
        const float radius = std::min({r.width, r.height}) / 2;
        switch (image->look) {
            case Image::Look::bar: canvas.bar(r, image->fill_amount(), image->color); break;
            case Image::Look::solid: canvas.box(r, image->color, std::min(radius, theme.button_radius * s)); break;
            case Image::Look::outline:
                canvas.outline(r, image->color, std::min(radius, theme.button_radius * s), 4 * s);
                break;
            case Image::Look::none: break;
        }
    }
    const Slider* slider = shown<Slider>(object);
    if (slider) paint_slider(canvas, *slider, shown<Text>(object), r);
    const Button* button = shown<Button>(object);
    // Shared by the face and the caption below, so that both go down together while the button is
    // held.
    float sink = 0.0f;
    if (button && button->look != Button::Look::clear) {
        const Face face = face_of(*button, theme);
        const float radius = std::min(theme.button_radius * s, std::min(r.width, r.height) / 2);
        sink = button->held() ? theme.press_depth * s : 0.0f;
        // A held button loses its shadow as it sinks, and one that is not interactable lies flat
        // without any.
        if (!button->held() && button->interactable) canvas.shadow(r, radius);
        canvas.box(moved(r, sink), face.body, radius);
    }
    // Goes through every component because an object may carry several drawings, of different
    // derived types. They are painted in component order, over the button's face and under the
    // text.
    for (std::size_t i = 0; i < object.component_count(); ++i)
        if (auto* d = dynamic_cast<const UiDrawing*>(&object.component(i)); d && d->enabled()) d->paint(canvas, r);
    // A slider's text has already been drawn as its label and must not appear twice.
    if (const Text* t = shown<Text>(object); t && !slider) {
        const Button* owner = caption_owner(object);
        const Color color = text_colour(*t, owner, theme);
        // A caption on a child object comes here without a button of its own, so `sink` is still
        // zero and is taken from the parent's button.
        if (owner && !button && owner->held()) sink = theme.press_depth * s;
        if (owner) canvas.text(moved(r, sink), t->text, t->font_size * s, color, Text::Align::centre, true);
        else canvas.text(r, t->text, t->font_size * s, color, t->align, t->middle);
    }
}

}  // namespace

std::optional<PlacedText> placed_text(const GameObject& object, const PixelRect& r, const Font& font, float scale,
                                      const UiTheme& theme) {
    const Text* t = shown<Text>(object);
    // A slider's label is left out because `paint_slider` places it by other rules, in the upper
    // half of the rect.
    if (!t || t->text.empty() || shown<Slider>(object) || !font.loaded()) return std::nullopt;
    const Button* owner = caption_owner(object);
    const float size = t->font_size * scale;
    const auto lines = font.wrap(t->text, size, r.width);
    float widest = 0.0f;
    for (const auto& line : lines) widest = std::max(widest, font.measure(line, size).x);
    const float height = font.line_height(size) * static_cast<float>(lines.size());
    const Text::Align align = owner ? Text::Align::centre : t->align;
    const float spare = r.width - widest;
    // The box is as wide as the widest line: 120 pixels centred in a rect 200 wide at x 10 start
    // at x 50. This is the place at rest, without a held button's sinking or a panel's arrival.
    const float x = align == Text::Align::left ? r.x : align == Text::Align::centre ? r.x + spare / 2 : r.x + spare;
    const float y = owner || t->middle ? r.y + (r.height - height) / 2 : r.y;
    return PlacedText{text_colour(*t, owner, theme), {x, y, widest, height}};
}

namespace {

bool bleeds(const GameObject& object) {
    const UiRect* rect = object.get_component<UiRect>();
    return rect && rect->bleed;
}

/// How a widget is drawn while the panels it stands on come in: their fades multiplied, their
/// rises added. A full-screen panel fades in place; what stands on it rises.
struct Arrival {
    float alpha = 1.0f, rise = 0.0f;
};

// Takes in the object's own panel and every panel above it. Under two panels that are both half
// in, a widget has alpha 0.25 and stands one whole `appear_rise` below its place.
Arrival arrival_of(const GameObject& object, double now, float scale) {
    Arrival a;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const Panel* panel = shown<Panel>(*o);
        if (!panel || panel->appear_seconds <= 0.0f) continue;
        const float come = panel->appeared(now);
        a.alpha *= come;
        // A bleeding panel is spared the shift only when it is itself the widget being drawn; for
        // widgets standing on it, its rise still counts.
        if (o != &object || !bleeds(*o)) a.rise += (1.0f - come) * Panel::appear_rise * scale;
    }
    return a;
}

// An object counts as within itself.
bool within(const GameObject& object, const GameObject& outer) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &outer) return true;
    return false;
}

/// A panel with an appear time being drawn: where its quads begin and its own end.
struct Drawn {
    // Valid only while its subtree is being painted, as the indices point into the canvas's
    // growing list. `own_end` parts the panel's own quads from those of the widgets standing on
    // it.
    const GameObject* object;
    const Panel* panel;
    std::size_t first, own_end;
};

/// Keeps what `drawn` drew this frame, for its fading out once it is hidden.
void keep(const UiCanvas& canvas, const Drawn& drawn) {
    auto kept = std::make_shared<UiDrawList>();
    // Copies up to the current end of the list, so it must run before anything outside the panel
    // is drawn. The quads already carry this frame's arrival fade and shift.
    kept->quads.assign(canvas.quads().begin() + static_cast<std::ptrdiff_t>(drawn.first), canvas.quads().end());
    drawn.panel->last_drawn = std::move(kept);
    // Stored as a count within the copy, not as a canvas index: a panel whose quads ran from 40 to
    // 45 stores 5.
    drawn.panel->last_drawn_own = drawn.own_end - drawn.first;
}

/// `object` if it is a panel hidden a moment ago: it fades out where it stood (what stood on it
/// sinking a little as it goes).
void paint_leaving(UiCanvas& canvas, const GameObject& object, double now) {
    // Only the object that was itself switched off is replayed. Its copy already holds what stood
    // on it, so children hidden along with it need no replay of their own.
    if (object.active_self() || object.being_destroyed()) return;
    const Panel* panel = shown<Panel>(object);
    if (!panel || !panel->last_drawn) return;
    const float left = panel->leaving(now);
    if (left <= 0.0f) {
        // The fade is over, so the copy is freed and later frames return at the check above.
        panel->last_drawn.reset();
        return;
    }
    const auto& quads = panel->last_drawn->quads;
    const auto own = quads.begin() + static_cast<std::ptrdiff_t>(std::min(panel->last_drawn_own, quads.size()));
    // Leaving moves half as far as arriving: with a quarter of the fade left, the sink is 0.375 of
    // `appear_rise`, scaled to the screen.
    const float sink = (1.0f - left) * Panel::appear_rise * 0.5f * canvas.scale();
    std::size_t first = canvas.size();
    canvas.add(quads.begin(), own);
    // The panel's own quads and the rest are shifted separately, so that a full-screen panel fades
    // in place while what stood on it sinks.
    canvas.arrive(first, left, bleeds(object) ? 0.0f : sink);
    first = canvas.size();
    canvas.add(own, quads.end());
    canvas.arrive(first, left, sink);
}

}  // namespace

float overlay_text_px(const PixelRect& r, float scale) {
    // Size of overlay text in reference pixels; boxes too low for it get smaller text.
    constexpr float overlay_text_size = 24.0f;
    // At scale 2 the usual size is 48 pixels, but a box 50 high allows 40.
    return std::min(overlay_text_size * scale, r.height * 0.8f);
}

UiDrawList paint_ui(Core& engine, const Layout& layout, const Font& font, const UiTheme& theme) {
    const float s = layout.scale;
    const double now = engine.clock().unscaled_time();
    UiCanvas canvas(font, theme, s);
    std::vector<Drawn> drawing;
    // Closes the waiting panels, innermost first, until one contains `next`; null closes them all.
    // The panels left on the stack are always nested in one another.
    auto finish_until = [&](const GameObject* next) {
        while (!drawing.empty() && !(next && within(*next, *drawing.back().object))) {
            keep(canvas, drawing.back());
            drawing.pop_back();
        }
    };
    // A panel hidden a moment ago is drawn beneath its parent's other children: the roots' first.
    for (std::size_t i = 0; i < engine.root_count(); ++i) paint_leaving(canvas, engine.root(i), now);
    for (const Layout::Entry& entry : layout.entries()) {
        const GameObject* object = entry.object.get();
        if (!object || !object->active_in_scene()) continue;
        // Has to come before this widget is painted, or its quads would end up in the kept picture
        // of a panel it does not stand on.
        finish_until(object);
        const Arrival arrival = arrival_of(*object, now, s);
        const std::size_t first = canvas.size();
        paint_widget(canvas, *object, entry.rect, layout, theme);
        // Covers this widget's quads alone. Those of its children go through their own call, which
        // already counts the panels above them.
        canvas.arrive(first, arrival.alpha, arrival.rise);
        if (const Panel* panel = shown<Panel>(*object); panel && panel->appear_seconds > 0.0f)
            drawing.push_back({object, panel, first, canvas.size()});
        // Drawn right after the parent's own quads, so they lie over the parent and under whatever
        // is painted next.
        for (std::size_t i = 0; i < object->child_count(); ++i) paint_leaving(canvas, object->child(i), now);
    }
    // Done before the overlay, whose boxes would otherwise be kept as part of the last open panel
    // and fade out with it.
    finish_until(nullptr);
    // The overlay's boxes as the theme's small pills, placed and sized like the rest.
    for (const Overlay::Box& box : engine.service<Overlay>().boxes()) {
        const PixelRect r = layout.overlay_rect(box.rect);
        canvas.box(r, theme.overlay_box, r.height / 2);
        canvas.text(r, box.text, overlay_text_px(r, s), theme.overlay_text);
    }
    return canvas.take();
}

}  // namespace engine
