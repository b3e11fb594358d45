/*
 * Keeps one Touch record per finger between press and release, and turns its movement into button
 * holds, slider values, drags and scrolling. A press is tested against the stored layout, from the
 * top entry down, and records the control and the scrolling grid it found. Moves and the lift work
 * from that record, with `follow` and `drag` updating it on the way. Buttons count the fingers on
 * them in `holds_`, so each increment here must be matched by one decrement, in `drag`, `follow`
 * or `let_go`.
 */
#include "engine/ui/pointer_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"

namespace engine {

namespace {

// A button that is not interactable still takes touches when it has `refused` set; a slider that
// is not interactable lets them through.
bool takes_touches(const GameObject& object) {
    if (const Button* b = object.get_component<Button>(); b && (b->interactable || b->refused) && b->is_active_and_enabled())
        return true;
    if (const Slider* s = object.get_component<Slider>(); s && s->interactable && s->is_active_and_enabled())
        return true;
    const Draggable* d = object.get_component<Draggable>();
    return d && d->is_active_and_enabled();
}

/// A modal panel, or one drawn on a background of its own, hides what lies beneath it (a loading
/// cover, a dialog), so it keeps the touches over its rect from reaching that.
bool covers(const GameObject& object) {
    const Panel* panel = object.get_component<Panel>();
    return panel && (panel->background || panel->modal) && panel->is_active_and_enabled();
}

glm::vec2 centre_of(const PixelRect& rect) { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }

}  // namespace

PointerInput::~PointerInput() {
    for (auto& [finger, touch] : touches_) let_go(touch);
}

GameObject* PointerInput::top_at(glm::vec2 px) const {
    const auto& entries = layout_.entries();
    // Entries lie bottom first, so the walk runs backwards. Plain texts and images neither take
    // touches nor cover, so the search passes through them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        GameObject* object = it->object.get();
        if (object && object->active_in_scene() && contains(it->rect, px) &&
            (takes_touches(*object) || covers(*object)))
            return object;
    }
    return nullptr;
}

GameObject* PointerInput::hit(glm::vec2 px) const {
    GameObject* top = top_at(px);
    return top && takes_touches(*top) ? top : nullptr;
}

bool PointerInput::reachable(const GameObject& object) const {
    const PixelRect* rect = layout_.rect_of(object);
    return rect && hit(centre_of(*rect)) == &object;
}

GameObject* PointerInput::scroll_grid_at(glm::vec2 px, GameObject* target) const {
    // `press` dereferences the bar and the scroll record without checking again, so both must be
    // tested here.
    auto scrolls = [&](const GameObject& object) {
        const UiGrid* grid = object.get_component<UiGrid>();
        return grid && grid->enabled() && grid->scroll_bar && layout_.scroll_of(object);
    };
    if (target) {
        // A slider or a wheel keeps its own drag.
        if (!target->get_component<Button>()) return nullptr;
        for (GameObject* object = target->parent(); object; object = object->parent())
            if (scrolls(*object)) return object;
        return nullptr;
    }
    const auto& entries = layout_.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        GameObject* object = it->object.get();
        if (!object || !object->active_in_scene() || !contains(it->rect, px)) continue;
        // Tested before the cover check, so a grid that has a panel background of its own can
        // still be scrolled.
        if (scrolls(*object)) return object;
        if (takes_touches(*object) || covers(*object)) return nullptr;
    }
    return nullptr;
}

void PointerInput::press(int finger, glm::vec2 px) {
    // A second press without a release means the lift was lost: it clicks nothing.
    if (auto old = touches_.find(finger); old != touches_.end()) {
        let_go(old->second);
        touches_.erase(old);
    }
    GameObject* target = hit(px);
    GameObject* grid = scroll_grid_at(px, target);
    // No record is made here, so later moves of this finger do nothing and its release returns
    // false.
    if (!target && !grid) return;
    Touch touch;
    touch.start = px;
    if (target) {
        touch.target = Ref<GameObject>(target);
        touch.rect = *layout_.rect_of(*target);
        // A locked button with something to say is pressed like any other, and says it on release.
        if (Button* b = target->get_component<Button>(); b && (b->interactable || b->refused)) {
            touch.button = Ref<Button>(b);
            touch.follows = b->follows_finger;
            ++b->holds_;
        }
        touch.slider = Ref<Slider>(target->get_component<Slider>());
        touch.draggable = Ref<Draggable>(target->get_component<Draggable>());
    }
    if (grid) {
        touch.scroll_bar = grid->get_component<UiGrid>()->scroll_bar;
        touch.scroll_from = touch.scroll_bar->value();
        touch.scroll = *layout_.scroll_of(*grid);
    }
    // Run at once so that a slider jumps to the finger on the press itself. The distance moved is
    // still zero, so nothing scrolls yet.
    drag(touch, px);
    touches_.emplace(finger, std::move(touch));
}

