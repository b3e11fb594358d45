/*
 * Runs the garage around an index kept in the store. Browsing writes the new index, and
 * ShowStoreElement then reads it back, shows that bus's price and stats, has CheckBuyStatus work
 * out ownership and aims the follow camera. CheckBuyStatus leaves its result in isBuy, which Buy
 * uses to tell a purchase from a choice to drive. start creates any missing saved keys before
 * anything reads them.
 */
#include "src/frontend/store_manager.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/gameplay/coins.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/game_sounds.hpp"

namespace busline {

namespace {

/// A coin amount as the garage shows it: shortest plain decimal, no point when whole. (Fewest
/// decimals that read back as the same float; the web build's library has no float to_chars.)
std::string coins(float amount) {
    char buffer[64];
    for (int decimals = 0;; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(amount));
        // Reading the text back decides when to stop: 2.5 prints as "2" first, which does not
        // match, then as "2.5", which does. Nine decimals is the limit for a value that never
        // matches.
        if (std::strtof(buffer, nullptr) == amount || decimals == 9) return buffer;
    }
}

/// To the nearest whole number, a half to the even neighbour, whatever the rounding mode.
int round_half_even(float amount) {
    const double value = amount;
    double whole = std::floor(value);
    const double rest = value - whole;
    // 2.5 stays at 2 because 2 is even, while 3.5 goes up to 4 because 3 is odd.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return held_coins(whole);
}

}  // namespace

StoreManager::StoreManager() = default;

void StoreManager::awake() { instance = *this; }

void StoreManager::start() {
    // Must come before the balance is read, so that a first run shows the 100 starting coins
    // written here.
    CreatePlayerPrefabs();
    _TotalCash = static_cast<float>(engine().store().get(keys::TotalCash));
    TotalCash->text = coins(_TotalCash);
    ShowStoreElementForStart();
}

void StoreManager::update() {
    // Aims on the first frame the garage camera is active in the scene, then does nothing for the
    // rest of this object's life unless isOnce is cleared.
    if (isOnce) return;
    MenuManager* menu = MenuManager::instance.get();
    if (!menu || !menu->StoreCam || !menu->StoreCam->active_in_scene()) return;
    isOnce = true;
    aim(Index);
}

void StoreManager::Next() {
    // Wraps at the end: with five buses, index 4 is followed by 0, and Previous goes from 0 back
    // to 4.
    Index = Index == bus_count() - 1 ? 0 : Index + 1;
    // Stored before the refresh, because ShowStoreElement replaces Index with the stored value.
    engine().store().set(keys::Ind, Index);
    ShowStoreElement();
}

void StoreManager::Previous() {
    Index = Index <= 0 ? bus_count() - 1 : Index - 1;
    engine().store().set(keys::Ind, Index);
    ShowStoreElement();
}

void StoreManager::Buy() {
    auto& store = engine().store();
    // isBuy is true while the bus on show is locked; when it is false, the call selects the bus
    // and moves on to gameplay.
    if (!isBuy) {
        store.set(keys::SelectedPlayer, Index);
        Busselection->set_active(false);
        if (MenuManager* menu = MenuManager::instance.get()) menu->LoadGamePlay();
        return;
    }
    const float price = StoreElements[static_cast<std::size_t>(Index)]._Price;
    if (_TotalCash < price) {
        // An earlier message still waiting to close would otherwise hide the new one before its
        // time was up.
        stop_all_sequences();
        start_sequence(ShowDialogue("Not Enough Cash!", false), "ShowDialogue");
        return;
    }
    _TotalCash -= price;
    TotalCash->text = coins(_TotalCash);
    // The coins and the bus change hands in one write: never the one without the other.
    const std::string lock = keys::PlayerLock(Index);
    const engine::Store::Change purchase[] = {{keys::TotalCash, round_half_even(_TotalCash)}, {lock, 1}};
    store.set_all(purchase);
    play_once(engine(), GameSounds::get().Coin, 0.3f);
    // Reads the lock just written, so the buy button gives way to the next button and isBuy turns
    // false.
    ShowStoreElement();
    stop_all_sequences();
    start_sequence(ShowDialogue("Purchased!", false), "ShowDialogue");
}

