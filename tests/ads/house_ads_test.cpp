// Our house-advert service behind the real wrapper: when its events arrive, which clock they
// follow, what "no fill" reports, and how it takes its settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/platform/advert_service.hpp"
#include "src/platform/house_ads.hpp"
#include "tests/support/scoped_env.hpp"

namespace busline {
namespace {

using test_support::ScopedEnv;

/// Runs `act` in its update when armed; placed before the wrapper, so it acts before the pump.
class EarlyCaller : public engine::Component {
public:
    std::function<void()> act;
    void update() override {
        // std::exchange empties act before calling it, so the action runs in one frame only, and
        // it may arm act again without the new value being wiped afterwards.
        if (act) std::exchange(act, nullptr)();
    }
};

void wrapper_scene(engine::Engine& e) {
    e.create_object("Caller").add_component<EarlyCaller>();
    e.create_object("AdManager").add_component<AdManager>();
}

constexpr double frame_time = engine::Engine::default_frame_time;

// Each test begins with the wrapper's run state reset and both environment variables unset. It
// loads the scene itself through started(), so settings made before that call are the ones the
// service starts with.
class HouseAds : public ::testing::Test {
protected:
    void SetUp() override {
        AdManager::reset_run_state();
        engine.scenes().set_build_list({{"A", wrapper_scene}});
    }
    void TearDown() override { AdManager::reset_run_state(); }

    // Loads the scene and plays one frame, so that the wrapper's start has run and initialised the
    // service. A log capture opened before this call sees the startup lines; one opened after it
    // does not.
    AdManager& started() {
        engine.scenes().load_now("A");
        engine.frame();
        return *AdManager::instance;
    }
    HouseAdService& house() { return dynamic_cast<HouseAdService&>(advert_service()); }
    /// Runs frames for `seconds` of real time.
    void run_for(double seconds) { engine.run_frames(static_cast<int>(seconds / frame_time + 0.5)); }
    /// Position of `line` in the log, or -1.
    static int at(const engine::LogCapture& log, const std::string& line) {
        auto it = std::find(log.lines().begin(), log.lines().end(), line);
        return it == log.lines().end() ? -1 : static_cast<int>(it - log.lines().begin());
    }

    // Clean of whatever the developer's shell has set.
    ScopedEnv key{"BUSLINE_AD_APP_KEY", nullptr};
    ScopedEnv fill{"BUSLINE_AD_FILL", nullptr};
    // Declared after the two variables, so the engine is built once they are unset and destroyed
    // before they are restored.
    engine::Engine engine;
};

TEST_F(HouseAds, AnInterstitialOpensInALaterFrameAndClosesAfterTwoRealSeconds) {
    AdManager& ads = started();
    engine.clock().set_time_scale(0.000001);  // as on the level-complete panel
    engine::LogCapture log;
    ads.ShowInterstitial();
    EXPECT_TRUE(log.lines().empty());
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Interstital ad has been shown."));
    EXPECT_TRUE(house().full_screen_on_screen());
    // Two frames have already run. If the advert lasts N frames, this reaches N - 1, just short of
    // the close, and the two frames below reach N + 1, just past it.
    run_for(HouseAdService::interstitial_seconds - 3 * frame_time);
    EXPECT_FALSE(log.contains("[Vantrel] Interstital ad has been closed."));
    engine.run_frames(2);
    // Each event writes two entries, the delegate's line with the error text and then the plain
    // message, so opened and closed give four.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[Vantrel] InterstitialAdDelegate:Opened\nno error",
                               "[Vantrel] Interstital ad has been shown.",
                               "[Vantrel] InterstitialAdDelegate:Closed\nno error",
                               "[Vantrel] Interstital ad has been closed.",
                           }));
    EXPECT_FALSE(house().full_screen_on_screen());
}

TEST_F(HouseAds, ARequestBeforeThePumpIsNotAnsweredInTheSameFrame) {
    AdManager& ads = started();
    engine::LogCapture log;
    // The action runs in the next frame ahead of the wrapper's update, so the pump of that same
    // frame finds the request already waiting and must still hold back its event.
    engine.find("Caller")->get_component<EarlyCaller>()->act = [&] { ads.ShowInterstitial(); };
    engine.frame();
    EXPECT_TRUE(log.lines().empty());
    engine.frame();
    EXPECT_TRUE(log.contains("[Vantrel] Interstital ad has been shown."));
}

