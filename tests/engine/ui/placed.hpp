#pragma once
/// Places a widget at pixels of its parent, for the interface's tests: `size` from `at`, the
/// top-left corner, anchored there.

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/ui/layout.hpp"

namespace engine_test {

inline void place(engine::GameObject& object, glm::vec2 at, glm::vec2 size) {
    auto& r = object.add_component<engine::UiRect>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.offset_min = at;
    r.offset_max = at + size;
}

}  // namespace engine_test
