// The driving screen's drawn instruments in the real gameplay scene: the steering wheel turns
// with the finger that drags it and comes back when the finger lifts, and the speedometer's
// needle and number follow the bus, the number turning red above the speed cameras' 80 km/h,
// and the gear that is in and the engine's state show on the speedometer and their buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/theme.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/drawings.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace busline {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

glm::vec2 centre(const engine::PixelRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
glm::vec2 centre(const engine::UiQuad& q) { return (q.min + q.max) / 2.0f; }

/// The plain quads in `color`.
std::vector<engine::UiQuad> in_color(const engine::UiDrawList& list, engine::Color color) {
    std::vector<engine::UiQuad> out;
    for (const auto& q : list.quads)
        if (q.texture == 0 && q.softness == 0 && q.color == color) out.push_back(q);
    return out;
}

std::size_t glyphs_in(const engine::UiDrawList& list, engine::Color color) {
    return static_cast<std::size_t>(
        std::count_if(list.quads.begin(), list.quads.end(), [&](const auto& q) { return q.texture == 1 && q.color == color; }));
}

class Instruments : public GameplayScene {
protected:
    void SetUp() override {
        GameplayScene::SetUp();
        ASSERT_EQ(font.load(engine::Font::system_path), "");
    }
    /// Level 3 under way, laid out on a 1280 x 720 screen.
    PhysicsBus& drive() {
        GameManagerU& gm = play(3);
        gm.OnClickOKk();
        engine.frame();
        pointer.set_layout(engine::compute_layout(engine, 1280, 720));
        return *gm.playerNew->get_component<PhysicsBus>();
    }
    /// The steering wheel, chosen from the control-mode menu as a player does; its rect.
    engine::PixelRect choose_wheel() {
        GameManagerU::instance->ButtonsControl("control");
        GameManagerU::instance->ButtonsControl("steer");
        engine.frame();
        pointer.set_layout(engine::compute_layout(engine, 1280, 720));
        return rect("SteeringWheel");
    }
    const engine::PixelRect& rect(const char* name) {
        const engine::PixelRect* r = pointer.layout().rect_of(find(name));
        EXPECT_NE(r, nullptr) << name << " is not laid out";
        static const engine::PixelRect none{};
        return r ? *r : none;
    }
    /// What the drawing on `name` paints in its rect now.
    template <class Drawing>
    engine::UiDrawList paint(const char* name) {
        engine::UiCanvas canvas(font, theme, pointer.layout().scale);
        find(name).get_component<Drawing>()->paint(canvas, rect(name));
        return canvas.take();
    }

    engine::Font font;
    engine::UiTheme theme;
    engine::PointerInput pointer;
};

TEST_F(Instruments, TheSteeringWheelTurnsWithTheDragAndComesBackWhenTheFingerLifts) {
    PhysicsBus& bus = drive();
    const engine::PixelRect wheel = choose_wheel();
    const glm::vec2 hub = centre(wheel);
    const float radius = std::min(wheel.width, wheel.height) / 2;

    // The grip on the rim shows how far the wheel is turned: three quarters of a half turn at a full drag.
    auto grip = [&] {
        const auto grips = in_color(paint<scenes::SteeringWheelPicture>("SteeringWheel"), theme.accent);
        EXPECT_EQ(grips.size(), 1u);
        return grips.empty() ? engine::UiQuad{} : grips.front();
    };
    auto expect_turned = [&](float input) {
        const float turn = input * 0.75f * pi;
        const engine::UiQuad q = grip();
        EXPECT_NEAR(q.angle, turn, 1e-4f);
        const glm::vec2 at = hub + glm::vec2(std::sin(turn), -std::cos(turn)) * (radius * 0.9f);
        EXPECT_NEAR(centre(q).x, at.x, 0.01f);
        EXPECT_NEAR(centre(q).y, at.y, 0.01f);
    };
    expect_turned(0.0f);

    struct Drag {
        const char* what;
        float by;     // shares of the wheel's width, to the right
        float input;  // the wheel's value, -1 (full left) to 1 (full right)
    };
    const Drag drags[] = {
        {"a quarter of its width right", 0.25f, 0.5f},
        {"a quarter left", -0.25f, -0.5f},
        {"far right: held at a full turn", 1.5f, 1.0f},
        {"far left", -2.0f, -1.0f},
    };
    pointer.press(0, hub);
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        pointer.move(0, hub + glm::vec2(d.by * wheel.width, 0));
        engine.frame();
        EXPECT_NEAR(bus.input().wheel, d.input, 1e-5f) << "the bus steers as the wheel shows";
        expect_turned(d.input);
    }
    pointer.release(0, hub - glm::vec2(2.0f * wheel.width, 0));
    engine.frame();
    EXPECT_EQ(bus.input().wheel, 0.0f);
    expect_turned(0.0f);
}

