/*
 * When the player's bus enters, it is frozen at once and four named calls run on a fixed
 * timetable: the fade view at 3 s, the passengers at 4 s, the release at 6 s and level completion
 * at 8 s. The delays, not the order of the lines, set this sequence.
 */
#include "src/route/end_stand.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/route/bus_freeze.hpp"
#include "src/route/level_group.hpp"

namespace busline {

EndStand::EndStand() {
    register_call("droppasanger", [this] { droppasanger(); });
    register_call("statrtplayer", [this] { statrtplayer(); });
    register_call("blackcam", [this] { blackcam(); });
    register_call("CompleteLevell", [this] { CompleteLevell(); });
}

void EndStand::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    set_player_bus_frozen(engine(), true);
    invoke("droppasanger", 4.0);
    invoke("statrtplayer", 6.0);
    invoke("blackcam", 3.0);
    invoke("CompleteLevell", 8.0);
    engine::log_line("enddddd");
}

void EndStand::droppasanger() { show_level_group(*pasngerdrop); }

// Unfreezing also works the bus doors, two seconds before the level completes.
void EndStand::statrtplayer() { set_player_bus_frozen(engine(), false); }

void EndStand::blackcam() { fadecamera->set_active(true); }

void EndStand::CompleteLevell() { GameManagerU::instance->showlevelComplete(); }

}  // namespace busline