TEST_F(HouseAds, ARewardedVideoRewardsThenClosesAfterFiveSeconds) {
    AdManager& ads = started();
    engine::LogCapture log;
    ads.ShowVideoReward();
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Reward video ad has shown successful."));
    run_for(HouseAdService::video_seconds - 3 * frame_time);
    // Only the opened event's two entries are there so far; reward and close add two each, giving
    // the six checked at the end.
    EXPECT_EQ(log.lines().size(), 2u);
    engine.run_frames(2);
    const int reward = at(log, "[Vantrel] Reward video ad reward, give rewards to the player.");
    const int closed = at(log, "[Vantrel] Reward video ad has been closed.");
    // A missing line has position -1, so without this check a lost reward would still let the
    // closed > reward comparison pass.
    ASSERT_GE(reward, 0);
    EXPECT_GT(closed, reward);
    EXPECT_EQ(log.lines().size(), 6u);
}

TEST_F(HouseAds, ABannerStaysUntilDismissed) {
    AdManager& ads = started();
    engine::LogCapture log;
    ads.ShowBanner();
    run_for(30.0);
    EXPECT_TRUE(log.contains("[Vantrel] Banner ad has been shown."));
    EXPECT_FALSE(log.contains("[Vantrel] Banner ad has been closed."));
    EXPECT_TRUE(house().banner_on_screen());
    EXPECT_EQ(house().banner_alignment(), 8);
    ads.hideBanner();
    EXPECT_FALSE(log.contains("[Vantrel] Banner ad has been closed."));
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Banner ad has been closed."));
    EXPECT_FALSE(house().banner_on_screen());
}

TEST_F(HouseAds, AnEventOfAKindNeverRequestedIsNotLogged) {
    AdManager& ads = started();
    engine::LogCapture log;
    ads.ShowInterstitial();
    advert_service().show_banner(8);  // not through the wrapper: no banner handler exists
    // The interstitial already holds the screen, so this request ends in a refusal, and with no
    // rewarded handler set that error is dropped as well.
    advert_service().show_rewarded_video();
    run_for(6.0);
    EXPECT_EQ(log.lines().size(), 4u);  // the interstitial's two events, two entries each
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("Banner"), std::string::npos) << line;
        EXPECT_EQ(line.find("Reward"), std::string::npos) << line;
    }
}

TEST_F(HouseAds, ASecondFullScreenAdvertIsRefusedWhileOneIsOnScreen) {
    AdManager& ads = started();
    ads.ShowInterstitial();
    engine::LogCapture log;
    // No frame separates the two requests: the interstitial blocks the video although its own
    // opened event has not yet arrived when the video is asked for.
    ads.ShowVideoReward();
    engine.run_frames(2);
    EXPECT_TRUE(log.contains(
        "[Vantrel] Reward video ad error, code 2: a full-screen advert is already on screen"));
}

TEST_F(HouseAds, NoFillReportsTheErrorForEveryKind) {
    // Has to come before started(), because the service takes its configuration when the wrapper's
    // start initialises it.
    set_ad_service_config({"", AdServiceConfig::Fill::none});
    AdManager& ads = started();
    engine::LogCapture log;
    ads.ShowInterstitial();
    ads.ShowBanner();
    ads.ShowVideoReward();
    engine.run_frames(2);
    // The banner line comes first although the interstitial was requested first: ShowBanner writes
    // it at once, while the errors wait for the pump and then follow request order. The video
    // reports code 3, not code 2, since an unfilled interstitial never takes the screen.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "banner shown.....",
                               "[Vantrel] InterstitialAdDelegate:Error\ncode 3: no advert to show",
                               "[Vantrel] Interstital ad error, code 3: no advert to show",
                               "[Vantrel] BannerdDelegate:Error\ncode 3: no advert to show",
                               "[Vantrel] Banner ad error, code 3: no advert to show",
                               "[Vantrel] RewardVideoDelegate:Error\ncode 3: no advert to show",
                               "[Vantrel] Reward video ad error, code 3: no advert to show",
                           }));
    // Six seconds outlast both full-screen durations, so a count still at seven shows that no
    // closed or reward event follows an error.
    run_for(6.0);
    EXPECT_EQ(log.lines().size(), 7u);
}

TEST_F(HouseAds, NoFillCanComeFromTheEnvironment) {
    ScopedEnv none("BUSLINE_AD_FILL", "none");
    AdManager& ads = started();
    engine::LogCapture log;
    ads.ShowInterstitial();
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Interstital ad error, code 3: no advert to show"));
}