TEST_F(Instruments, TheSpeedometerShowsTheBusSpeedAndTurnsRedAboveTheCamerasLimit) {
    PhysicsBus& bus = drive();
    const engine::PixelRect dial = rect("Speedometer");
    const float radius = std::min(dial.width, dial.height) / 2;
    const engine::Color red{1.0f, 0.42f, 0.38f, 1.0f};
    struct Case {
        float kmh;
        std::size_t digits;
        bool over_limit;
    };
    // The dial sweeps 240 degrees from bottom-left (0) over the top (70) to bottom-right (140 and more).
    // Backing up reads as a speed too, without a sign.
    for (const Case c : {Case{0, 1, false}, Case{64, 2, false}, Case{78, 2, false}, Case{83, 2, true},
                         Case{150, 3, true}, Case{-20, 2, false}}) {
        SCOPED_TRACE(c.kmh);
        bus.hold_speed_kmh(c.kmh);
        run_for(0.5);
        const engine::UiDrawList drawn = paint<scenes::Speedometer>("Speedometer");
        // The needle: the long accent bar from the hub.
        std::vector<engine::UiQuad> needles;
        for (const auto& q : in_color(drawn, theme.accent))
            if (q.max.x - q.min.x > radius * 0.5f) needles.push_back(q);
        ASSERT_EQ(needles.size(), 1u);
        const float share = std::min(std::abs(bus.speed_kmh()), 140.0f) / 140.0f;
        EXPECT_NEAR(needles[0].angle, 5.0f / 6.0f * pi + share * 4.0f / 3.0f * pi, 1e-3f);
        EXPECT_NEAR(bus.speed_kmh(), std::abs(c.kmh), 0.5f);
        // The number in white, or in red over the limit; "km/h" under it, in the quieter grey.
        EXPECT_EQ(glyphs_in(drawn, c.over_limit ? red : theme.text), c.digits);
        EXPECT_EQ(glyphs_in(drawn, c.over_limit ? theme.text : red), 0u);
        EXPECT_EQ(glyphs_in(drawn, theme.text_disabled), 4u);
    }
}

TEST_F(Instruments, TheGearAndTheEngineShowOnTheirButtonsAndTheSpeedometer) {
    drive();
    const engine::Color green{0.30f, 0.85f, 0.42f, 1.0f}, red{1.0f, 0.42f, 0.38f, 1.0f};
    const engine::Color plate_green{0.13f, 0.55f, 0.27f, 1.0f}, plate_red{0.86f, 0.20f, 0.16f, 1.0f};
    const engine::Color amber{1.0f, 0.72f, 0.22f, 1.0f};
    auto click = [&](const char* name) { find(name).get_component<engine::Button>()->click(); };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::size_t speedometer_green, speedometer_red;  // "D"; "R" or "OFF"
        engine::Color plate;                             // the gate's lit gear
        engine::Color engine_color;
        std::size_t engine_glyphs;  // its caption's letters: ON, OFF, START
    };
    engine::Color dim = theme.text_disabled;
    dim.a *= 0.8f;
    const Case cases[] = {
        {"running in D", [] {}, 1, 0, plate_green, green, 2},
        {"reverse in", [&] { click("GearButton"); }, 0, 1, plate_red, green, 2},
        {"the engine stopped", [&] { click("EngineButton"); }, 0, 3, plate_red, dim, 3},
        {"turning over on the starter", [&] { click("EngineButton"); }, 0, 1, plate_red, amber, 5},
        {"forward again", [&] { click("GearButton"); }, 1, 0, plate_green, amber, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        engine.frame();
        const engine::UiDrawList speedometer = paint<scenes::Speedometer>("Speedometer");
        EXPECT_EQ(glyphs_in(speedometer, green), c.speedometer_green);
        EXPECT_EQ(glyphs_in(speedometer, red), c.speedometer_red);
        const engine::UiDrawList gate = paint<scenes::GearGate>("GearButton");
        EXPECT_EQ(in_color(gate, c.plate).size(), 1u);
        EXPECT_EQ(in_color(gate, c.plate == plate_red ? plate_green : plate_red).size(), 0u);
        EXPECT_EQ(glyphs_in(paint<scenes::EngineSwitchPicture>("EngineButton"), c.engine_color), c.engine_glyphs);
    }
}

TEST_F(Instruments, OnlyAFingerThatPressedOnTheWheelTurnsItWhileAnotherHoldsThePedal) {
    PhysicsBus& bus = drive();
    const engine::PixelRect wheel = choose_wheel();
    const glm::vec2 hub = centre(wheel);
    auto turn = [&] {
        const auto grips = in_color(paint<scenes::SteeringWheelPicture>("SteeringWheel"), theme.accent);
        return grips.size() == 1 ? grips.front().angle : -100.0f;
    };
    // A finger that lands beside the wheel and slides over it turns nothing.
    const glm::vec2 beside{wheel.x + wheel.width + 150.0f, hub.y - 40.0f};
    pointer.press(0, beside);
    pointer.move(0, hub);
    pointer.move(0, hub + glm::vec2(wheel.width / 4, 0));
    engine.frame();
    EXPECT_EQ(turn(), 0.0f);
    EXPECT_EQ(bus.input().wheel, 0.0f);
    pointer.release(0, hub);
    // One thumb on the accelerator, the other turning the wheel: both act at once.
    pointer.press(0, centre(rect("AcceleratorButton")));
    pointer.press(1, hub);
    pointer.move(1, hub - glm::vec2(wheel.width / 4, 0));
    run_for(1.0);
    EXPECT_EQ(bus.input().throttle, 1.0f);
    EXPECT_NEAR(bus.input().wheel, -0.5f, 1e-5f);
    EXPECT_NEAR(turn(), -0.375f * pi, 1e-4f);
    // Lifting the pedal's thumb leaves the wheel where the other holds it.
    pointer.release(0, centre(rect("AcceleratorButton")));
    engine.frame();
    EXPECT_EQ(bus.input().throttle, 0.0f);
    EXPECT_NEAR(turn(), -0.375f * pi, 1e-4f);
    pointer.release(1, hub);
    engine.frame();
    EXPECT_EQ(turn(), 0.0f);
}

}  // namespace
}  // namespace busline