void StoreManager::BackToMenu() {
    // The menu controller shares this object.
    MenuManager* menu = game_object().get_component<MenuManager>();
    if (menu) menu->ShowMenu();
    StoreObjects->set_active(false);
    if (menu) menu->MainCam->set_active(true);
}

void StoreManager::AddCashWatchVideo() {
    stop_all_sequences();
    start_sequence(ShowDialogue("Watch to Get Cash", false), "ShowDialogue");
}

void StoreManager::RewardForWatchVideo() {
    _TotalCash += 100.0f;
    // The store takes whole coins, so a fraction is dropped: 250.5 is saved as 250.
    engine().store().set(keys::TotalCash, held_coins(std::trunc(static_cast<double>(_TotalCash))));
    TotalCash->text = coins(_TotalCash);
    play_once(engine(), GameSounds::get().Coin, 0.3f);
}

void StoreManager::ShowStoreElement() {
    Index = stored_index();
    _PriceText->text.clear();
    // Bus 0 is the free one, so its price stays blank.
    if (Index != 0) _PriceText->text = coins(StoreElements[static_cast<std::size_t>(Index)]._Price);
    for (auto& element : StoreElements) element._Properties->set_active(false);
    StoreElements[static_cast<std::size_t>(Index)]._Properties->set_active(true);
    CheckBuyStatus();
    aim(Index);
}

// Unlike ShowStoreElement, leaves the price blank and does not touch the stat panels.
void StoreManager::ShowStoreElementForStart() {
    HideStoreElement();
    Index = stored_index();
    CheckBuyStatus();
    aim(Index);
}

void StoreManager::HideStoreElement() { _PriceText->text.clear(); }

void StoreManager::CheckBuyStatus() {
    const bool owned = engine().store().get(keys::PlayerLock(Index)) == 1;
    NextButton->set_active(owned);
    BuyButton->set_active(!owned);
    LockImage->game_object().set_active(!owned);
    isBuy = !owned;
}

void StoreManager::CreatePlayerPrefabs() {
    auto& store = engine().store();
    if (!store.has(keys::TotalCash)) store.set(keys::TotalCash, 100);
    // The lock of bus 0 stands for the whole set: once it exists, no lock is written again and
    // purchases survive later starts.
    if (!store.has(keys::PlayerLock(0))) {
        // The last bus gets no key: absent reads as locked. One write: a first start cut short
        // between the locks and the free bus's key would leave that bus locked for good.
        std::vector<std::string> names;
        for (int i = 0; i <= bus_count() - 2; ++i) names.push_back(keys::PlayerLock(i));
        std::vector<engine::Store::Change> locks;
        for (const std::string& name : names) locks.push_back({name, name == names.front() ? 1 : 0});
        store.set_all(locks);
    }
    if (!store.has(keys::SelectedPlayer)) store.set(keys::SelectedPlayer, 0);
}

void StoreManager::delay() { aim(Index); }

engine::Sequence StoreManager::ShowDialogue(std::string msg, bool /*watchVideo*/) {
    _DialoguePanel->set_active(true);
    if (auto* text = _DialoguePanel->get_component_in_children<engine::Text>()) text->text = msg;
    co_await engine::wait_seconds(dialogue_seconds);
    _DialoguePanel->set_active(false);
}

void StoreManager::back() {}

int StoreManager::bus_count() const { return static_cast<int>(StoreElements.size()); }

int StoreManager::stored_index() const { return keys::saved_bus_index(engine().store(), keys::Ind, bus_count()); }

void StoreManager::aim(int index) const {
    SmoothCamera2D* camera = SmoothCamera2D::instance.get();
    // The index is checked here because update, delay and the refreshes pass Index straight in,
    // and an empty catalogue has no entry 0.
    if (!camera || index < 0 || index >= bus_count()) return;
    camera->target = StoreElements[static_cast<std::size_t>(index)]._Element;
}

}  // namespace busline
