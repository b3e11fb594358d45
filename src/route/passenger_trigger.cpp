/*
 * Turns the tags of trigger volumes the bus meets into game effects. Entering starts one-off
 * effects, some at once and some through calls invoked by name after a delay; staying fills the
 * fuel or parking gauge a little per call; leaving a refuel point clears the visit's two flags.
 * Those flags are static, one state for the whole class, and refuelling_step relies on them to
 * play its sound and announce a full tank once per visit. The timed notices run through show_for.
 */
#include "src/route/passenger_trigger.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/coins.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/haptics.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline {

// invoke and the one-argument start_sequence below reach these by string, so each name must match
// its caller's exactly; the two speed notices are passed as Sequence objects instead.
PassengerTrigger::PassengerTrigger() {
    register_call("ShowLevelFailed", [this] { ShowLevelFailed(); });
    register_call("OpenTollPlaza", [this] { OpenTollPlaza(); });
    register_call("OpenTollPlaza2", [this] { OpenTollPlaza2(); });
    register_sequence("ShowRefuelDone", [this] { return ShowRefuelDone(); });
}

void PassengerTrigger::awake() { instance = this; }

void PassengerTrigger::start() {
    // Both flags are class-wide and would otherwise outlive a scene reload.
    RefuelBool = false;
    Refueling = false;
}

void PassengerTrigger::on_trigger_enter(engine::Collider& other) {
    const auto& zone = other.game_object();
    if (zone.compare_tag("people1")) {
        buzz(Buzz::crash);
        GameManagerU::instance->GamePlayPanel->set_active(false);
        warmingPanel->set_active(true);
        invoke("ShowLevelFailed", 3.0);
    }
    if (zone.compare_tag("tollplaza")) invoke("OpenTollPlaza", 0.1);
    if (zone.compare_tag("tollplaza2")) invoke("OpenTollPlaza2", 0.1);
    if (zone.compare_tag("speedLimit")) {
        MotorWayStarted = true;
        start_sequence(ShowSpeedLimitText(), "ShowSpeedLimitText");
    }
    if (zone.compare_tag("motorwayExit")) MotorWayStarted = false;
    if (zone.compare_tag("speedcheck")) speeding_fine();
    if (zone.compare_tag("failedddd")) {
        buzz(Buzz::crash);
        GameManagerU::instance->showLevelFailed();
    }
}

void PassengerTrigger::on_trigger_stay(engine::Collider& other) {
    if (current_level() < 1) return;
    const auto& zone = other.game_object();
    // At exactly 1.0 the test still passes, so RefuelBool stays set while the bus stands there
    // with a full tank.
    if (zone.compare_tag("refuelpoint") && GameManagerU::instance->fuelImage->fill_amount() <= 1.0f)
        refuelling_step();
    if (zone.compare_tag("stand"))
        ParkingImage->set_fill_amount(ParkingImage->fill_amount() +
                                      0.1f * static_cast<float>(engine().clock().delta_time()));
}

void PassengerTrigger::on_trigger_exit(engine::Collider& other) {
    if (current_level() < 1) return;
    if (other.game_object().compare_tag("refuelpoint")) {
        // With both flags cleared, the next visit plays the pump again and can announce a full
        // tank again; D stays set.
        RefuelBool = false;
        Refueling = false;
    }
}

void PassengerTrigger::speeding_fine() {
    auto* bus = game_object().get_component<VehicleController>();
    const float speed = bus ? bus->speed_kmh() : 0.0f;
    auto& store = engine().store();
    const int balance = store.get(keys::TotalCash);
    // Both limits are strict: exactly 80 km/h is not fined, and 501 coins is the least balance
    // that is. Without a VehicleController the speed reads as 0, so there is no fine.
    if (!(speed > 80.0f && balance > 500 && cashDeductCounter)) return;
    cashDeductCounter = false;
    store.set(keys::TotalCash, add_coins(balance, -500));
    store.save();
    buzz(Buzz::fine);
    play_once(engine(), GameSounds::get().SpeedCamera, fine_volume);
    if (!SpeedLimitText->active_in_scene() && !OverSpeedText->active_in_scene())
        start_sequence(ShowOverSpeedText(), "ShowOverSpeedText");
}

void PassengerTrigger::refuelling_step() {
    // The pump is heard as a visit begins, even one that leaves again at once.
    if (!RefuelBool) play_once(engine(), GameSounds::get().Refuel, pump_volume);
    // Set only after the sound test above, or the pump would never be heard.
    RefuelBool = true;
    auto& fuel = *GameManagerU::instance->fuelImage;
    fuel.set_fill_amount(fuel.fill_amount() + 0.025f * static_cast<float>(engine().clock().delta_time()));
    if (!D) GameManagerU::instance->tempfuelimage->set_fill_amount(fuel.fill_amount());
    // Refueling keeps later steps from restarting the notice. D is set after the copy above, so
    // the spare gauge still gets the value of the step that first fills the tank.
    if (fuel.fill_amount() >= 1.0f && !Refueling) {
        Refueling = true;
        D = true;
        start_sequence("ShowRefuelDone");
    }
}

void PassengerTrigger::OpenTollPlaza() { open_barrier(*TollPlaza); }

void PassengerTrigger::OpenTollPlaza2() { open_barrier(*TollPlaza2); }

void PassengerTrigger::open_barrier(engine::GameObject& barrier) {
    barrier.get_component<engine::Animator>()->set_enabled(true);
    play_once(engine(), GameSounds::get().TollBarrier, barrier_volume);
}

void PassengerTrigger::ShowLevelFailed() {
    GameManagerU::instance->showLevelFailed();
    warmingPanel->set_active(false);
}

// The notice is taken by value, so the coroutine keeps its own Ref while suspended.
engine::Sequence PassengerTrigger::show_for(engine::Ref<engine::GameObject> notice, double seconds) {
    notice->set_active(true);
    co_await engine::wait_seconds(seconds);
    notice->set_active(false);
}

engine::Sequence PassengerTrigger::ShowSpeedLimitText() { return show_for(SpeedLimitText, 5.0); }

engine::Sequence PassengerTrigger::ShowOverSpeedText() { return show_for(OverSpeedText, 3.0); }

engine::Sequence PassengerTrigger::ShowRefuelDone() { return show_for(RefuelCompleted, 3.0); }

engine::Sequence PassengerTrigger::EnoughFuel() { return show_for(Enoughfueling, 3.0); }

}  // namespace busline
