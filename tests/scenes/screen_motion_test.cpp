// The screens' small behaviours on the real clock: the parking gauge shows only while it fills
// and lingers half a game second after, and the reward counts up over a second and a half of
// real time, also on a frozen game clock, starting over each time it is shown.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/widgets.hpp"
#include "src/scenes/screen_motion.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class ScreenMotion : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& canvas = e.create_object("Canvas");
            auto& gauge = canvas.add_child("ParkingGauge").add_component<engine::Image>();
            gauge.set_fill_amount(0.0f);
            canvas.add_component<scenes::ShownWhileFilling>(engine::Ref<engine::Image>(gauge));
            auto& reward = canvas.add_child("Reward");
            reward.add_component<engine::Text>();
            reward.add_component<scenes::CountUp>(5000, "+", " coins");
            reward.set_active(false);
        });
    }
    engine::Image& gauge() { return *find("Canvas/ParkingGauge").get_component<engine::Image>(); }
    bool gauge_shown() { return find("Canvas/ParkingGauge").active_self(); }
    const std::string& reward() { return find("Canvas/Reward").get_component<engine::Text>()->text; }
    /// The fill raised a little each frame for `seconds` of game time, as a bus waiting at a stand raises it.
    void fill_for(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) {
            gauge().set_fill_amount(gauge().fill_amount() + 0.1f * static_cast<float>(engine.clock().delta_time()));
            engine.frame();
        }
    }
    void wait(double seconds) {
        const double until = engine.clock().time() + seconds;
        while (engine.clock().time() < until - 1e-9) engine.frame();
    }
};

TEST_F(ScreenMotion, TheParkingGaugeShowsWhileItFillsAndLingersHalfAGameSecond) {
    EXPECT_FALSE(gauge_shown()) << "hidden from the start, before anything fills it";
    wait(1.0);
    EXPECT_FALSE(gauge_shown());
    fill_for(1.0);
    EXPECT_TRUE(gauge_shown());
    wait(0.4);
    EXPECT_TRUE(gauge_shown()) << "still up just after the fill stops";
    wait(0.2);
    EXPECT_FALSE(gauge_shown());
    // Emptied for the next stand: a falling fill shows nothing.
    gauge().set_fill_amount(0.0f);
    wait(0.1);
    EXPECT_FALSE(gauge_shown());
    // The linger follows the game clock: at half speed it lasts a whole second of real time.
    engine.clock().set_time_scale(0.5);
    fill_for(0.5);
    EXPECT_TRUE(gauge_shown());
    engine.run_frames(30);  // 0.86 s of real time, 0.43 s of game time
    EXPECT_TRUE(gauge_shown());
    engine.run_frames(6);
    EXPECT_FALSE(gauge_shown());
}

TEST_F(ScreenMotion, TheRewardCountsUpInRealTimeEachTimeItIsShown) {
    // The end panels stand the game clock almost still; the count goes on in real time.
    engine.clock().set_time_scale(0.000001);
    find("Canvas/Reward").set_active(true);
    EXPECT_EQ(reward(), "+0 coins") << "from nothing, in the frame it is shown";
    int last = 0;
    auto count = [&] { return std::stoi(reward().substr(1)); };
    for (int frame = 0; frame < 52; ++frame) {  // a frame short of 1.5 s of real time
        engine.frame();
        ASSERT_GE(count(), last);
        last = count();
    }
    EXPECT_GT(last, 4800);
    EXPECT_LT(last, 5000);
    EXPECT_EQ(reward().substr(reward().size() - 6), " coins");
    engine.run_frames(2);
    EXPECT_EQ(reward(), "+5000 coins");
    engine.run_frames(35);
    EXPECT_EQ(reward(), "+5000 coins") << "and it stays there";
    // Shown again (the next level's panel): it starts over.
    find("Canvas/Reward").set_active(false);
    engine.frame();
    find("Canvas/Reward").set_active(true);
    EXPECT_EQ(reward(), "+0 coins");
    engine.run_frames(26);  // half of the count
    EXPECT_NEAR(count(), 2500, 150);
}

class ParkingGauge : public GameplayScene {};

TEST_F(ParkingGauge, ShowsWhileTheBusWaitsAtTheStandOnly) {
    GameManagerU& gm = play(3);
    gm.OnClickOKk();
    engine.frame();
    auto& bus = *gm.playerNew->get_component<engine::Collider>();
    auto& stand = *find("ParkingBay").get_component<engine::Collider>();
    const auto& gauge = *find("ParkingGauge").get_component<engine::Image>();
    run_for(1.0);
    EXPECT_FALSE(shown("ParkingGauge")) << "not while driving";
    // A second at the stand: each fixed step's stay raises the fill.
    const double until = engine.clock().time() + 1.0;
    while (engine.clock().time() < until) {
        engine::deliver_contact(engine::ContactPhase::stay, bus, stand);
        engine.frame();
    }
    EXPECT_TRUE(shown("ParkingGauge"));
    EXPECT_GT(gauge.fill_amount(), 0.05f);
    run_for(0.4);
    EXPECT_TRUE(shown("ParkingGauge"));
    run_for(0.2);
    EXPECT_FALSE(shown("ParkingGauge")) << "gone half a second after the bus left the stand";
}

}  // namespace
}  // namespace busline
