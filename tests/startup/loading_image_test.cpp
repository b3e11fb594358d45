// The progress image: a sixth of the game clock per second, full after 6 s and held there; and
// LoadNextLevel, the scene one build index up.

#include "engine/core/log.hpp"
#include "src/startup/loading_image.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

void progress_bar(engine::Engine& e) {
    auto& image = e.create_object("Bar").add_component<engine::Image>();
    image.set_fill_amount(0.0f);
    image.game_object().add_component<loadingImage>().LoadingImage = image;
}

class LoadingImageTest : public StartupScene {
protected:
    float fill() { return find("Bar").get_component<engine::Image>()->fill_amount(); }
    loadingImage& bar() { return *find("Bar").get_component<loadingImage>(); }
};

TEST_F(LoadingImageTest, FillsInSixSecondsOfGameClockAndStaysFull) {
    open(progress_bar);  // its first frame counts too
    run_for(3.0 - engine.clock().time());
    EXPECT_NEAR(fill(), 0.5f, 1e-5f);
    run_for(6.0 - engine.clock().time());
    EXPECT_NEAR(fill(), 1.0f, 1e-5f);
    run_for(10.0);
    EXPECT_EQ(fill(), 1.0f);
}

TEST_F(LoadingImageTest, FollowsTheGameClock) {
    open(progress_bar);
    engine.clock().set_time_scale(0.5);
    const float at_start = fill();
    run_real(6.0);
    EXPECT_NEAR(fill() - at_start, 0.5f, 1e-5f);
}

TEST_F(LoadingImageTest, LoadNextLevelLoadsTheSceneOneBuildIndexUp) {
    engine.scenes().set_build_list({
        {"Start", progress_bar},
        {"Second", progress_bar},
        {"Menu", progress_bar},
    });
    engine.scenes().load_now(0);
    engine.frame();
    bar().LoadNextLevel();
    EXPECT_EQ(scene(), "Start") << "a plain load waits for the end of the frame";
    engine.frame();
    EXPECT_EQ(engine.scenes().active_index(), 1);
    bar().LoadNextLevel();
    engine.frame();
    EXPECT_EQ(engine.scenes().active_index(), 2);

    // Past the end of the build list there is nothing to load: a log line, and the scene stays.
    engine::LogCapture log;
    bar().LoadNextLevel();
    engine.frame();
    EXPECT_EQ(engine.scenes().active_index(), 2);
    EXPECT_TRUE(log.contains("Scene '#3' couldn't be loaded: it is not in the build list"));
}

}  // namespace
}  // namespace busline::startup_test
