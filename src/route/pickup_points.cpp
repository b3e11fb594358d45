/*
 * Runs a stop from the moment the player's bus enters. The bus is frozen, the passengers start
 * walking at 5 s, a fade view covers the change to the next point, and the bus is released at 13
 * s. Each stage is a named call on a delay counted from the entry, so changing one delay means
 * checking it against the others.
 */
#include "src/route/pickup_points.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/animation_player.hpp"
#include "src/route/bus_freeze.hpp"
#include "src/route/level_group.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/route/passengers.hpp"

namespace busline {

pickupPoints::pickupPoints() {
    register_call("EnablePassengers", [this] { EnablePassengers(); });
    register_call("showfadecam", [this] { showfadecam(); });
    register_call("offfadecam", [this] { offfadecam(); });
    register_call("disablepasenger", [this] { disablepasenger(); });
    register_call("startplayer", [this] { startplayer(); });
    register_call("CompleteLevell", [this] { CompleteLevell(); });
}

void pickupPoints::start() { show_level_group(*StandPasengers); }

void pickupPoints::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    const int level = current_level();
    // The order of scheduling is part of the stop: calls due together run in this order.
    invoke("showfadecam", level == 19 ? 7.0 : 8.0);
    // Three seconds after the fade view appears in both cases (7 and 10, or 8 and 11), so the
    // passengers vanish behind it.
    invoke("disablepasenger", level == 19 ? 10.0 : 11.0);
    invoke("startplayer", 13.0);
    set_player_bus_frozen(engine(), true);
    invoke("EnablePassengers", 5.0);
    if (level == 1) {
        // The first route ends at its station.
        invoke("showfadecam", 7.0);
        // Due together with startplayer but scheduled later, so the bus is released before the
        // level completes.
        invoke("CompleteLevell", 13.0);
    }
    // The tag tested is this point's own, not that of the bus.
    if (level == 19 && game_object().compare_tag("newtrigger")) GameManagerU::femaleTalkingBool = true;
}

// Passengers are found by tag through the engine, not through StandPasengers, and one lacking
// either component is simply passed over for that part.
void pickupPoints::EnablePassengers() {
    for (engine::GameObject* passenger : engine().find_all_with_tag("station1")) {
        if (auto* player = passenger->get_component<AnimationPlayer>()) player->set_enabled(true);
        if (auto* walker = passenger->get_component<Passengers>()) walker->set_enabled(true);
    }
}

void pickupPoints::showfadecam() {
    fadecamera->set_active(true);
    // Shown at 8 s, the view goes at 14 s, one second after the release; on level 19 it goes at 13
    // s.
    invoke("offfadecam", 6.0);
}

void pickupPoints::offfadecam() { fadecamera->set_active(false); }

// Empties the parking gauge, so the next stand starts from zero, and hands over to the next point.
void pickupPoints::disablepasenger() {
    PassengerTrigger::instance->ParkingImage->set_fill_amount(0.0f);
    StandPasengers->set_active(false);
    currentpoint->set_active(false);
    nextpoint->set_active(true);
}

void pickupPoints::startplayer() { set_player_bus_frozen(engine(), false); }

void pickupPoints::CompleteLevell() { GameManagerU::instance->showlevelComplete(); }

}  // namespace busline
