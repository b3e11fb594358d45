// A panel coming in: its backdrop fades in place and what stands on it rises into place, over its
// appear time on the real clock, while its rects and touches are the settled ones from the first
// frame; hidden, it fades out where it stood while its touches are gone at once; a panel with no
// appear time is drawn settled at once and gone at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/ui_painter.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/engine/ui/placed.hpp"

namespace {

using engine::GameObject;
using engine_test::place;
using engine::UiQuad;

class PanelAppear : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Font font;
    std::vector<std::string> clicks;

    // At 1280x720: a dialog over the whole screen, hidden, with a card 400..800 x 200..500 and an
    // Ok button on it; it comes in over 0.2 s.
    void SetUp() override {
        ASSERT_EQ(font.load(engine::Font::system_path), "");
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& dialog = e.create_object("Dialog");
            auto& panel = dialog.add_component<engine::Panel>();
            panel.look = engine::Panel::Look::backdrop;
            panel.modal = true;
            panel.appear_seconds = 0.2f;
            dialog.add_component<engine::UiRect>().bleed = true;
            GameObject& card = dialog.add_child("Card");
            place(card, {400, 200}, {400, 300});
            card.add_component<engine::UiCard>();
            GameObject& ok = card.add_child("Ok");
            place(ok, {100, 200}, {200, 80});
            ok.add_component<engine::Text>().text = "OK";
            ok.add_component<engine::Button>().add_listener([this] { clicks.push_back("Ok"); });
            dialog.set_active(false);
        });
        engine.frame();
    }
    engine::Panel& panel() { return *engine.find("Dialog")->get_component<engine::Panel>(); }
    std::vector<UiQuad> paint() {
        return engine::paint_ui(engine, engine::compute_layout(engine, 1280, 720), font).quads;
    }
    /// The dialog as it is drawn settled: the same drawing with no appear time.
    std::vector<UiQuad> settled() {
        const float seconds = panel().appear_seconds;
        panel().appear_seconds = 0.0f;
        auto quads = paint();
        panel().appear_seconds = seconds;
        return quads;
    }
};

/// Every quad of `seen` is the quad of `settled` at the same place, `alpha` times as opaque,
/// and `rise` pixels lower unless it is the backdrop (the first quad, over the whole screen).
void expect_coming_in(const std::vector<UiQuad>& seen, const std::vector<UiQuad>& settled, float alpha, float rise) {
    ASSERT_EQ(seen.size(), settled.size());
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("quad " + std::to_string(i));
        const float down = i == 0 ? 0.0f : rise;
        EXPECT_NEAR(seen[i].min.x, settled[i].min.x, 1e-3f);
        EXPECT_NEAR(seen[i].min.y, settled[i].min.y + down, 1e-3f);
        EXPECT_NEAR(seen[i].max.y, settled[i].max.y + down, 1e-3f);
        EXPECT_NEAR(seen[i].color.a, settled[i].color.a * alpha, 1e-4f);
        EXPECT_EQ(seen[i].color.r, settled[i].color.r);
    }
}

TEST_F(PanelAppear, ItFadesInAndRisesIntoPlaceOverItsTime) {
    engine.find("Dialog")->set_active(true);
    const auto rest = settled();
    EXPECT_EQ(rest.front().max, glm::vec2(1280, 720)) << "the backdrop is drawn first, over the whole screen";
    expect_coming_in(paint(), rest, 0.0f, engine::Panel::appear_rise);
    // Half-way in time it is most of the way there (it eases into place).
    engine.frame(0.1);
    expect_coming_in(paint(), rest, 0.875f, 0.125f * engine::Panel::appear_rise);
    engine.frame(0.1);
    expect_coming_in(paint(), rest, 1.0f, 0.0f);
    engine.frame(1.0);
    expect_coming_in(paint(), rest, 1.0f, 0.0f);
}

TEST_F(PanelAppear, ItsRectsAndTouchesAreSettledFromTheFirstFrame) {
    engine.find("Dialog")->set_active(true);
    engine::PointerInput pointer;
    pointer.set_layout(engine::compute_layout(engine, 1280, 720));
    const engine::PixelRect* ok = pointer.layout().rect_of(*engine.find("Dialog/Card/Ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(*ok, (engine::PixelRect{500, 400, 200, 80}));
    EXPECT_TRUE(pointer.tap(*engine.find("Dialog/Card/Ok")));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
}

TEST_F(PanelAppear, ItComesInByTheRealClockAndAgainEachTimeItIsShown) {
    engine.clock().set_time_scale(0.000001);
    engine.find("Dialog")->set_active(true);
    const auto rest = settled();
    engine.frame(0.2);
    expect_coming_in(paint(), rest, 1.0f, 0.0f);
    engine.find("Dialog")->set_active(false);
    engine.frame(0.5);
    engine.find("Dialog")->set_active(true);
    expect_coming_in(paint(), rest, 0.0f, engine::Panel::appear_rise);
}

TEST_F(PanelAppear, HiddenItFadesOutWhereItStoodWhileItsTouchesAreGoneAtOnce) {
    engine.find("Dialog")->set_active(true);
    engine.frame(1.0);
    const auto rest = settled();
    EXPECT_EQ(paint().size(), rest.size());  // drawn settled: kept for its going out
    engine.find("Dialog")->set_active(false);
    engine::PointerInput pointer;
    pointer.set_layout(engine::compute_layout(engine, 1280, 720));
    EXPECT_EQ(pointer.layout().rect_of(*engine.find("Dialog/Card/Ok")), nullptr);
    pointer.press(0, {600, 440});
    EXPECT_FALSE(pointer.release(0, {600, 440}));
    EXPECT_TRUE(clicks.empty());
    // As it is hidden it still shows whole; half-way it is mostly there and sinking; then gone.
    expect_coming_in(paint(), rest, 1.0f, 0.0f);
    engine.frame(0.1);
    expect_coming_in(paint(), rest, 0.875f, 0.125f * engine::Panel::appear_rise * 0.5f);
    engine.frame(0.1);
    EXPECT_TRUE(paint().empty());
    engine.frame(1.0);
    EXPECT_TRUE(paint().empty());
}

TEST_F(PanelAppear, ShownAgainWhileItGoesOutItComesInWithoutItsOldSelf) {
    engine.find("Dialog")->set_active(true);
    engine.frame(1.0);
    const auto rest = settled();
    paint();
    engine.find("Dialog")->set_active(false);
    engine.frame(0.05);
    paint();
    engine.find("Dialog")->set_active(true);
    expect_coming_in(paint(), rest, 0.0f, engine::Panel::appear_rise);
}

TEST_F(PanelAppear, WithNoAppearTimeItIsDrawnSettledAtOnce) {
    panel().appear_seconds = 0.0f;
    engine.find("Dialog")->set_active(true);
    EXPECT_EQ(panel().appeared(engine.clock().unscaled_time()), 1.0f);
    const auto quads = paint();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.back().color.a, settled().back().color.a);
    EXPECT_GT(quads.front().color.a, 0.0f);
    engine.find("Dialog")->set_active(false);
    EXPECT_TRUE(paint().empty()) << "and gone at once";
}

}  // namespace
