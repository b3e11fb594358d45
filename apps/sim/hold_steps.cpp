// Held input: a finger kept on a button until it is released, keys held down, and numbered
// fingers that land, slide and lift one by one, several on the screen at once. They go through
// the same pointer input and key state as a phone's fingers and the desktop's keys, and stay
// held across the steps that follow until their own release.

#include <string>

#include "apps/sim/steps.hpp"

namespace busline::sim {

namespace {

/// Fingers pressed on objects by name are numbered from here, clear of the `finger N` steps'.
constexpr int object_fingers = 1000;

// The caller must have set the pointer's layout first, as both the lookup and the press work on
// it.
void finger_down_at(Run& r, int finger, glm::vec2 px, const std::string& what) {
    // Looked up before the press, since the press itself may change what lies at this point.
    const engine::GameObject* hit = r.pointer->top_at(px);
    r.trace("> finger " + std::to_string(finger) + " down " + what + (hit ? " on " + hit->name() : std::string(" on nothing")));
    r.pointer->press(finger, px);
    // The position is kept because lifting the finger needs it, possibly many steps later.
    r.fingers[finger] = px;
}

void finger_up(Run& r, int finger) {
    const auto held = r.fingers.find(finger);
    if (held == r.fingers.end()) return r.fail("finger " + std::to_string(finger) + " is not on the screen");
    // The screen may have changed while the finger was held, so the layout is renewed before the
    // release.
    r.pointer->set_layout(r.screen_layout());
    r.trace("> finger " + std::to_string(finger) + " up");
    r.pointer->release(finger, held->second);
    // Erased last, because the release above still reads the position through this iterator.
    r.fingers.erase(held);
}

void press(Run& r, const Args& a) {
    auto* object = r.object(a[0]);
    if (!object) return;
    // One finger per name: a second press would overwrite the first finger's number, and release
    // could no longer find it.
    if (r.pressed.count(a[0])) return r.fail("'" + a[0] + "' is already pressed");
    r.pointer->set_layout(r.screen_layout());
    const engine::PixelRect* rect = r.pointer->layout().rect_of(*object);
    if (!rect) return r.fail("'" + a[0] + "' is not on the screen");
    // Being on the screen is not enough: the object must also be one that a touch gets through to.
    // The message names what lies over its middle, the spot where the finger would land.
    if (!r.pointer->reachable(*object)) {
        const glm::vec2 middle{rect->x + rect->width / 2, rect->y + rect->height / 2};
        const engine::GameObject* over = r.pointer->top_at(middle);
        return r.fail("'" + a[0] + "' cannot be pressed: " +
                      (over ? "'" + over->name() + "' lies over it" : std::string("it takes no touches")));
    }
    // Takes the lowest free number from 1000 up. With 1000 held, the next object gets 1001; once
    // 1000 is lifted, it is given out again.
    int finger = object_fingers;
    while (r.fingers.count(finger)) ++finger;
    finger_down_at(r, finger, {rect->x + rect->width / 2, rect->y + rect->height / 2}, a[0]);
    // Recorded by the name the scenario used, so release must use the same name.
    r.pressed[a[0]] = finger;
}

void release(Run& r, const Args& a) {
    const auto held = r.pressed.find(a[0]);
    if (held == r.pressed.end()) return r.fail("'" + a[0] + "' is not pressed");
    // Copied out before the erase, which invalidates the iterator.
    const int finger = held->second;
    r.pressed.erase(held);
    finger_up(r, finger);
}

// Any name not listed falls through to escape. A key added to the step patterns must be added here
// too, or it would act as escape.
engine::Key key_named(const std::string& name) {
    if (name == "up") return engine::Key::up;
    if (name == "down") return engine::Key::down;
    if (name == "left") return engine::Key::left;
    if (name == "right") return engine::Key::right;
    if (name == "space") return engine::Key::space;
    if (name == "c") return engine::Key::c;
    if (name == "h") return engine::Key::h;
    if (name == "t") return engine::Key::t;
    return engine::Key::escape;
}

void key_down(Run& r, const Args& a) {
    if (!r.running()) return;
    r.trace("> key down " + a[0]);
    // No list of held keys is kept here, so a repeated key down is passed on to the engine's input
    // and not refused.
    r.engine->input().press(key_named(a[0]));
}

void key_up(Run& r, const Args& a) {
    if (!r.running()) return;
    r.trace("> key up " + a[0]);
    r.engine->input().release(key_named(a[0]));
}

void finger_down(Run& r, const Args& a) {
    if (!r.running()) return;
    const int finger = whole(a[0]);
    // Numbers from 1000 up belong to fingers pressed by object name, so 999 is the highest
    // accepted.
    if (finger >= object_fingers) return r.fail("fingers are numbered below " + std::to_string(object_fingers));
    if (r.fingers.count(finger)) return r.fail("finger " + a[0] + " is already on the screen");
    r.pointer->set_layout(r.screen_layout());
    // The layout is set first, and when the point cannot be worked out nothing is pressed or
    // recorded, leaving the number free.
    if (const auto px = r.screen_point(a[1], a[2])) finger_down_at(r, finger, *px, "at " + a[1] + " " + a[2]);
}

void finger_move(Run& r, const Args& a) {
    if (!r.running()) return;
    const int finger = whole(a[0]);
    const auto held = r.fingers.find(finger);
    if (held == r.fingers.end()) return r.fail("finger " + a[0] + " is not on the screen");
    r.pointer->set_layout(r.screen_layout());
    const auto px = r.screen_point(a[1], a[2]);
    // Without a valid point the finger stays where it was, both for the pointer and in the record.
    if (!px) return;
    r.trace("> finger " + a[0] + " move " + a[1] + " " + a[2]);
    r.pointer->move(finger, *px);
    // Without this the finger would later be lifted where it landed and not where it slid to.
    held->second = *px;
}

void finger_lift(Run& r, const Args& a) {
    if (r.running()) finger_up(r, whole(a[0]));
}

}  // namespace

// Objects are released by name and numbered fingers by number, but both ways end in finger_up, so
// the layout, the trace and the clean-up are the same.
StepRows hold_steps() {
    return {
        {"press <object>", press},
        {"release <object>", release},
        {"key down escape|up|down|left|right|space|c|h|t", key_down},
        {"key up escape|up|down|left|right|space|c|h|t", key_up},
        {"finger <n> down <x> <y>", finger_down},
        {"finger <n> move <x> <y>", finger_move},
        {"finger <n> up", finger_lift},
    };
}

}  // namespace busline::sim