void PointerInput::move(int finger, glm::vec2 px) {
    if (auto it = touches_.find(finger); it != touches_.end()) {
        if (it->second.follows) follow(it->second, px);
        drag(it->second, px);
    }
}

bool PointerInput::release(int finger, glm::vec2 px) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return false;
    // The record leaves the map before the click, so a listener that presses with the same finger
    // starts a fresh touch.
    Touch touch = std::move(it->second);
    touches_.erase(it);
    if (touch.follows) follow(touch, px);
    drag(touch, px);
    let_go(touch);
    // Listeners run last: they may hide panels, load scenes or press again.
    Button* button = touch.button.get();
    return button && touch.target && hit(px) == touch.target.get() && button->click();
}

// The tap goes to whatever lies on top at that centre, so true can also mean that a button lying
// over `object` was clicked.
bool PointerInput::tap(const GameObject& object, int finger) {
    const PixelRect* rect = layout_.rect_of(object);
    if (!rect) return false;
    const glm::vec2 centre = centre_of(*rect);
    press(finger, centre);
    return release(finger, centre);
}

void PointerInput::drag(Touch& touch, glm::vec2 px) {
    if (ScrollBar* bar = touch.scroll_bar.get()) {
        // Up the screen brings the later rows into view.
        const float moved = touch.start.y - px.y;
        // The slop grows with the screen: at scale 2 it is 24 pixels, up or down. Moving back
        // afterwards does not bring the click back, as the button has been dropped from the
        // record.
        if (!touch.scrolling && std::abs(moved) >= drag_slop * layout_.scale) {
            touch.scrolling = true;
            if (Button* b = touch.button.get()) --b->holds_;
            touch.button = {};
        }
        const float span = touch.scroll.row_pitch * static_cast<float>(touch.scroll.hidden_rows);
        // Counted from the value at the press, not step by step. With rows 100 pixels apart and 4
        // hidden, the span is 400, so 200 pixels up adds 0.5.
        if (touch.scrolling && span > 0.0f) bar->set_value(touch.scroll_from + moved / span);
    }
    if (Slider* s = touch.slider.get(); s && touch.rect.width > 0) {
        const float share = std::clamp((px.x - touch.rect.x) / touch.rect.width, 0.0f, 1.0f);
        // For a rect 200 wide starting at x 100 and values 10 to 20, a finger at x 150 gives a
        // share of 0.25 and the value 12.5.
        s->set_value(s->min_value + share * (s->max_value - s->min_value));
    }
    // Measured from where the press began, not from the rect's centre: half the rect's width
    // reaches the full 1 or -1.
    if (Draggable* d = touch.draggable.get(); d && touch.rect.width > 0)
        d->value = std::clamp((px.x - touch.start.x) / (touch.rect.width / 2), -1.0f, 1.0f);
}

void PointerInput::follow(Touch& touch, glm::vec2 px) {
    GameObject* under = hit(px);
    Button* now = under ? under->get_component<Button>() : nullptr;
    if (now && !now->follows_finger) now = nullptr;
    if (now == touch.button.get()) return;
    if (Button* b = touch.button.get()) --b->holds_;
    touch.button = {};
    touch.target = {};
    if (!now) return;
    // The new pedal becomes the target too, so lifting the finger on it clicks it although the
    // press began elsewhere.
    touch.button = Ref<Button>(now);
    touch.target = Ref<GameObject>(under);
    touch.rect = *layout_.rect_of(*under);
    ++now->holds_;
}

// Run once per touch, since the references stay set and a second call would lower `holds_` again.
// A draggable springs back to 0, while sliders and scroll bars keep their values.
void PointerInput::let_go(Touch& touch) {
    if (Button* b = touch.button.get()) --b->holds_;
    if (Draggable* d = touch.draggable.get()) d->value = 0.0f;
}

}  // namespace engine
