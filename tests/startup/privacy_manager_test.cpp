// The first scene's controller: frame-rate settings, the consent panel asked for until
// "PrivacyAccepted" is exactly 1, and the menu loaded by build index 7 s of game clock after the
// loading screen is shown (a 2 s step "loadads", then a 5 s step "GoToMain").

#include <optional>

#include "engine/core/frame_pacer.hpp"
#include "engine/core/log.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/startup/privacy_manager.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

class PrivacyManagerTest : public StartupScene {
protected:
    /// The controller with its consent panel and loading screen, both built shown and the label
    /// holding another text, so that what the scene start does to them is visible.
    void open_scene() {
        open([](engine::Engine& e) {
            auto& privacy = e.create_object("PrivacyManager").add_component<PrivacyManager>();
            auto& canvas = e.create_object("Canvas");
            privacy.privacypanal = canvas.add_child("Consent");
            auto& loading = canvas.add_child("Loading");
            privacy.llloading = loading;
            auto& text = loading.add_child("Label").add_component<engine::Text>();
            text.text = "built";
            privacy.m_Text = text;
        });
    }
    PrivacyManager& privacy() { return *find("PrivacyManager").get_component<PrivacyManager>(); }
    bool consent_shown() { return find("Canvas/Consent").active_self(); }
    bool loading_shown() { return find("Canvas/Loading").active_self(); }
    std::string label() { return find("Canvas/Loading/Label").get_component<engine::Text>()->text; }

    /// Plays frames up to `seconds` of game clock after `from`, requiring the first scene to
    /// stay until then; the frame that reaches it is played too.
    void expect_first_scene_until(double from, double seconds) {
        while (engine.clock().time() < from + seconds - 1e-6) {
            ASSERT_EQ(engine.scenes().active_index(), 0) << "at " << engine.clock().time() - from << " s";
            engine.frame();
        }
    }
};

TEST_F(PrivacyManagerTest, TheSceneStartSetsThirtyFiveFramesWithoutVerticalSync) {
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "consent stored" : "fresh store");
        engine.clock().set_vsync_count(1);
        engine.clock().set_target_frame_rate(60);
        if (accepted) engine.store().set(keys::PrivacyAccepted, 1);
        open_scene();
        EXPECT_EQ(engine.clock().vsync_count(), 0);
        EXPECT_EQ(engine.clock().target_frame_rate(), 35);
        // And that is what a frame loop runs: a page offered 120 frames a second takes 35.
        engine::FramePacer pacer;
        pacer.follow(engine.clock(), true);
        int taken = 0;
        double seconds = 0.0;
        for (int i = 0; i < 1200; ++i)
            if (pacer.take(i / 120.0, seconds)) ++taken;
        EXPECT_NEAR(taken / 10.0, 35.0, 0.2);
    }
}

class ConsentAsked : public PrivacyManagerTest, public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(ConsentAsked, UnlessTheStoreHoldsExactlyOne) {
    if (GetParam()) engine.store().set(keys::PrivacyAccepted, *GetParam());
    open_scene();
    EXPECT_TRUE(consent_shown());
    EXPECT_FALSE(loading_shown());
    EXPECT_EQ(label(), "Loading: 0%");

    // Nothing happens until Accept; OpenPrivacy changes nothing either.
    privacy().OpenPrivacy();
    run_for(60.0);
    EXPECT_EQ(scene(), "Start");
    EXPECT_TRUE(consent_shown());
    EXPECT_FALSE(loading_shown());
    EXPECT_EQ(engine.store().has(keys::PrivacyAccepted), GetParam().has_value());
    EXPECT_EQ(engine.store().get(keys::PrivacyAccepted), GetParam().value_or(0));
}

INSTANTIATE_TEST_SUITE_P(StoredValues, ConsentAsked,
                         ::testing::Values(std::nullopt, std::optional(0), std::optional(2), std::optional(-1),
                                           std::optional(100)));

TEST_F(PrivacyManagerTest, StoredConsentGoesStraightToLoadingAndTheMenuSevenSecondsLater) {
    engine.store().set(keys::PrivacyAccepted, 1);
    open_scene();
    const double started = engine.clock().time();
    EXPECT_FALSE(consent_shown());
    EXPECT_TRUE(loading_shown());
    EXPECT_EQ(label(), "Loading: 0%");

    expect_first_scene_until(started, 7.0);
    // Build index 1, whatever it is called.
    EXPECT_EQ(engine.scenes().active_index(), 1);
    EXPECT_EQ(scene(), "Second");
    EXPECT_NE(engine.find("SecondMarker"), nullptr);
}

TEST_F(PrivacyManagerTest, AcceptStoresOneAndLoadsTheMenuSevenSecondsOfGameClockLater) {
    open_scene();
    run_for(10.0);  // the player reads the terms first
    privacy().Accept();
    const double accepted = engine.clock().time();
    EXPECT_EQ(engine.store().get(keys::PrivacyAccepted), 1);
    EXPECT_TRUE(loading_shown());
    EXPECT_TRUE(consent_shown()) << "Accept itself leaves the panel alone";
    EXPECT_EQ(label(), "Loading: 0%");

    expect_first_scene_until(accepted, 7.0);
    EXPECT_EQ(engine.scenes().active_index(), 1);
}

TEST_F(PrivacyManagerTest, TheSevenSecondsAreGameClock) {
    open_scene();
    engine.clock().set_time_scale(0.5);
    privacy().Accept();
    run_real(14.0 - 0.1);
    EXPECT_EQ(scene(), "Start");
    run_real(0.2);
    EXPECT_EQ(scene(), "Second");
}

TEST_F(PrivacyManagerTest, TheTwoStepsGoByTheirNamesTwoAndFiveSeconds) {
    engine::LogCapture log;
    open_scene();

    // "GoToMain" by name loads build index 1 at the end of the frame it runs in.
    privacy().invoke("GoToMain", 0.0);
    engine.frame();
    EXPECT_EQ(engine.scenes().active_index(), 1);

    engine.scenes().load_now(0);
    engine.frame();
    // "loadads" by name: the menu 5 s after it runs.
    privacy().invoke("loadads", 0.0);
    engine.frame();
    expect_first_scene_until(engine.clock().time(), 5.0);
    EXPECT_EQ(engine.scenes().active_index(), 1);

    engine.scenes().load_now(0);
    engine.frame();
    // Onloadingcross: "loadads" 2 s later, hence the menu after 2 + 5 s.
    privacy().Onloadingcross();
    expect_first_scene_until(engine.clock().time(), 7.0);
    EXPECT_EQ(engine.scenes().active_index(), 1);

    for (auto& line : log.lines()) EXPECT_EQ(line.find("no operation of that name"), std::string::npos) << line;
}

TEST_F(PrivacyManagerTest, TheCallsStillPendingEndWithTheFirstScene) {
    int loads = 0;
    engine.scenes().set_loaded_observer([&](const std::string&) { ++loads; });
    open_scene();
    privacy().Accept();
    run_for(1.0);
    privacy().Accept();  // a second press schedules a second hand-over
    run_for(7.0);
    ASSERT_EQ(scene(), "Second");
    const int after_menu = loads;
    run_for(10.0);
    EXPECT_EQ(loads, after_menu);
    EXPECT_EQ(scene(), "Second");
}

}  // namespace
}  // namespace busline::startup_test
