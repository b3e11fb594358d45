// The real first scene: the advert wrapper first, the consent panel on a fresh store, Accept
// closing it and showing the loading screen whose read-out, bar and logo move, and the menu
// 7 s of game clock later; with consent stored, straight to the loading screen.

#include "src/gameplay/saved_keys.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

class FirstSceneTest : public StartupScene {
protected:
    void start_game() {
        engine.scenes().set_build_list(scenes::build_list());
        engine.scenes().load_now(0);
        engine.frame();
    }
    bool shown(const char* name) { return find(name).active_in_scene(); }
    const std::string& text(const char* name) { return find(name).get_component<engine::Text>()->text; }
    engine::Image& image(const char* name) { return *find(name).get_component<engine::Image>(); }
    /// Plays up to 7 s of game clock after `from`, requiring the first scene until then.
    void expect_start_until_seven_seconds_after(double from) {
        while (engine.clock().time() < from + 7.0 - 1e-6) {
            ASSERT_EQ(scene(), "Start") << "at " << engine.clock().time() - from << " s";
            engine.frame();
        }
        EXPECT_EQ(scene(), "Menu");
    }
};

TEST_F(FirstSceneTest, AFreshInstallAsksThenHandsOverSevenSecondsAfterAccept) {
    start_game();
    EXPECT_EQ(engine.root(0).name(), "AdManager");
    EXPECT_TRUE(shown("PrivacyPanel"));
    EXPECT_TRUE(shown("AcceptButton"));
    EXPECT_FALSE(shown("LoadingScreen"));
    EXPECT_EQ(text("LoadingText"), "Loading: 0%");
    run_for(20.0);
    ASSERT_EQ(scene(), "Start");

    ASSERT_TRUE(find("AcceptButton").get_component<engine::Button>()->click());
    const double accepted = engine.clock().time();
    EXPECT_EQ(engine.store().get(keys::PrivacyAccepted), 1);
    EXPECT_FALSE(shown("PrivacyPanel"));
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_EQ(text("LoadingText"), "Loading: 0%");
    EXPECT_EQ(image("LoadingBar").fill_amount(), 0.0f);
    EXPECT_EQ(image("SplashLogo").color.a, 0.0f);

    run_for(3.0);
    EXPECT_NE(text("LoadingText"), "Loading: 0%");
    EXPECT_NEAR(image("LoadingBar").fill_amount(), 0.5f, 0.01f);
    EXPECT_NEAR(image("SplashLogo").color.a, 0.5f, 0.01f);
    run_for(3.5);
    EXPECT_EQ(image("LoadingBar").fill_amount(), 1.0f);
    EXPECT_EQ(image("SplashLogo").color.a, 0.0f) << "gone a moment before the menu";
    expect_start_until_seven_seconds_after(accepted);
}

TEST_F(FirstSceneTest, WithConsentStoredTheLoadingScreenComesAtOnce) {
    engine.store().set(keys::PrivacyAccepted, 1);
    start_game();
    const double started = engine.clock().time();
    EXPECT_FALSE(shown("PrivacyPanel"));
    EXPECT_TRUE(shown("LoadingScreen"));
    expect_start_until_seven_seconds_after(started);
}

}  // namespace
}  // namespace busline::startup_test
