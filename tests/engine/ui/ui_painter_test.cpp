// The draw list: what each widget becomes, in hierarchy order, and only while shown.

#include <gtest/gtest.h>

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

// Compares exactly, with no tolerance, so it suits only rects whose edges come out as exact
// floats. A rect {110, 110, 50, 20} matches the corners (110, 110) and (160, 130). Colour, radius
// and texture are left to the caller.
bool same(const UiQuad& q, engine::PixelRect r) {
    return q.min == glm::vec2(r.x, r.y) && q.max == glm::vec2(r.x + r.width, r.y + r.height);
}

/// The plain quads, shadows left out.
std::vector<UiQuad> plain(const engine::UiDrawList& list) {
    std::vector<UiQuad> out;
    // The helpers sort quads by two fields: texture 1 is a glyph, texture 0 with softness above 0
    // is a shadow, and texture 0 with softness 0 is a widget's own face.
    for (auto& q : list.quads)
        if (q.texture == 0 && q.softness == 0) out.push_back(q);
    return out;
}

std::vector<UiQuad> shadows(const engine::UiDrawList& list) {
    std::vector<UiQuad> out;
    for (auto& q : list.quads)
        if (q.texture == 0 && q.softness > 0) out.push_back(q);
    return out;
}

/// Draws a ring of its rect's size, so the tests can see where a drawing lands in the order.
class Ring : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& r) const override {
        // The border of 3 is what the order test looks for: it finds the ring as the quad whose
        // border is above 0.
        canvas.outline(r, {1, 0, 1, 1}, r.height / 2, 3);
    }
};

std::size_t glyphs(const engine::UiDrawList& list) {
    std::size_t n = 0;
    // The comparison adds 1 for a glyph quad and 0 for another.
    for (auto& q : list.quads) n += q.texture == 1;
    return n;
}

class Painting : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Font font;
    // A default theme that the expected colours and sizes are read from. It is not handed to
    // paint_ui, so changing it here would change the expectations and not the drawing.
    engine::UiTheme theme;

    // At 1280×720: a panel 100..500 × 100..400 holding a gauge, a button with a caption on a
    // child and a wrapped label; a slider beside it.
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no test measures glyphs
        // after the font failed to load.
        ASSERT_EQ(font.load(engine::Font::system_path), "");
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            GameObject& panel = canvas.add_child("Panel");
            panel.add_component<engine::Panel>();
            place(panel, {100, 100}, {400, 300});
            GameObject& gauge = panel.add_child("Fuel");
            // Offsets count from the parent's corner: 10 inside a panel at 100 puts the gauge at
            // 110..310 × 110..130, and a fill of 0.25 covers 50 of its 200 px.
            place(gauge, {10, 10}, {200, 20});
            auto& image = gauge.add_component<engine::Image>();
            image.set_fill_amount(0.25f);
            image.color = {0, 1, 0, 1};
            GameObject& ok = panel.add_child("Ok");
            // On screen this is 200..400 × 300..360, the band by which later tests tell the
            // caption's glyphs from the label's.
            place(ok, {100, 200}, {200, 60});
            ok.add_component<engine::Button>();
            ok.add_child("Caption").add_component<engine::Text>().text = "OK";
            GameObject& label = panel.add_child("Info");
            place(label, {10, 50}, {150, 100});
            label.add_component<engine::Text>().text = "Drive carefully to every bus station";
            GameObject& slider = canvas.add_child("Volume");
            place(slider, {600, 100}, {200, 20});
            auto& volume = slider.add_component<engine::Slider>();
            volume.set_value(0.5f);
            // Not interactable, so the slider draws a track and a fill but no knob. The plain
            // quads then number six, and several tests rely on those indices.
            volume.interactable = false;
        });
        engine.frame();
    }

    engine::UiDrawList paint(int w = 1280, int h = 720) {
        // The layout is computed anew on each call, so a component changed or a screen size passed
        // by a test shows in the next list.
        return engine::paint_ui(engine, engine::compute_layout(engine, w, h), font);
    }
};

