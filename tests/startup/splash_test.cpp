// The splash: 2 s of real time after it starts, "Menu" loads in the background and replaces it.

#include "src/startup/splash.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

class SplashTest : public StartupScene {
protected:
    /// Starts the splash scene and plays it up to the frame that reaches 2 s of real time after
    /// the start, requiring it to stay until then; an asynchronous load of one frame follows.
    void play_two_seconds() {
        engine.scenes().set_async_frames(1);
        open([](engine::Engine& e) { e.create_object("Logo").add_component<Splash>(); });
        const double started = engine.clock().unscaled_time();
        while (engine.clock().unscaled_time() < started + 2.0 - 1e-6) {
            ASSERT_EQ(scene(), "Start") << "at " << engine.clock().unscaled_time() - started << " s";
            engine.frame();
        }
    }
};

TEST_F(SplashTest, LoadsTheMenuByNameTwoSecondsAfterItStarts) {
    play_two_seconds();
    EXPECT_EQ(scene(), "Start") << "the load has only begun";
    engine.frame();
    // "Menu" by name: build index 2 here.
    EXPECT_EQ(scene(), "Menu");
    EXPECT_NE(engine.find("MenuMarker"), nullptr);
}

TEST_F(SplashTest, TheTwoSecondsAreRealTime) {
    engine.clock().set_time_scale(0.000001);
    play_two_seconds();
    engine.frame();
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace busline::startup_test
