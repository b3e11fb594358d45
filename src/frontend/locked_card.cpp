/*
 * Shows a timed hint: say stores a deadline on the unscaled clock, and update hides the object
 * once that moment is reached.
 */
#include "src/frontend/locked_card.hpp"

#include <string>

#include "engine/core/engine.hpp"

namespace busline {

void LockedCardNotice::say(int level) {
    game_object().get_component<engine::Text>()->text = "Finish level " + std::to_string(level - 1) + " to open it";
    game_object().set_active(true);
    hide_at_ = engine().clock().unscaled_time() + notice_seconds;
}

void LockedCardNotice::update() {
    // A negative deadline means nothing is waiting to be hidden.
    if (hide_at_ < 0.0 || engine().clock().unscaled_time() < hide_at_) return;
    hide_at_ = -1.0;
    game_object().set_active(false);
}

}  // namespace busline
