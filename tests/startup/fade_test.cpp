// The fade: transparent when shown, opaque after 6 s of game clock, and transparent again on the
// first frame strictly past 6 s; hidden, it is transparent. Red, green and blue stay as they are.

#include "src/startup/fade.hpp"
#include "tests/startup/startup_fixture.hpp"

namespace busline::startup_test {
namespace {

// Frames of a quarter second add up exactly, so "exactly 6 s elapsed" is a frame of its own.
constexpr double quarter = 0.25;

class FadeTest : public StartupScene {
protected:
    /// The logo is shown, and so starts its fade, when the scene is built at game time 0.
    void build(bool shown = true) {
        build_list([shown](engine::Engine& e) {
            auto& logo = e.create_object("Logo");
            logo.add_component<engine::Image>().color = {0.2f, 0.4f, 0.6f, 1.0f};
            logo.add_component<Fade>();
            logo.set_active(shown);
        });
        engine.scenes().load_now(0);
    }
    Fade& fade() { return *find("Logo").get_component<Fade>(); }
    engine::Color color() { return find("Logo").get_component<engine::Image>()->color; }
    float alpha() { return color().a; }
    void quarters(int count) { engine.run_frames(count, quarter); }
};

TEST_F(FadeTest, ShownItStartsTransparentKeepingItsColour) {
    build();
    EXPECT_EQ(color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));
    EXPECT_TRUE(fade().lerpNow);
    EXPECT_EQ(fade().lerpStart, 0.0f);
    EXPECT_EQ(fade().lerpDuration, 6.0f);
}

TEST_F(FadeTest, FadesInOverSixSecondsAndGoesOnTheFirstFrameStrictlyPastThem) {
    build();
    quarters(6);
    EXPECT_FLOAT_EQ(alpha(), 0.25f);
    quarters(6);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    EXPECT_EQ(color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    quarters(12);
    ASSERT_EQ(engine.clock().time(), 6.0);
    EXPECT_EQ(alpha(), 1.0f) << "exactly 6 s elapsed is still opaque";
    EXPECT_TRUE(fade().lerpNow);
    quarters(1);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(fade().lerpNow);
    quarters(20);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_EQ(color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(FadeTest, FollowsTheGameClock) {
    build();
    engine.clock().set_time_scale(0.5);
    quarters(24);  // 6 s real, 3 s of game clock
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
}

TEST_F(FadeTest, HiddenItIsTransparentAndShownAgainItStartsOver) {
    build(false);
    quarters(8);
    find("Logo").set_active(true);
    EXPECT_EQ(fade().lerpStart, 2.0f);
    EXPECT_EQ(alpha(), 0.0f);
    quarters(12);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);

    find("Logo").set_active(false);
    EXPECT_EQ(alpha(), 0.0f);
    quarters(4);
    find("Logo").set_active(true);
    EXPECT_EQ(fade().lerpStart, 6.0f);
    EXPECT_EQ(alpha(), 0.0f);
    quarters(24);
    EXPECT_EQ(alpha(), 1.0f);
    quarters(1);
    EXPECT_EQ(alpha(), 0.0f);
}

}  // namespace
}  // namespace busline::startup_test