TEST_F(Painting, EachWidgetBecomesItsQuadsInHierarchyOrder) {
    const auto list = paint();
    const auto quads = plain(list);
    // Two quads each for the gauge and the slider, one each for the panel and the button; the
    // glyphs and shadows in between are filtered out, so these indices are not those of the full
    // list.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_TRUE(same(quads[0], {100, 100, 400, 300}));  // the panel's card, rounded
    EXPECT_EQ(quads[0].color, theme.panel);
    EXPECT_FLOAT_EQ(quads[0].radius, theme.panel_radius);
    EXPECT_TRUE(same(quads[1], {110, 110, 200, 20}));  // the gauge's track…
    EXPECT_EQ(quads[1].color, theme.track);
    EXPECT_TRUE(same(quads[2], {110, 110, 50, 20}));  // …and a quarter filled in its tint
    EXPECT_EQ(quads[2].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(same(quads[3], {200, 300, 200, 60}));
    EXPECT_EQ(quads[3].color, theme.accent);
    EXPECT_TRUE(same(quads[4], {600, 100, 200, 20}));
    // Half of the slider's 200 px, for its value of 0.5.
    EXPECT_TRUE(same(quads[5], {600, 100, 100, 20}));
    EXPECT_EQ(quads[5].color, theme.accent);
    // The slider comes after the panel's texts: later siblings lie on top.
    EXPECT_EQ(list.quads.back().min, quads[5].min);
}

TEST_F(Painting, CardsAndButtonsCastASoftShadowBelowThemselves) {
    // Twice 1280×720 in both directions, so positions, sizes, drop and blur should all double: the
    // button's 200, 300, 200, 60 becomes 400, 600, 400, 120 before the drop is added.
    const auto list = shadows(paint(2560, 1440));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(same(list[0], {200, 200 + 2 * theme.shadow_drop, 800, 600}));
    EXPECT_FLOAT_EQ(list[0].softness, 2 * theme.shadow_blur);
    EXPECT_TRUE(same(list[1], {400, 600 + 2 * theme.shadow_drop, 400, 120}));
    EXPECT_EQ(list[1].color, theme.shadow);
}

TEST_F(Painting, ADraggableSliderHasAKnobAtItsValueAndALabelledOneShowsItsValue) {
    GameObject& volume = *engine.find("Canvas/Volume");
    auto& slider = *volume.get_component<engine::Slider>();
    slider.interactable = true;
    auto quads = plain(paint());
    // Two more than the six of a slider that cannot be dragged; the last one is centred at 600 +
    // 0.5 × 200 = 700.
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_FLOAT_EQ((quads.back().min.x + quads.back().max.x) / 2, 700.0f);
    EXPECT_EQ(quads.back().color, theme.text);

    volume.add_component<engine::Text>().text = "Volume";
    slider.show_value = true;
    slider.unit = "%";
    // The maximum is raised first, so that 150 lies within the range at the moment it is set.
    slider.max_value = 200;
    slider.set_value(150);
    const auto list = paint();
    quads = plain(list);
    std::size_t letters = 0;
    // Only the slider's row has glyphs starting above 110, since the panel's texts begin at about
    // 150. Six letters of the label and four of the value make ten.
    for (auto& q : list.quads) letters += q.texture == 1 && q.min.y < 110;
    EXPECT_EQ(letters, std::string("Volume150%").size());
    // The track moves below the label.
    EXPECT_GT(quads[4].min.y, 110.0f);
}

TEST_F(Painting, DrawingsPaintAfterTheirWidgetAndBeforeTheirChildren) {
    engine.find("Canvas/Panel/Ok")->add_component<Ring>();
    const auto list = paint();
    // Zero doubles as not found. A missing ring fails the first comparison below and a missing
    // caption the second, because no index is less than 0.
    std::size_t ring = 0, face = 0, caption = 0;
    for (std::size_t i = 0; i < list.quads.size(); ++i) {
        const UiQuad& q = list.quads[i];
        if (q.border > 0) ring = i;
        // The slider's fill has the accent colour too, so the rect is needed to pick out the
        // button's face.
        if (q.texture == 0 && q.color == theme.accent && same(q, {200, 300, 200, 60})) face = i;
        // Keeps the first glyph found in the button's band, so the ring must come before the whole
        // caption and not just before its last letter.
        if (q.texture == 1 && q.min.y >= 300 && q.max.y <= 360) caption = caption ? caption : i;
    }
    EXPECT_LT(face, ring);
    EXPECT_LT(ring, caption);
    EXPECT_FLOAT_EQ(list.quads[ring].border, 3.0f);
}

TEST_F(Painting, ButtonCaptionsAreCentredAndLabelsWrappedInTheirRects) {
    const auto list = paint();
    std::vector<UiQuad> caption, label;
    for (auto& q : list.quads) {
        if (q.texture != 1) continue;
        (q.min.y >= 300 && q.max.y <= 360 ? caption : label).push_back(q);
    }
    ASSERT_EQ(caption.size(), 2u);
    // The gaps to the button's edges at 200 and 400. They may differ by up to 4 px, as glyph quads
    // need not be symmetric around their letters.
    const float left = caption.front().min.x - 200, right = 400 - caption.back().max.x;
    EXPECT_NEAR(left, right, 4.0f);
    ASSERT_GT(label.size(), 20u);
    float lowest = 0;
    // Glyph quads reach past the letters' outlines by the distance field's reach.
    const float reach = engine::Font::field_reach * engine::text_body / engine::Font::bake_size + 1;
    for (auto& q : label) {
        // The label's rect spans 110..260, widened by the reach on both sides.
        EXPECT_GE(q.min.x, 110 - reach);
        EXPECT_LE(q.max.x, 260 + reach);
        lowest = std::max(lowest, q.max.y);
    }
    EXPECT_GT(lowest, 150 + font.line_height(engine::text_body));  // more than one line
}

TEST_F(Painting, AHeldButtonSinksWithoutItsShadowAndAnUnusableOneIsGrey) {
    engine::PointerInput pointer;
    // The pointer needs the layout before the press, to find what lies under (300, 330), the
    // centre of the button.
    pointer.set_layout(engine::compute_layout(engine, 1280, 720));
    pointer.press(0, {300, 330});
    auto list = paint();
    EXPECT_EQ(plain(list)[3].color, theme.accent_pressed);
    EXPECT_TRUE(same(plain(list)[3], {200, 300 + theme.press_depth, 200, 60}));
    EXPECT_EQ(shadows(list).size(), 1u);  // the panel's alone
    pointer.release(0, {300, 330});
    engine.find("Canvas/Panel/Ok")->get_component<engine::Button>()->interactable = false;
    list = paint();
    EXPECT_EQ(plain(list)[3].color, theme.disabled);
    EXPECT_EQ(shadows(list).size(), 1u);
    // Made usable again before the look changes, or the disabled colour would hide the plain
    // look's own.
    engine.find("Canvas/Panel/Ok")->get_component<engine::Button>()->interactable = true;
    engine.find("Canvas/Panel/Ok")->get_component<engine::Button>()->look = engine::Button::Look::plain;
    EXPECT_EQ(plain(paint())[3].color, theme.raised);
}

TEST_F(Painting, OnlyObjectsShownInTheSceneAreDrawn) {
    // Taken before the panel is hidden, so it still holds the panel's rects; painting must check
    // for itself what is shown. What remains is the slider's track and fill, with no glyphs.
    engine::Layout layout = engine::compute_layout(engine, 1280, 720);
    engine.find("Canvas/Panel")->set_active(false);
    // Also from a layout made while it was still shown.
    for (const auto& list : {engine::paint_ui(engine, layout, font), paint()}) {
        ASSERT_EQ(plain(list).size(), 2u);
        EXPECT_EQ(glyphs(list), 0u);
    }
}

TEST_F(Painting, OverlayBoxesComeLastWithTheirText) {
    engine.overlay().box({10, 600, 300, 40}, "Loading");
    const auto list = paint();
    const auto quads = plain(list);
    EXPECT_TRUE(same(quads.back(), {10, 600, 300, 40}));
    EXPECT_EQ(quads.back().color, theme.overlay_box);
    // The box is the last plain quad, yet a glyph ends the full list: the text lies on top of its
    // own box, within 600..640.
    ASSERT_EQ(list.quads.back().texture, 1);
    EXPECT_GE(list.quads.back().min.y, 600.0f);
    EXPECT_LE(list.quads.back().max.y, 640.0f);
}

TEST_F(Painting, TextsScaleWithTheScreen) {
    const auto small = paint(1280, 720), large = paint(2560, 1440);
    // Equal counts let the loop pair quads by index. With each position doubled, the wrapped label
    // must also break at the same words in both sizes.
    ASSERT_EQ(small.quads.size(), large.quads.size());
    for (std::size_t i = 0; i < small.quads.size(); ++i) {
        EXPECT_NEAR(large.quads[i].min.x, 2 * small.quads[i].min.x, 1e-2f);
        EXPECT_NEAR(large.quads[i].max.y, 2 * small.quads[i].max.y, 1e-2f);
    }
}

TEST_F(Painting, WithoutAFontTextsDrawAsNothing) {
    engine::Font missing;
    // The load fails and its result is ignored. Painting must still work with such a font: no
    // glyphs, but the same six plain quads.
    missing.load("/nonexistent/font.ttf");
    const auto list = engine::paint_ui(engine, engine::compute_layout(engine, 1280, 720), missing);
    EXPECT_EQ(glyphs(list), 0u);
    EXPECT_EQ(plain(list).size(), 6u);
}

}  // namespace
