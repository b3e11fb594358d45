// The timed start-up step: build index 1 loads 3 s of game time after it starts.

#include "src/route/aaa.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class AAATest : public PropsScene {};

TEST_F(AAATest, LoadsBuildIndexOneThreeSecondsAfterItStarts) {
    engine.scenes().set_build_list({
        {"Start", [](engine::Engine& e) { e.create_object("Step").add_component<AAA>(); }},
        {"Menu", [](engine::Engine& e) { e.create_object("MenuRoot"); }},
        {"GamePlay", nullptr},
    });
    engine.scenes().load_now(0);
    engine.frame();  // AAA starts
    // Time is measured from the end of the frame that starts the step, not from the load.
    const double started = engine.clock().time();
    // The small margin absorbs rounding in the summed frame lengths; without it the loop could ask
    // for scene 0 once more after the three seconds are up. The scene has to change within the
    // last frame run here.
    while (engine.clock().time() < started + 3.0 - 1e-6) {
        ASSERT_EQ(engine.scenes().active_index(), 0) << "at " << engine.clock().time() - started << " s";
        engine.frame();
    }
    EXPECT_EQ(engine.scenes().active_index(), 1);
    EXPECT_NE(engine.find("MenuRoot"), nullptr);
}

TEST_F(AAATest, ItsThreeSecondsStretchWithTheGameClock) {
    engine.scenes().set_build_list({
        {"Start", [](engine::Engine& e) { e.create_object("Step").add_component<AAA>(); }},
        {"Menu", nullptr},
    });
    engine.scenes().load_now(0);
    engine.clock().set_time_scale(0.5);
    engine.frame();
    // At half speed 3 s of game time take 6 s of real time, or 210 frames: 209 run here and the
    // load comes with the next.
    run_real(6.0 - 1.0 / frames_per_second);
    EXPECT_EQ(engine.scenes().active_index(), 0);
    engine.frame();
    EXPECT_EQ(engine.scenes().active_index(), 1);
}

}  // namespace
}  // namespace busline
