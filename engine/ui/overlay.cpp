/*
 * Appends each box to the pass's list with a reference to drawer_.
 */
#include "engine/ui/overlay.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

void Overlay::box(const PixelRect& rect, std::string text) {
    boxes_.push_back({rect, std::move(text), Ref<GameObject>(drawer_)});
}

}  // namespace engine
