// The advert wrapper through small scenes of the real engine, in front of a service that records
// what it is asked and lets the test deliver any event.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/platform/advert_service.hpp"

namespace busline {
namespace {

/// Writes down every call, in order, and keeps the handlers it was given.
class RecordingAdService final : public AdService {
public:
    // Pumps are kept out of `calls`, since they come with the frames and would upset the exact
    // comparisons of what was asked. Handlers go to lists of their own because the text cannot
    // show which object was passed.
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<AdEventHandler>> banner_handlers, interstitial_handlers, rewarded_handlers;
    std::vector<double> pumps;

    void initialise() override { calls.push_back("initialise"); }
    void show_banner(int alignment) override { calls.push_back("show banner " + std::to_string(alignment)); }
    void dismiss_banner() override { calls.push_back("dismiss banner"); }
    void show_interstitial() override { calls.push_back("show interstitial"); }
    void show_rewarded_video() override { calls.push_back("show rewarded video"); }
    void set_banner_handler(std::shared_ptr<AdEventHandler> h) override {
        calls.push_back("set banner handler");
        banner_handlers.push_back(std::move(h));
    }
    void set_interstitial_handler(std::shared_ptr<AdEventHandler> h) override {
        calls.push_back("set interstitial handler");
        interstitial_handlers.push_back(std::move(h));
    }
    void set_rewarded_handler(std::shared_ptr<AdEventHandler> h) override {
        calls.push_back("set rewarded handler");
        rewarded_handlers.push_back(std::move(h));
    }
    void pump(double real_seconds) override { pumps.push_back(real_seconds); }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// Both test scenes are built by this function, so going from one to the other always brings a
// second wrapper. The plain object beside it shows that only the wrapper's own object is removed.
void wrapper_scene(engine::Engine& e) {
    e.create_object("Scenery");
    e.create_object("AdManager").add_component<AdManager>();
}

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wrapper's instance and handlers are class-wide and outlive a fixture, so each test
        // has to begin by clearing them.
        AdManager::reset_run_state();
        auto owned = std::make_unique<RecordingAdService>();
        // The plain pointer is taken before ownership moves to the installed service; afterwards
        // `owned` is null.
        service = owned.get();
        install_advert_service(std::move(owned));
        engine.scenes().set_build_list({{"A", wrapper_scene}, {"B", wrapper_scene}});
    }
    // Runs before the fixture's engine member is destroyed.
    void TearDown() override { AdManager::reset_run_state(); }

    /// Loads scene A and runs its first frame; the wrapper has started.
    AdManager& started() {
        engine.scenes().load_now("A");
        engine.frame();
        // The instance is set only once the wrapper has started, so the frame has to run before
        // this dereference.
        return *AdManager::instance;
    }
    int objects_named(const std::string& name) const {
        int n = 0;
        // The comparison adds 0 or 1. Only root objects are looked at, not their children.
        for (std::size_t i = 0; i < engine.root_count(); ++i) n += engine.root(i).name() == name;
        return n;
    }

    engine::Engine engine;
    RecordingAdService* service = nullptr;
};

TEST_F(AdManagerTest, StartInitialisesTheServiceAndRegistersNothing) {
    EXPECT_FALSE(AdManager::instance);
    started();
    // Comparing the whole list also proves that no handler was registered and no advert requested.
    EXPECT_EQ(service->calls, std::vector<std::string>{"initialise"});
}

TEST_F(AdManagerTest, ASecondWrapperInALaterSceneRemovesItsOwnObject) {
    AdManager& first = started();
    // Unlike load_now(), this only queues the change: the coming frame still plays A, then B's
    // objects appear beside the surviving wrapper without having had a frame.
    engine.scenes().load("B");
    engine.frame();  // the load is applied at the end of this frame
    ASSERT_EQ(engine.scenes().active_name(), "B");
    EXPECT_EQ(objects_named("AdManager"), 2);  // the newcomer goes at the end of its first frame
    engine.frame();
    EXPECT_EQ(objects_named("AdManager"), 1);
    // One, not two: A's scenery went with its scene and B's took its place, while the first
    // wrapper stayed.
    EXPECT_EQ(objects_named("Scenery"), 1);
    ASSERT_TRUE(AdManager::instance);
    EXPECT_EQ(AdManager::instance.get(), &first);
    EXPECT_TRUE(first.game_object().alive());
    // The newcomer must find the instance taken before it would initialise; a second call would
    // show here.
    EXPECT_EQ(service->count("initialise"), 1);

    // Going back to a scene already visited must behave the same, though its wrapper is built
    // anew.
    engine.scenes().load_now("A");
    engine.run_frames(2);
    EXPECT_EQ(AdManager::instance.get(), &first);
    EXPECT_EQ(objects_named("AdManager"), 1);
    EXPECT_EQ(service->count("initialise"), 1);
}

TEST_F(AdManagerTest, OnlyTheWrapperInChargeHandsOutEventsAndOnRealTime) {
    started();
    // Almost stops game time, so a pump fed with scaled time would record nearly 0 instead of
    // 0.05.
    engine.clock().set_time_scale(0.000001);
    // Drops what was recorded during the frame in started().
    service->pumps.clear();
    engine.scenes().load_now("B");  // the duplicate lives through this frame
    engine.frame(0.05);
    engine.frame(0.05);
    // Two frames, two entries. If the duplicate pumped as well during the first frame, there would
    // be three.
    EXPECT_EQ(service->pumps, (std::vector<double>{0.05, 0.05}));
}

TEST_F(AdManagerTest, ShowBannerTwiceAsksTwiceAndRegistersTheSameHandlerTwice) {
    engine::LogCapture log;
    AdManager& ads = started();
    ads.ShowBanner();
    ads.ShowBanner();
    EXPECT_EQ(log.count("banner shown....."), 2);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"initialise", "show banner 8", "set banner handler",
                                                        "show banner 8", "set banner handler"}));
    // Stops the test here on a wrong size, before the elements are indexed.
    ASSERT_EQ(service->banner_handlers.size(), 2u);
    EXPECT_TRUE(service->banner_handlers[0]);
    // Compares the pointers, not the contents: both registrations must pass the very same handler
    // object.
    EXPECT_EQ(service->banner_handlers[0], service->banner_handlers[1]);
}

