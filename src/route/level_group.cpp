/*
 * Activates one child chosen by the current level and leaves its siblings as they are.
 */
#include "src/route/level_group.hpp"

#include "engine/core/game_object.hpp"
#include "src/frontend/level_selection_demo.hpp"

namespace busline {

void show_level_group(engine::GameObject& groups) {
    const int level = current_level();
    if (level < 1 || level > 20) return;
    // The range check keeps this from going negative before the unsigned cast.
    const auto index = static_cast<std::size_t>(level - 1);
    if (index < groups.child_count()) groups.child(index).set_active(true);
}

}  // namespace busline
