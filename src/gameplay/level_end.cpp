// GameManagerU: fuel, failure, completion, the rating panel and the watch-video unlock.

#include <optional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/coins.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/haptics.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/route/passenger_trigger.hpp"

namespace busline {

namespace {
constexpr engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

// Called every frame by update. The gauge drains only above 5 km/h and while RefuelBool is clear;
// without a bus the speed counts as 0. Each frame takes its time divided by 280, so a full gauge
// lasts 280 game seconds of driving and reaches 0.3 after about 196.
void GameManagerU::fuel_step() {
    VehicleController* bus = bus_controller();
    const float speed = bus ? bus->speed_kmh() : 0.0f;
    if (speed > 5.0f && !PassengerTrigger::RefuelBool)
        fuelImage->set_fill_amount(fuelImage->fill_amount() -
                                   static_cast<float>(engine().clock().delta_time()) / 280.0f);
    // Compared as the game always has: the single-precision gauge against double constants.
    const double fill = fuelImage->fill_amount();
    // A gauge holding 0.3f widens to about 0.30000001, which is above the double 0.3, so it does
    // not yet count as low.
    if (fill < 0.3) {
        if (Refuel) Refuel = false;
        fuelImage->color = red;
        // The gauge stays low for many frames; clearing the flag first starts the two messages
        // once instead of on every frame.
        if (RefuelMsgBool) {
            RefuelMsgBool = false;
            start_sequence("showRefuelMsg");
            start_sequence("showReminder");
        }
    }
    if (fill > 0.3) fuelImage->color = white;
    if (fill >= 0.9) fuelImage->color = red;
    // The latch makes an empty gauge fail the level once, although the gauge still reads 0 on
    // later frames.
    if (fill == 0.0 && !LevelFailBool) {
        LevelFailBool = true;
        showLevelFailed();
    }
}

engine::Sequence GameManagerU::showRefuelMsg() {
    RefuelText->set_active(true);
    // Counts game time, so a frozen clock holds this message on screen.
    co_await engine::wait_seconds(3.0);
    RefuelText->set_active(false);
}

engine::Sequence GameManagerU::showReminder() {
    WatchToRefuelReminder->set_active(true);
    // Counts real time, so the reminder goes after three seconds even when the game is paused.
    co_await engine::wait_realtime(3.0);
    WatchToRefuelReminder->set_active(false);
}

void GameManagerU::showLevelFailed() {
    off_bus_sounds();
    set_clock_factor(ZeroTime);
    // The sting sounds as the panel comes up, not again for each further cause.
    if (!levelFailedPanel->active_self()) play_once(engine(), GameSounds::get().LevelFailed, 0.4f);
    // Must come after the sound test above, which would otherwise find the panel active and stay
    // silent.
    levelFailedPanel->set_active(true);
}

void GameManagerU::on_trigger_enter(engine::Collider& other) {
    const auto& object = other.game_object();
    if (object.compare_tag("water") || object.compare_tag("people")) buzz(Buzz::crash);
    if (object.compare_tag("water")) {
        showLevelFailed();
        levelFailedPanel->set_active(true);
    }
    if (object.compare_tag("people")) showLevelFailed();
}

void GameManagerU::unlock_and_reward(std::optional<engine::Store::Change> with) {
    auto& store = engine().store();
    const int n = current_level();
    // The unlock, the reward and what comes with them are one write: a level is never paid for
    // without being opened, nor opened without its pay.
    std::vector<engine::Store::Change> changes{{keys::TotalCash, add_coins(store.get(keys::TotalCash), 5000)}};
    if (n >= store.get(keys::levels) && n <= 20) changes.push_back({keys::levels, n});
    if (with) changes.push_back(*with);
    store.set_all(changes);
    play_once(engine(), GameSounds::get().Coin, 0.3f);
}

void GameManagerU::showlevelComplete() {
    set_clock_factor(ZeroTime);
    unlock_and_reward();
    play_once(engine(), GameSounds::get().LevelComplete, 0.4f);
    // Level 7 leaves remainder 2 and goes to the complete panel, with an ad if there is a manager;
    // level 10 leaves 0 and goes to the rating panel.
    if (current_level() % 5 != 0) {
        SetActivePanel(false, false, false, true, false, false, false);
        if (AdManager::instance) AdManager::instance->ShowInterstitial();
        return;
    }
    // Every fifth level asks for a rating first, its closing buttons leading on to the complete
    // panel. Under it the level is complete already: the driving screen and its state go, so the
    // back key does nothing and no pause can set the clock running again.
    SetActivePanel(false, false, false, false, false, false, false);
    RateUSPanel->set_active(true);
}

// Only switches panels; the reward was paid in showlevelComplete, so coming here from the rating
// panel does not pay twice.
void GameManagerU::Completed() { SetActivePanel(false, false, false, true, false, false, false); }

void GameManagerU::show_stars(int count) {
    const Object stars[] = {Starfill1, Starfill2, Starfill3, Starfill4, Starfill5};
    // Writes all five, so a lower rating also clears stars: a count of 3 lights indexes 0 to 2 and
    // darkens 3 and 4.
    for (int i = 0; i < 5; ++i) stars[i]->set_active(i < count);
}

void GameManagerU::Star1() { show_stars(1); }

void GameManagerU::Star2() { show_stars(2); }

void GameManagerU::Star3() {
    engine::log_line("3");
    show_stars(3);
}

void GameManagerU::Star4() {
    engine::log_line("4");
    show_stars(4);
}

void GameManagerU::Star5() { show_stars(5); }

void GameManagerU::Thansks() {
    ThanksBtn->set_active(true);
    RateUsBtn->set_active(false);
}

void GameManagerU::RateUs() {
    ThanksBtn->set_active(false);
    RateUsBtn->set_active(true);
}

void GameManagerU::ThanksFtn() {
    // SetActivePanel does not touch the rating panel, so it has to be hidden here before the
    // complete panel shows.
    RateUSPanel->set_active(false);
    Completed();
}

void GameManagerU::RateFtn() {
    RateUSPanel->set_active(false);
    Completed();
}

void GameManagerU::MoveOnWatchVideoToUnlockLvl() {
    unlock_and_reward(engine::Store::Change{keys::isLevelSelection1, 1});
    DelayedLoading->set_active(true);
    set_clock_factor(1.0);
    invoke("nexttt", 4.0);
}

}  // namespace busline