TEST_F(AdManagerTest, EachRequestComesBeforeItsRegistration) {
    AdManager& ads = started();
    ads.ShowInterstitial();
    ads.ShowVideoReward();
    ads.ShowInterstitial();
    // The third request repeats the first kind, which shows that the order of request and then
    // registration does not depend on the handler being new.
    EXPECT_EQ(service->calls,
              (std::vector<std::string>{"initialise", "show interstitial", "set interstitial handler",
                                        "show rewarded video", "set rewarded handler", "show interstitial",
                                        "set interstitial handler"}));
    // The handlers of the two interstitial requests; the video between them went to its own list.
    EXPECT_EQ(service->interstitial_handlers.at(0), service->interstitial_handlers.at(1));
    EXPECT_TRUE(service->banner_handlers.empty());
}

TEST_F(AdManagerTest, HideBannerBeforeAnyBannerDismissesAndRegistersNothing) {
    AdManager& ads = started();
    ads.hideBanner();
    // Dismissing is passed on even with nothing shown, and needs no handler.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"initialise", "dismiss banner"}));
}

TEST_F(AdManagerTest, HandlersAreSharedByEveryWrapper) {
    started().ShowBanner();
    // A wrapper outside any scene registers the same handler: the slot is class-wide.
    engine::GameObject& other = engine.create_object("Other");
    // No frame runs after this, so the second wrapper is still there to register, although it is
    // not the one in charge.
    other.add_component<AdManager>().BannerEvents();
    ASSERT_EQ(service->banner_handlers.size(), 2u);
    EXPECT_EQ(service->banner_handlers[0], service->banner_handlers[1]);
}

TEST_F(AdManagerTest, ShowTextInConsoleWritesTheTextUnchanged) {
    engine::LogCapture log;
    started().ShowTextInConsole("  a line\twith spaces ");
    // Leading and trailing spaces and the tab must survive, and nothing may be put before or after
    // the text.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"  a line\twith spaces "});
}

/// The handler of each kind, obtained the way the wrapper hands it out.
struct Handlers {
    std::shared_ptr<AdEventHandler> banner, interstitial, rewarded;
};

// Registers all three kinds without requesting an advert, then takes the newest entry of each
// list. The shared pointers returned keep the handlers alive for the caller.
Handlers handlers_of(AdManager& ads, RecordingAdService& service) {
    ads.BannerEvents();
    ads.InterstitialEvents();
    ads.RewardedVideoEvents();
    return {service.banner_handlers.back(), service.interstitial_handlers.back(), service.rewarded_handlers.back()};
}

