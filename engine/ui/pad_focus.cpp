/*
 * Moves a controller's focus between buttons and turns a press of A into a tap at the focused
 * button's centre. Each update first drops a focus that can no longer be reached, then applies the
 * d-pad, then the tap. Positions and reachability come from the pointer input's current layout, so
 * that layout has to be up to date before update and paint are called.
 */
#include "engine/ui/pad_focus.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

namespace {

glm::vec2 centre_of(const PixelRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

/// The buttons a finger could press now, in hierarchy order.
std::vector<GameObject*> pressable(const PointerInput& pointer) {
    std::vector<GameObject*> found;
    for (const auto& entry : pointer.layout().entries()) {
        GameObject* object = entry.object.get();
        // Reachable tests the button's centre, so a button covered there is left out even if its
        // edges show.
        if (object && object->get_component<Button>() && pointer.reachable(*object)) found.push_back(object);
    }
    return found;
}

/// The pressable control nearest `from` in `direction`, favouring those straight ahead.
GameObject* next_in(const PointerInput& pointer, const GameObject& from, glm::vec2 direction) {
    // The starting object must have a rect in the current layout; update ensures this by dropping
    // an unreachable focus first.
    const glm::vec2 start = centre_of(*pointer.layout().rect_of(from));
    GameObject* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    for (GameObject* candidate : pressable(pointer)) {
        if (candidate == &from) continue;
        const glm::vec2 offset = centre_of(*pointer.layout().rect_of(*candidate)) - start;
        const float ahead = glm::dot(offset, direction);
        // Controls level with the start or behind it are skipped, with half a pixel of tolerance
        // for rounding.
        if (ahead <= 0.5f) continue;
        const float aside = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Distance to the side counts double. Moving right, a button 100 ahead and level scores
        // 100, while one 60 ahead and 30 lower scores 120 and loses.
        const float score = ahead + 2.0f * aside;
        if (score < best_score) {
            best_score = score;
            best = candidate;
        }
    }
    return best;
}

}  // namespace

void PadFocus::update(const Input& input, PointerInput& pointer) {
    if (focused_ && !pointer.reachable(*focused_)) focused_ = {};
    struct Move {
        PadButton button;
        glm::vec2 direction;
    } moves[] = {{PadButton::dpad_up, {0, -1}}, {PadButton::dpad_down, {0, 1}},
                 {PadButton::dpad_left, {-1, 0}}, {PadButton::dpad_right, {1, 0}}};
    for (const Move& move : moves) {
        if (!input.pad_down(move.button)) continue;
        if (!focused_) {
            const std::vector<GameObject*> all = pressable(pointer);
            if (!all.empty()) focused_ = Ref<GameObject>(*all.front());
        } else if (GameObject* next = next_in(pointer, *focused_, move.direction)) {
            focused_ = Ref<GameObject>(*next);
        }
    }
    // Comes after the moves, so A pressed in the same frame as the d-pad taps the newly focused
    // button.
    if (focused_ && input.pad_down(PadButton::a)) pointer.tap(*focused_, finger);
}

void PadFocus::paint(const PointerInput& pointer, UiDrawList& list) const {
    const GameObject* object = focused_.get();
    const PixelRect* rect = object ? pointer.layout().rect_of(*object) : nullptr;
    if (!rect) return;
    const float margin = 4.0f * pointer.layout().scale;
    UiQuad ring;
    ring.min = {rect->x - margin, rect->y - margin};
    ring.max = {rect->x + rect->width + margin, rect->y + rect->height + margin};
    ring.color = {1.0f, 0.85f, 0.2f, 1.0f};
    ring.border = 3.0f * pointer.layout().scale;
    ring.radius = 10.0f * pointer.layout().scale;
    list.quads.push_back(ring);
}

}  // namespace engine
