// The garage controller in the real garage of a small menu scene: the first-run keys, browsing
// with wrap-around, buying and its refusal, the timed message box, the watch-video reward, and
// choosing a bus to drive.

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

#include "src/frontend/store_manager.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "tests/frontend/garage_fixture.hpp"

namespace busline {
namespace {

// Checks the garage controller through its buttons and, in a few tests, by direct calls. The path
// is the same in most tests: a prepare function writes store keys, the scene loads and reads them,
// the garage opens, a button is clicked, and the stored keys, texts and switches are compared. The
// stored balance is a whole number while the controller keeps a float, so several tests compare
// both. Message and loading times are measured on the game clock.
class StoreManagerTest : public GarageScene {
protected:
    /// Loads the menu and opens the garage view, where its controls can be pressed.
    void open(const std::function<void(engine::Store&)>& prepare = nullptr) {
        load(prepare);
        open_garage();
    }
    /// Game seconds from now until `name` is hidden; fails rather than wait past `limit`.
    double shown_for(const std::string& name, double limit = 10.0) {
        // Time is read after whole frames, so the result can exceed the true duration by up to one
        // frame. The callers therefore accept 3 s up to 3 s plus frame_time. An object already
        // hidden gives 0.
        const double from = engine.clock().time();
        while (switched_on(name)) {
            // Reports the failure and stops, so that a message that never closes cannot hang the
            // run.
            if (engine.clock().time() - from > limit) {
                ADD_FAILURE() << name << " still shown after " << limit << " s";
                break;
            }
            engine.frame();
        }
        return engine.clock().time() - from;
    }
    // An owned bus offers the choose button without buy button or lock, and isBuy is false. The
    // locked state below is the exact opposite in all four.
    void expect_owned_state() {
        EXPECT_TRUE(switched_on("GarageChooseButton"));
        EXPECT_FALSE(switched_on("GarageBuyButton"));
        EXPECT_FALSE(switched_on("GarageLockImage"));
        EXPECT_FALSE(store().isBuy);
    }
    void expect_locked_state() {
        EXPECT_FALSE(switched_on("GarageChooseButton"));
        EXPECT_TRUE(switched_on("GarageBuyButton"));
        EXPECT_TRUE(switched_on("GarageLockImage"));
        EXPECT_TRUE(store().isBuy);
    }
};

// The last bus gets no ownership key, and a missing key counts as locked, as the tests that open
// on bus 3 show.
TEST_F(StoreManagerTest, AFreshInstallWritesTheFirstRunKeysAndOpensOnBusZero) {
    load();
    EXPECT_EQ(key("TotalCash"), 100);
    EXPECT_EQ(key("PlayerLock0"), 1);
    // Presence is asked apart from the value: a locked bus is a written 0, not a missing key.
    EXPECT_TRUE(has("PlayerLock1"));
    EXPECT_TRUE(has("PlayerLock2"));
    EXPECT_EQ(key("PlayerLock1"), 0);
    EXPECT_EQ(key("PlayerLock2"), 0);
    EXPECT_FALSE(has("PlayerLock3")) << "the last bus is never initialised";
    EXPECT_EQ(key("SelectedPlayer"), 0);
    EXPECT_FALSE(has("Ind")) << "browsing alone writes the index";

    EXPECT_EQ(store().Index, 0);
    expect_owned_state();
    EXPECT_EQ(text("GaragePriceText"), "");
    EXPECT_EQ(text("GarageCashText"), "100");
    EXPECT_FLOAT_EQ(store()._TotalCash, 100.0f);
}

/// A store in memory that keeps the keys of each write: what one write holds reaches storage
/// together or not at all.
class WriteRecordingStore : public engine::MemoryStore {
public:
    void set(std::string_view key, int value) override {
        // The view is copied into a string, because the record is read long after the call, when
        // the caller's text may be gone.
        writes.push_back({std::string(key)});
        MemoryStore::set(key, value);
    }
    void set_all(std::span<const Change> changes) override {
        // One call makes one entry holding its keys in order, so the number of entries is the
        // number of separate writes.
        auto& write = writes.emplace_back();
        for (const Change& c : changes) write.emplace_back(c.key);
        MemoryStore::set_all(changes);
    }
    std::vector<std::vector<std::string>> writes;
};

TEST_F(StoreManagerTest, AFreshInstallOwnsTheFreeBusInTheWriteThatLocksTheOthers) {
    auto recording = std::make_unique<WriteRecordingStore>();
    // The reference is taken before the pointer is moved away. Moving hands over ownership but
    // leaves the object where it is, so the reference stays good while the engine holds this
    // store.
    const auto& writes = recording->writes;
    engine.set_store(std::move(recording));
    load();
    std::vector<std::vector<std::string>> with_locks;
    // Keeps just the writes that touch an ownership key. Three single writes would give three
    // entries here; one joint write gives one.
    for (const auto& write : writes)
        if (std::any_of(write.begin(), write.end(), [](const std::string& k) { return k.starts_with("PlayerLock"); }))
            with_locks.push_back(write);
    ASSERT_EQ(with_locks.size(), 1u) << "a start cut short between them would leave the free bus locked";
    EXPECT_EQ(with_locks[0], (std::vector<std::string>{"PlayerLock0", "PlayerLock1", "PlayerLock2"}));
    EXPECT_EQ(key("PlayerLock0"), 1);
    EXPECT_EQ(key("PlayerLock2"), 0);
}

// The values differ from the first-run ones on purpose, so any rewriting would show. PlayerLock0
// is set to 0 to prove that the guard asks whether the key exists, not whether it is 1.
TEST_F(StoreManagerTest, ASecondFirstRunPassChangesNothing) {
    load();
    engine.store().set("TotalCash", 777);
    engine.store().set("PlayerLock1", 1);
    engine.store().set("PlayerLock0", 0);
    engine.store().set("SelectedPlayer", 2);
    // The pass runs twice more, once called directly and once through a reload of the scene.
    store().CreatePlayerPrefabs();
    engine.scenes().load_now("Menu");
    engine.frame();
    EXPECT_EQ(key("TotalCash"), 777);
    EXPECT_EQ(key("PlayerLock0"), 0);
    EXPECT_EQ(key("PlayerLock1"), 1);
    EXPECT_EQ(key("PlayerLock2"), 0);
    EXPECT_EQ(key("SelectedPlayer"), 2);
    EXPECT_EQ(text("GarageCashText"), "777");
}

// With PlayerLock0 present the other ownership keys are not written, even though they are missing.
// The coins have a guard of their own and still arrive.
TEST_F(StoreManagerTest, TheOwnershipKeysAreGuardedByBusZerosKeyAlone) {
    load([](engine::Store& s) { s.set("PlayerLock0", 1); });
    EXPECT_FALSE(has("PlayerLock1"));
    EXPECT_FALSE(has("PlayerLock2"));
    EXPECT_EQ(key("TotalCash"), 100);
}

TEST_F(StoreManagerTest, NextAndPreviousWrapAroundAndWriteTheIndex) {
    open();
    // Four buses make the index run 0 to 3, so the fourth click wraps to 0 and the fifth shows
    // that browsing goes on from there.
    const int expected_next[] = {1, 2, 3, 0, 1};
    for (int expected : expected_next) {
        click("GarageNextButton");
        EXPECT_EQ(store().Index, expected);
        EXPECT_EQ(key("Ind"), expected);
    }
    // The forward loop ended on bus 1. Index and key are both put back, so that the first step
    // backwards is the wrap from 0 to 3.
    store().Index = 0;
    engine.store().set("Ind", 0);
    const int expected_previous[] = {3, 2, 1, 0, 3};
    for (int expected : expected_previous) {
        click("GaragePreviousButton");
        EXPECT_EQ(store().Index, expected);
        EXPECT_EQ(key("Ind"), expected);
    }
}

// Bus 3 starts locked without any PlayerLock3 key. Wrapping to bus 0 has to switch the buttons,
// the price and the stats panel together.
TEST_F(StoreManagerTest, NextOnTheLastBusShowsBusZero) {
    open([](engine::Store& s) { s.set("Ind", 3); });
    ASSERT_EQ(store().Index, 3);
    expect_locked_state();
    click("GarageNextButton");
    EXPECT_EQ(key("Ind"), 0);
    expect_owned_state();
    EXPECT_EQ(text("GaragePriceText"), "") << "the starting bus never shows a price";
    EXPECT_TRUE(switched_on("BusStats0"));
    EXPECT_FALSE(switched_on("BusStats3"));
}

TEST_F(StoreManagerTest, PreviousOnBusZeroShowsTheLastBusWithItsPriceAndStats) {
    open();
    click("GaragePreviousButton");
    EXPECT_EQ(store().Index, 3);
    EXPECT_EQ(key("Ind"), 3);
    expect_locked_state();
    EXPECT_EQ(text("GaragePriceText"), "50000");
    // Exactly one stats panel may be on, the one of the bus shown.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(switched_on("BusStats" + std::to_string(k)), k == 3) << k;
}

// Loading selects the stored bus but fills in neither its price nor its stats; the browsing tests
// show these appearing after a click.
TEST_F(StoreManagerTest, TheStartLeavesStatPanelsAndPriceTextUntouched) {
    load([](engine::Store& s) { s.set("Ind", 2); });
    EXPECT_EQ(text("GaragePriceText"), "");
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(switched_on("BusStats" + std::to_string(k))) << k;
}

// Bus 2 costs 25000, so 30000 leaves 5000. Buying keeps the garage open and leaves SelectedPlayer
// alone; driving the bus takes a second press, on the choose button.
TEST_F(StoreManagerTest, AStoredLockedBusOpensLockedAndBuyBuysIt) {
    open([](engine::Store& s) {
        s.set("Ind", 2);
        s.set("TotalCash", 30000);
    });
    EXPECT_EQ(store().Index, 2);
    expect_locked_state();
    click("GarageBuyButton");
    EXPECT_EQ(key("PlayerLock2"), 1);
    EXPECT_EQ(key("TotalCash"), 5000);
    EXPECT_EQ(text("GarageCashText"), "5000");
    EXPECT_EQ(key("SelectedPlayer"), 0) << "buying is not choosing";
    EXPECT_TRUE(switched_on("Busselection"));
    EXPECT_FALSE(switched_on("MainLoading"));
    expect_owned_state();
}

// A balance equal to the price is enough: 10000 - 10000 stores 0.
TEST_F(StoreManagerTest, ExactlyThePriceBuysAndLeavesNothing) {
    open([](engine::Store& s) {
        s.set("Ind", 1);
        s.set("TotalCash", 10000);
    });
    click("GarageBuyButton");
    EXPECT_EQ(key("TotalCash"), 0);
    EXPECT_EQ(text("GarageCashText"), "0");
    EXPECT_EQ(key("PlayerLock1"), 1);
    EXPECT_EQ(text("GarageDialogueText"), "Purchased!");
}

// 9999 against a price of 10000 is refused. The balance is checked in its three places, the key,
// the controller's float and the text, since a partial change could show in just one.
TEST_F(StoreManagerTest, OneCoinShortIsRefusedAndChangesNothing) {
    open([](engine::Store& s) {
        s.set("Ind", 1);
        s.set("TotalCash", 9999);
    });
    click("GarageBuyButton");
    EXPECT_TRUE(switched_on("GarageDialoguePanel"));
    EXPECT_EQ(text("GarageDialogueText"), "Not Enough Cash!");
    EXPECT_EQ(key("TotalCash"), 9999);
    EXPECT_FLOAT_EQ(store()._TotalCash, 9999.0f);
    EXPECT_EQ(text("GarageCashText"), "9999");
    EXPECT_EQ(key("PlayerLock1"), 0);
    EXPECT_EQ(key("Ind"), 1);
    EXPECT_EQ(store().Index, 1);
    expect_locked_state();
    const double up = shown_for("GarageDialoguePanel");
    EXPECT_GE(up, 3.0 - 1e-6);
    EXPECT_LT(up, 3.0 + frame_time);
}

TEST_F(StoreManagerTest, APurchaseShowsTheChooseButtonAndPurchasedForThreeSeconds) {
    open([](engine::Store& s) {
        s.set("Ind", 1);
        s.set("TotalCash", 12000);
    });
    expect_locked_state();
    click("GarageBuyButton");
    expect_owned_state();
    EXPECT_TRUE(switched_on("GarageDialoguePanel"));
    EXPECT_EQ(text("GarageDialogueText"), "Purchased!");
    // 12000 - 10000 = 2000: the message is filled in after the price has been taken off.
    EXPECT_EQ(text("GarageDialogueCash"), "2000") << "the read-out shows the new balance";
    EXPECT_EQ(text("GaragePriceText"), "10000") << "an owned bus still shows its price";
    EXPECT_TRUE(switched_on("BusStats1"));
    const double up = shown_for("GarageDialoguePanel");
    EXPECT_GE(up, 3.0 - 1e-6);
    EXPECT_LT(up, 3.0 + frame_time);
}

// The second message comes 2 s into the first. If the first one's timer still counted, the box
// would close about 1 s later instead of 3.
TEST_F(StoreManagerTest, ASecondMessageWithinThreeSecondsStaysItsFullThreeSeconds) {
    open([](engine::Store& s) { s.set("Ind", 3); });
    click("GarageWatchVideoButton");
    EXPECT_EQ(text("GarageDialogueText"), "Watch to Get Cash");
    run_for(2.0);
    ASSERT_TRUE(switched_on("GarageDialoguePanel"));
    click("GarageBuyButton");
    EXPECT_EQ(text("GarageDialogueText"), "Not Enough Cash!");
    // The first message would have gone at 3 s; the second keeps the box for its own 3 s.
    const double up = shown_for("GarageDialoguePanel");
    EXPECT_GE(up, 3.0 - 1e-6);
    EXPECT_LT(up, 3.0 + frame_time);
}

TEST_F(StoreManagerTest, TheMessageTimeIsGameTime) {
    open([](engine::Store& s) { s.set("Ind", 3); });
    engine.clock().set_time_scale(0.5);
    click("GarageBuyButton");
    // At the 35 frames a second used here, 5.5 * 35 is cut to 192 frames, about 2.74 game seconds
    // at half speed. The 20 frames below bring it to about 3.03, just past the limit.
    engine.run_frames(static_cast<int>(5.5 * 35));
    EXPECT_TRUE(switched_on("GarageDialoguePanel")) << "3 game seconds are 6 real ones at half speed";
    engine.run_frames(20);
    EXPECT_FALSE(switched_on("GarageDialoguePanel"));
}

TEST_F(StoreManagerTest, TheWatchVideoRewardAddsAHundred) {
    load();
    store().RewardForWatchVideo();
    EXPECT_EQ(key("TotalCash"), 200);
    EXPECT_EQ(text("GarageCashText"), "200");
}

// One click does both: it shows the message and adds the reward, 100 + 100 = 200.
TEST_F(StoreManagerTest, TheWatchVideoButtonSaysWhatItIsForAndPays) {
    open();
    click("GarageWatchVideoButton");
    EXPECT_EQ(text("GarageDialogueText"), "Watch to Get Cash");
    EXPECT_EQ(key("TotalCash"), 200);
    EXPECT_EQ(text("GarageCashText"), "200");
}

// 87.5 + 100 = 187.5 is stored as 187, the fraction cut off. Rounding half to even, as a purchase
// does, would give 188, so the two ways must not be merged.
TEST_F(StoreManagerTest, TheRewardStoresTheWholePartOfAFractionalBalance) {
    load();
    store()._TotalCash = 87.5f;
    store().RewardForWatchVideo();
    EXPECT_EQ(key("TotalCash"), 187);
    EXPECT_EQ(text("GarageCashText"), "187.5");
}

// A half goes to the even neighbour: 100.5 stores 100 and 101.5 stores 102. Other fractions go to
// the nearer whole number, 99.75 to 100 and 99.25 to 99. The text keeps the exact balance.
TEST_F(StoreManagerTest, APurchaseStoresTheBalanceRoundedHalfToEven) {
    struct Case {
        int balance;
        float price;
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        {200, 99.5f, 100, "100.5"}, {201, 99.5f, 102, "101.5"}, {100, 12.5f, 88, "87.5"},
        {100, 13.5f, 86, "86.5"},   {100, 0.25f, 100, "99.75"}, {100, 0.75f, 99, "99.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " - " << c.price);
        // The round before bought bus 1, so it is locked again before the scene reads the store.
        engine.store().set("PlayerLock1", 0);
        open([&](engine::Store& s) {
            s.set("Ind", 1);
            s.set("TotalCash", c.balance);
        });
        // Set after open(), on the controller of the scene just loaded; the price then applies to
        // the next click.
        store().StoreElements[1]._Price = c.price;
        click("GarageBuyButton");
        EXPECT_EQ(key("TotalCash"), c.stored);
        EXPECT_EQ(text("GarageCashText"), c.shown);
        EXPECT_EQ(key("PlayerLock1"), 1);
    }
}

TEST_F(StoreManagerTest, AFractionalPriceShowsWithItsFraction) {
    open();
    store().StoreElements[2]._Price = 12.5f;
    click("GarageNextButton");
    click("GarageNextButton");
    EXPECT_EQ(text("GaragePriceText"), "12.5");
}

TEST_F(StoreManagerTest, ChoosingAnOwnedBusSelectsItAndLoadsTheGameFourSecondsLater) {
    open([](engine::Store& s) {
        // Marks the install as already initialised. Without this key the first-run pass would
        // write the ownership keys itself, and bus 2 is meant to be owned here.
        s.set("PlayerLock0", 1);
        s.set("PlayerLock2", 1);
        s.set("Ind", 2);
    });
    expect_owned_state();
    click("GarageChooseButton");
    EXPECT_EQ(key("SelectedPlayer"), 2);
    EXPECT_FALSE(switched_on("Busselection"));
    EXPECT_FALSE(shown("StorePanel"));
    EXPECT_TRUE(shown("MainLoading"));

    const double chosen = engine.clock().time();
    // Checks on each frame that the menu stays active until 4 s have passed, then allows 5 frames
    // for the change of scene.
    while (engine.clock().time() < chosen + 4.0 - 1e-6) {
        ASSERT_EQ(engine.scenes().active_name(), "Menu") << "at " << engine.clock().time() - chosen << " s";
        engine.frame();
    }
    engine.run_frames(5);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
    EXPECT_NE(engine.find("GamePlayRoot"), nullptr);
}

TEST_F(StoreManagerTest, ChoosingWithoutAMenuControllerStillSelects) {
    load([](engine::Store& s) { s.set("Ind", 0); });
    // Clears the handle through which the menu would start the loading. The choice must still be
    // stored and the selection closed, and after 5 s, longer than the usual 4, no scene has
    // loaded.
    MenuManager::instance.reset();
    store().Buy();
    EXPECT_EQ(key("SelectedPlayer"), 0);
    EXPECT_FALSE(switched_on("Busselection"));
    run_for(5.0);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
}

TEST_F(StoreManagerTest, AnIndexTheCatalogueDoesNotHoldOpensOnBusZeroAndSaysSoOnce) {
    // 4 is the first index past the last bus and -1 the first below bus 0; the two limits of int
    // cover the extremes.
    for (int stored : {7, 4, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        // A new capture for each value, so the count of 1 covers this load alone. Loading and then
        // opening the garage must not log the line twice.
        engine::LogCapture log;
        open([stored](engine::Store& s) { s.set("Ind", stored); });
        EXPECT_EQ(store().Index, 0);
        expect_owned_state();
        EXPECT_EQ(log.count("stored Ind " + std::to_string(stored) + " names no bus (0..3): bus 0 instead"), 1);
        EXPECT_EQ(key("Ind"), stored) << "reading leaves the stored value as it is";
        // Browsing goes on from bus 0, the one shown, and not from the stored number.
        click("GarageNextButton");
        EXPECT_EQ(store().Index, 1);
    }
}

TEST_F(StoreManagerTest, BackHasNoEffect) {
    load();
    store().back();
    EXPECT_EQ(store().Index, 0);
    EXPECT_TRUE(shown("MenuPanel"));
}

}  // namespace
}  // namespace busline