TEST_F(HouseAds, TheApplicationKeyNeverReachesTheLog) {
    const std::string secret = "vk-51f0-Q7ZX";
    ScopedEnv key_set("BUSLINE_AD_APP_KEY", secret.c_str());
    engine::LogCapture log;
    AdManager& ads = started();
    ads.ShowBanner();
    ads.ShowInterstitial();
    ads.ShowVideoReward();  // refused: the interstitial is on screen
    // Three seconds outlast the two-second interstitial, so the next video request is accepted and
    // the lines of its events are searched too.
    run_for(3.0);
    ads.ShowVideoReward();
    ads.hideBanner();
    run_for(6.0);
    // An empty log would pass the search below without proving anything, so a minimum number of
    // lines is required first.
    ASSERT_GE(log.lines().size(), 10u);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& l) { return l.find("application key") != std::string::npos; }),
              0);
}

TEST_F(HouseAds, WithoutAKeyOneLineSaysSoAndAdvertsAreServed) {
    engine::LogCapture log;
    AdManager& ads = started();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no application key is configured"), std::string::npos);
    ads.ShowInterstitial();
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Interstital ad has been shown."));
}

TEST_F(HouseAds, AnUnknownFillValueWritesOneClearLineAndServes) {
    ScopedEnv odd("BUSLINE_AD_FILL", "sometimes");
    {
        engine::LogCapture log;
        EXPECT_EQ(AdServiceConfig::from_environment().fill, AdServiceConfig::Fill::serve);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("BUSLINE_AD_FILL=\"sometimes\""), std::string::npos) << log.lines()[0];
    }
    // With a key set, the missing-key line stays away, and the single line counted below can only
    // be the one about the fill value.
    ScopedEnv key_set("BUSLINE_AD_APP_KEY", "k");
    engine::LogCapture log;
    AdManager& ads = started();
    EXPECT_EQ(log.lines().size(), 1u);
    ads.ShowInterstitial();
    engine.run_frames(2);
    EXPECT_TRUE(log.contains("[Vantrel] Interstital ad has been shown."));
}

TEST_F(HouseAds, ASetConfigurationWinsOverTheEnvironment) {
    ScopedEnv none("BUSLINE_AD_FILL", "none");
    set_ad_service_config({"k", AdServiceConfig::Fill::serve});
    started();
    // Serving although the variable says none shows that the set configuration won; after the
    // reset below, the same variable decides again.
    EXPECT_TRUE(house().serving());
    AdManager::reset_run_state();  // drops the set configuration too
    EXPECT_EQ(current_ad_service_config().fill, AdServiceConfig::Fill::none);
}

/// Counts the events it receives.
struct Counter final : AdEventHandler {
    std::vector<int> codes;
    void on_ad_event(int code, const AdError&) override { codes.push_back(code); }
};

TEST(HouseAdService, RequestsBeforeInitialiseReportAnError) {
    HouseAdService service;
    AdError seen;
    // Keep writes through a raw pointer to the local seen, so seen has to stay alive for as long
    // as events can be pumped.
    struct Keep final : AdEventHandler {
        AdError* out;
        explicit Keep(AdError* o) : out(o) {}
        void on_ad_event(int, const AdError& e) override { *out = e; }
    };
    service.set_interstitial_handler(std::make_shared<Keep>(&seen));
    service.show_interstitial();
    // An event may be held back from the first pump after its request, so two are run, like the
    // run_frames(2) calls in the tests above.
    service.pump(0.1);
    service.pump(0.1);
    EXPECT_EQ(seen.code, AdError::not_initialised);
    EXPECT_EQ(seen.text(), "code 1: the advert service is not initialised");
}

TEST(HouseAdService, SettingAHandlerAgainReplacesIt) {
    ScopedEnv fill("BUSLINE_AD_FILL", nullptr);
    engine::LogCapture quiet;
    HouseAdService service;
    service.initialise();
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    service.set_banner_handler(first);
    service.show_banner(8);
    // Swapped between the request and the pumps: the opened event reaches second, so the handler
    // is looked up on delivery and not fixed when the advert is requested.
    service.set_banner_handler(second);
    service.pump(0.0);
    service.pump(0.0);
    EXPECT_TRUE(first->codes.empty());
    EXPECT_EQ(second->codes, std::vector<int>{ad_event::opened});
    service.set_banner_handler(nullptr);
    service.dismiss_banner();
    service.pump(0.0);
    service.pump(0.0);
    EXPECT_EQ(second->codes.size(), 1u);  // dropped: no handler of that kind
}

}  // namespace
}  // namespace busline
