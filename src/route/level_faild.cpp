/*
 * Activates the panel on entering a volume tagged "water"; other tags do nothing.
 */
#include "src/route/level_faild.hpp"

#include "engine/physics/collider.hpp"

namespace busline {

void level_Faild::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("water")) Level_Faild_Panel->set_active(true);
}

}  // namespace busline