TEST_F(AdManagerTest, EveryListedEventWritesTheHeaderThenItsEntry) {
    // The cases below hold plain pointers into `h` and references to the two errors, so all of
    // these must outlive the table.
    Handlers h = handlers_of(started(), *service);
    const AdError none;
    const AdError no_fill{AdError::no_fill, "no advert to show"};
    struct Case {
        AdEventHandler* handler;
        int code;
        const AdError& error;
        std::vector<std::string> lines;
    };
    // Each row expects two log entries. The first is the header, whose line break belongs to the
    // same entry: event name, then error text. The second is the message for that kind of advert.
    // With -1 the error text is in both, so no_fill gives "code 3: no advert to show" twice. Code
    // 2001 is listed for rewarded videos only.
    const Case cases[] = {
        {h.rewarded.get(), 1001, none,
         {"[Vantrel] RewardVideoDelegate:Opened\nno error", "[Vantrel] Reward video ad has shown successful."}},
        {h.rewarded.get(), 1002, none,
         {"[Vantrel] RewardVideoDelegate:Closed\nno error", "[Vantrel] Reward video ad has been closed."}},
        {h.rewarded.get(), 2001, none,
         {"[Vantrel] RewardVideoDelegate:Rewarded\nno error",
          "[Vantrel] Reward video ad reward, give rewards to the player."}},
        {h.rewarded.get(), -1, no_fill,
         {"[Vantrel] RewardVideoDelegate:Error\ncode 3: no advert to show",
          "[Vantrel] Reward video ad error, code 3: no advert to show"}},
        {h.banner.get(), 1001, none,
         {"[Vantrel] BannerdDelegate:Opened\nno error", "[Vantrel] Banner ad has been shown."}},
        {h.banner.get(), 1002, none,
         {"[Vantrel] BannerdDelegate:Closed\nno error", "[Vantrel] Banner ad has been closed."}},
        {h.banner.get(), -1, no_fill,
         {"[Vantrel] BannerdDelegate:Error\ncode 3: no advert to show",
          "[Vantrel] Banner ad error, code 3: no advert to show"}},
        {h.interstitial.get(), 1001, none,
         {"[Vantrel] InterstitialAdDelegate:Opened\nno error", "[Vantrel] Interstital ad has been shown."}},
        {h.interstitial.get(), 1002, none,
         {"[Vantrel] InterstitialAdDelegate:Closed\nno error", "[Vantrel] Interstital ad has been closed."}},
        {h.interstitial.get(), -1, no_fill,
         {"[Vantrel] InterstitialAdDelegate:Error\ncode 3: no advert to show",
          "[Vantrel] Interstital ad error, code 3: no advert to show"}},
    };
    for (const Case& c : cases) {
        // Names the failing row by its header, since all rows share the same expectation line.
        SCOPED_TRACE(c.lines[0]);
        // A new capture for each row, so entries of earlier rows cannot be counted.
        engine::LogCapture log;
        c.handler->on_ad_event(c.code, c.error);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(AdManagerTest, ARewardOutsideVideosOrAnUnknownCodeWritesTheHeaderOnly) {
    Handlers h = handlers_of(started(), *service);
    // An error with a code of its own shows that the header carries whatever error came with the
    // event, even when the event itself gets no message.
    const AdError odd{42, "odd"};
    struct Case {
        AdEventHandler* handler;
        int code;
        const char* header;
    };
    // Two different reasons for a lone header: 2001 has a name, "Rewarded", but no message outside
    // videos, while 7, 1003 and 0 have no name and are written as "Event" and the number.
    const Case cases[] = {
        {h.banner.get(), 2001, "[Vantrel] BannerdDelegate:Rewarded\ncode 42: odd"},
        {h.interstitial.get(), 2001, "[Vantrel] InterstitialAdDelegate:Rewarded\ncode 42: odd"},
        {h.banner.get(), 7, "[Vantrel] BannerdDelegate:Event 7\ncode 42: odd"},
        {h.interstitial.get(), 1003, "[Vantrel] InterstitialAdDelegate:Event 1003\ncode 42: odd"},
        {h.rewarded.get(), 0, "[Vantrel] RewardVideoDelegate:Event 0\ncode 42: odd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        engine::LogCapture log;
        c.handler->on_ad_event(c.code, odd);
        // Exactly one entry: a message following the header would make the lists differ.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.header});
    }
}

TEST_F(AdManagerTest, ResetForgetsTheWrapperAndTheHandlers) {
    started().ShowBanner();
    // Holding the old handler keeps its address in use, so the new one cannot be allocated there
    // and the final comparison of pointers means something.
    std::shared_ptr<AdEventHandler> before = service->banner_handlers.back();
    AdManager::reset_run_state();
    EXPECT_FALSE(AdManager::instance);

    auto owned = std::make_unique<RecordingAdService>();
    // The checks from here on read this recorder, not the fixture's `service`.
    RecordingAdService* fresh = owned.get();
    install_advert_service(std::move(owned));
    // A second engine beside the fixture's stands for a new run; it needs its own build list and a
    // frame before the wrapper has started.
    engine::Engine restarted;
    restarted.scenes().set_build_list({{"A", wrapper_scene}});
    restarted.scenes().load_now("A");
    restarted.frame();
    ASSERT_TRUE(AdManager::instance);
    AdManager::instance->ShowBanner();
    // The new wrapper initialises again, which it would not do if the old instance were still
    // remembered.
    EXPECT_EQ(fresh->count("initialise"), 1);
    EXPECT_NE(fresh->banner_handlers.back(), before);
}

}  // namespace
}  // namespace busline
