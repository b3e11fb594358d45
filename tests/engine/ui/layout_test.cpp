// Anchored layout: panels fit every landscape screen and keep their touch targets' size.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine::PixelRect;
using engine::UiRect;

// Edges may touch, and the small tolerance absorbs the rounding that scaling brings.
bool inside(const PixelRect& inner, const PixelRect& outer) {
    constexpr float eps = 1e-3f;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps &&
           inner.x + inner.width <= outer.x + outer.width + eps &&
           inner.y + inner.height <= outer.y + outer.height + eps;
}

// Strict comparisons, so two rects that merely share an edge do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Builds the scene anew for each test, so a test may hide objects or change their rects without
// affecting the next one.
class Layouts : public ::testing::Test {
protected:
    engine::Engine engine;

    // A driving screen: a pause panel in the middle, pedals bottom-right, steering bottom-left,
    // a pause button top-right, a caption without its own rect inside the panel.
    void SetUp() override {
        engine_test::load_single_scene(engine, [](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            GameObject& panel = canvas.add_child("PausePanel");
            panel.add_component<engine::Panel>();
            panel.add_component<UiRect>().place({0.5f, 0.5f}, {640, 420});
            GameObject& resume = panel.add_child("ResumeButton");
            auto& resume_rect = resume.add_component<UiRect>();
            // The third argument is the point of the rect that sits on the anchor: here the
            // button's bottom middle lies on the panel's bottom middle. The panel above leaves it
            // out and is centred.
            resume_rect.place({0.5f, 1.0f}, {240, 72}, {0.5f, 1.0f});
            // Both offsets move by the same amount, which lifts the button 24 clear of the panel's
            // edge. Changing only one of them would alter its height instead.
            resume_rect.offset_min.y -= 24;
            resume_rect.offset_max.y -= 24;
            panel.add_child("Title").add_component<engine::Text>().text = "Paused";

            canvas.add_child("Brake").add_component<UiRect>().place({1, 1}, {48, 48}, {1, 1});
            canvas.add_child("Steering").add_component<UiRect>().place({0, 1}, {280, 280}, {0, 1});
            canvas.add_child("Pause").add_component<UiRect>().place({1, 0}, {48, 48}, {1, 0});
            GameObject& hud = canvas.add_child("TopBar");
            auto& bar = hud.add_component<UiRect>();
            // The anchors span the top edge, so the width follows the screen, while the height is
            // just the 64 from the offset.
            bar.anchor_max = {1, 0};
            bar.offset_max = {0, 64};
        });
        engine.frame();
    }

    // Looks an object up by its path, which must exist. One without a rect is recorded as a
    // failure and gives an empty rect, so the remaining checks of the test still run.
    PixelRect rect(const engine::Layout& layout, const char* name) {
        const PixelRect* r = layout.rect_of(*engine.find(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? *r : PixelRect{};
    }
};

TEST_F(Layouts, PanelsFitLandscapeScreensFromFourThirdsToUltraWide) {
    const struct {
        int width, height;
    } screens[] = {{960, 720}, {1280, 720}, {1560, 720}, {1680, 720}, {2560, 1440}};
    for (auto [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const engine::Layout layout = engine::compute_layout(engine, w, h);
        // Height is the short side of each of these screens, so the scale is 1 for the first four
        // and 2 for the last.
        const float scale = h / 720.0f;
        EXPECT_FLOAT_EQ(layout.scale, scale);
        const PixelRect screen{0, 0, float(w), float(h)};
        for (const char* name : {"Canvas/PausePanel", "Canvas/Brake", "Canvas/Steering", "Canvas/Pause",
                                 "Canvas/TopBar"})
            EXPECT_TRUE(inside(rect(layout, name), screen)) << name;

        const PixelRect panel = rect(layout, "Canvas/PausePanel");
        EXPECT_FLOAT_EQ(panel.x + panel.width / 2, w / 2.0f);
        EXPECT_FLOAT_EQ(panel.y + panel.height / 2, h / 2.0f);
        EXPECT_FLOAT_EQ(panel.width, 640 * scale);
        EXPECT_TRUE(inside(rect(layout, "Canvas/PausePanel/ResumeButton"), panel));
        // Without a rect of its own the title takes its parent's, edge for edge.
        EXPECT_EQ(rect(layout, "Canvas/PausePanel/Title"), panel);

        // Touch targets keep 48 reference pixels and stay apart even on the narrowest screen.
        const PixelRect brake = rect(layout, "Canvas/Brake");
        EXPECT_FLOAT_EQ(brake.width, 48 * scale);
        EXPECT_FLOAT_EQ(brake.height, 48 * scale);
        EXPECT_FLOAT_EQ(brake.x + brake.width, float(w));
        EXPECT_FLOAT_EQ(brake.y + brake.height, float(h));
        // At 960 x 720 steering covers x 0 to 280 and the brake x 912 to 960, which leaves 632
        // between them; wider screens only add to that.
        EXPECT_FALSE(overlap(brake, rect(layout, "Canvas/Steering")));
        const PixelRect bar = rect(layout, "Canvas/TopBar");
        EXPECT_FLOAT_EQ(bar.width, float(w));
        EXPECT_FLOAT_EQ(bar.height, 64 * scale);
    }
}

TEST_F(Layouts, DoubleResolutionDoublesEveryRect) {
    const engine::Layout small = engine::compute_layout(engine, 1280, 720);
    const engine::Layout large = engine::compute_layout(engine, 2560, 1440);
    // Entries are compared by index below, so lists of different length have to stop the test.
    ASSERT_EQ(small.entries().size(), large.entries().size());
    for (std::size_t i = 0; i < small.entries().size(); ++i) {
        const PixelRect a = small.entries()[i].rect, b = large.entries()[i].rect;
        EXPECT_FLOAT_EQ(b.x, 2 * a.x);
        EXPECT_FLOAT_EQ(b.y, 2 * a.y);
        EXPECT_FLOAT_EQ(b.width, 2 * a.width);
        EXPECT_FLOAT_EQ(b.height, 2 * a.height);
    }
}

TEST_F(Layouts, HiddenObjectsAndTheirChildrenAreNotLaidOut) {
    engine.find("Canvas/PausePanel")->set_active(false);
    const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
    EXPECT_EQ(layout.rect_of(*engine.find("Canvas/PausePanel")), nullptr);
    // The button itself was not switched off; it is left out because its parent is hidden.
    // Siblings of the panel, like the brake, keep their rects.
    EXPECT_EQ(layout.rect_of(*engine.find("Canvas/PausePanel/ResumeButton")), nullptr);
    EXPECT_NE(layout.rect_of(*engine.find("Canvas/Brake")), nullptr);
}

TEST_F(Layouts, EntriesFollowHierarchyOrderAndRootsFillTheScreen) {
    const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
    std::vector<std::string> names;
    for (auto& entry : layout.entries()) names.push_back(entry.object->name());
    // Depth first: a parent comes before its children, and siblings stand in the order they were
    // added.
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "PausePanel", "ResumeButton", "Title", "Brake",
                                               "Steering", "Pause", "TopBar"}));
    EXPECT_EQ(rect(layout, "Canvas"), (PixelRect{0, 0, 1280, 720}));
}

TEST_F(Layouts, StretchKeepsAMarginAndCrossedOffsetsGiveAnEmptyRect) {
    auto& r = *engine.find("Canvas/PausePanel")->get_component<UiRect>();
    r.stretch(10);
    PixelRect panel = rect(engine::compute_layout(engine, 1440, 1440), "Canvas/PausePanel");
    // The short side of 1440 gives a scale of 2, so the margin of 10 becomes 20 pixels on each
    // side and 1440 - 40 = 1400 remain.
    EXPECT_EQ(panel, (PixelRect{20, 20, 1400, 1400}));
    // The rect still stretches across the screen, so on 1280 the left edge lands at 800 and the
    // right one at 1280 - 800 = 480. The width of -320 that would follow is cut to 0.
    r.offset_min = {800, 0};
    r.offset_max = {-800, 0};
    panel = rect(engine::compute_layout(engine, 1280, 720), "Canvas/PausePanel");
    EXPECT_EQ(panel.width, 0.0f);
}

TEST_F(Layouts, TheShortSideSetsTheScaleSoPortraitAndLandscapeAgree) {
    EXPECT_FLOAT_EQ(engine::compute_layout(engine, 1560, 720).scale, 1.0f);
    EXPECT_FLOAT_EQ(engine::compute_layout(engine, 720, 1560).scale, 1.0f);
    // 1170 / 720 = 1.625, a scale that is not a whole number.
    EXPECT_FLOAT_EQ(engine::compute_layout(engine, 2532, 1170).scale, 1170 / 720.0f);
}

TEST_F(Layouts, RootsKeepInsideTheSafeAreaAndBackdropsBleedPastIt) {
    // The insets run left, top, right, bottom and are screen pixels, which the scale does not
    // touch.
    const engine::SafeArea notch{132, 0, 132, 63};
    GameObject& canvas = *engine.find("Canvas");
    GameObject& sheet = canvas.add_child("Backdrop");
    auto& backdrop = sheet.add_component<UiRect>();
    backdrop.bleed = true;
    // What stands on the backdrop keeps to the safe area: a button in its bottom-left corner.
    sheet.add_child("Back").add_component<UiRect>().pin({0, 1}, {200 / 1.625f, 100 / 1.625f});
    const engine::Layout layout = engine::compute_layout(engine, 2532, 1170, notch);
    // Leaves 2268 x 1107, starting 132 in from the left.
    EXPECT_EQ(layout.safe_rect, (PixelRect{132, 0, 2532 - 264, 1170 - 63}));
    EXPECT_EQ(rect(layout, "Canvas"), layout.safe_rect);
    EXPECT_EQ(rect(layout, "Canvas/Backdrop"), (PixelRect{0, 0, 2532, 1170}));
    // Bleeding is not passed on: the backdrop starts at x 0, but its child is placed against the
    // safe area, at x 132 and y 1007.
    EXPECT_EQ(rect(layout, "Canvas/Backdrop/Back"), (PixelRect{132, 1170 - 63 - 100, 200, 100}));
    const PixelRect brake = rect(layout, "Canvas/Brake");
    EXPECT_FLOAT_EQ(brake.x + brake.width, 2532 - 132.0f);
    EXPECT_FLOAT_EQ(brake.y + brake.height, 1170 - 63.0f);
    EXPECT_FLOAT_EQ(rect(layout, "Canvas/Steering").x, 132.0f);
}

TEST_F(Layouts, PinnedRectsSitAnInsetInFromTheirCornerOrEdge) {
    struct Case {
        glm::vec2 anchor;
        PixelRect expected;  // on a 1280 x 720 screen, a 100 x 50 rect, 24 px in
    };
    // The inset points inwards from the right and bottom edges, so an anchor of 1 gives 1280 - 100
    // - 24 = 1156. At an anchor of 0.5 there is no edge to move away from and the inset simply
    // shifts right or down: 640 - 50 + 24 = 614.
    const Case cases[] = {
        {{0, 0}, {24, 24, 100, 50}},
        {{1, 0}, {1280 - 124, 24, 100, 50}},
        {{1, 1}, {1280 - 124, 720 - 74, 100, 50}},
        {{0, 1}, {24, 720 - 74, 100, 50}},
        {{0.5f, 0}, {640 - 50 + 24, 24, 100, 50}},
        {{0.5f, 0.5f}, {640 - 50 + 24, 360 - 25 + 24, 100, 50}},
    };
    auto& brake = *engine.find("Canvas/Brake")->get_component<UiRect>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y));
        // Each pin replaces the placement before it, so the cases can share one rect.
        brake.pin(c.anchor, {100, 50}, {24, 24});
        EXPECT_EQ(rect(engine::compute_layout(engine, 1280, 720), "Canvas/Brake"), c.expected);
    }
}

/// A container `name` at the top-left, 600 x 200 at 720 p, with `count` children.
GameObject& container(engine::Engine& engine, const char* name, int count) {
    GameObject& box = engine.find("Canvas")->add_child(name);
    box.add_component<UiRect>().pin({0, 0}, {600, 200});
    for (int i = 0; i < count; ++i) {
        GameObject& child = box.add_child("Item" + std::to_string(i));
        // Containers place their children: a child's own rect is not read.
        child.add_component<UiRect>().pin({1, 1}, {5, 5});
        child.add_child("Caption");
    }
    return box;
}

TEST_F(Layouts, RowsAndColumnsPlaceTheirShownChildrenInOrder) {
    GameObject& row = container(engine, "Row", 3);
    auto& r = row.add_component<engine::UiRow>();
    r.item_width = 100;
    r.spacing = 20;
    r.align = 0.0f;
    GameObject& column = container(engine, "Column", 3);
    auto& c = column.add_component<engine::UiColumn>();
    c.spacing = 10;
    // A hidden child takes neither a share nor a gap, so the column is divided as if it had two
    // children.
    column.child(1).set_active(false);

    engine::Layout layout = engine::compute_layout(engine, 2560, 1440);
    EXPECT_EQ(rect(layout, "Canvas/Row/Item0"), (PixelRect{0, 0, 200, 400}));
    // At scale 2 an item is 200 wide and a gap 40, so the third one starts at 2 * 240 = 480. Items
    // take the row's full height.
    EXPECT_EQ(rect(layout, "Canvas/Row/Item2"), (PixelRect{480, 0, 200, 400}));
    EXPECT_EQ(rect(layout, "Canvas/Row/Item2/Caption"), (PixelRect{480, 0, 200, 400}));
    // Equal shares of the column's height among the two children shown.
    EXPECT_EQ(rect(layout, "Canvas/Column/Item0"), (PixelRect{0, 0, 1200, 190}));
    // The height of 200 less one gap of 10 leaves 95 for each, 190 at scale 2. The second one
    // shown starts at (95 + 10) * 2 = 210.
    EXPECT_EQ(rect(layout, "Canvas/Column/Item2"), (PixelRect{0, 210, 1200, 190}));

    r.align = 0.5f;
    layout = engine::compute_layout(engine, 1280, 720);
    // Three items and two gaps take 340 of the 600, and an align of 0.5 puts half of the remaining
    // 260 in front of them.
    EXPECT_EQ(rect(layout, "Canvas/Row/Item0"), (PixelRect{130, 0, 100, 200}));
}

TEST_F(Layouts, GridsNarrowToFitAndScrollByWholeRows) {
    struct Case {
        const char* what;
        float width, scroll;
        int first_shown, last_shown;
        PixelRect first_rect;
    };
    // Twenty 100 x 40 cells, 20 apart, in a grid 200 high: three rows fit.
    const Case cases[] = {
        {"five across, four rows, the first three shown", 600, 0.0f, 0, 14, {10, 20, 100, 40}},
        {"scrolled to the end", 600, 1.0f, 5, 19, {10, 20, 100, 40}},
        {"half-way rounds to a whole row", 600, 0.4f, 0, 14, {10, 20, 100, 40}},
        {"too narrow for five: three across", 350, 0.0f, 0, 8, {5, 20, 100, 40}},
        {"three across, scrolled to the end", 350, 1.0f, 12, 19, {5, 20, 100, 40}},
    };
    GameObject& box = container(engine, "Grid", 20);
    auto& g = box.add_component<engine::UiGrid>();
    // An upper limit: a grid too narrow for this many uses fewer.
    g.columns = 5;
    g.cell = {100, 40};
    g.spacing = {20, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.get_component<UiRect>()->pin({0, 0}, {c.width, 200});
        // A fraction of the rows that do not fit. Five across make four rows with one to scroll,
        // so 0.4 rounds to row 0 and 1 starts at row 1, item 5. Three across make seven rows with
        // four to scroll, so 1 starts at row 4, item 12, and the last row holds just 18 and 19.
        g.scroll = c.scroll;
        const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
        for (int i = 0; i < 20; ++i) {
            const bool shown = i >= c.first_shown && i <= c.last_shown;
            // Items scrolled out get no rect at all, and neither do the captions below them.
            EXPECT_EQ(layout.rect_of(box.child(i)) != nullptr, shown) << i;
            EXPECT_EQ(layout.rect_of(*box.child(i).find_child("Caption")) != nullptr, shown) << i;
        }
        // Whichever item comes first sits at the same place, because scrolling by whole rows never
        // leaves one partly cut.
        EXPECT_EQ(rect(layout, ("Canvas/Grid/Item" + std::to_string(c.first_shown)).c_str()), c.first_rect);
    }
}

TEST_F(Layouts, StacksShowTheNewestMessagesOnTopAsManyAsFit) {
    // Five messages, 40 high and 10 apart, in a stack 140 high: three fit.
    GameObject& box = container(engine, "Stack", 5);
    box.get_component<UiRect>()->pin({0, 0}, {600, 140});
    auto& stack = box.add_component<engine::UiStack>();
    // Three messages and two gaps take 3 * 40 + 2 * 10 = 140, exactly the height of the stack.
    stack.item_height = 40;
    stack.spacing = 10;
    // Everything starts hidden, so the order depends on when the steps below show an item and not
    // on its place among the children.
    for (int i = 0; i < 5; ++i) box.child(i).set_active(false);
    auto item = [&](int i) -> GameObject& { return box.child(i); };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool frame;  // whether a frame is played after the change, so that the stack notes it
        // Item numbers expected to be visible, topmost first; an item not listed must have no
        // rect.
        std::vector<int> top_down;
    };
    // The steps build on each other and have to run in this order. Item 1 stays active from the
    // first step on: it loses its rect when 2 comes as the fourth message, returns when 3 is
    // hidden, and drops out again when 3 is shown anew. By then 3 goes on top and not back to its
    // former place.
    const Step steps[] = {
        {"two shown together keep their order", [&] { item(0).set_active(true), item(1).set_active(true); }, true, {0, 1}},
        {"a newer one comes on top", [&] { item(3).set_active(true); }, true, {3, 0, 1}},
        {"one shown this frame is newest before the stack notes it", [&] { item(2).set_active(true); }, false,
         {2, 3, 0}},
        {"the oldest waits while three newer show", [] {}, true, {2, 3, 0}},
        {"it comes back when a newer one goes", [&] { item(3).set_active(false); }, true, {2, 0, 1}},
        {"shown again, it is the newest", [&] { item(3).set_active(true); }, true, {3, 2, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Skipped for the third step, so that layout must put item 2 on top by itself, before a
        // frame has let the stack record it.
        if (step.frame) engine.frame();
        const engine::Layout layout = engine::compute_layout(engine, 1280, 720);
        for (int i = 0; i < 5; ++i) {
            const auto at = std::find(step.top_down.begin(), step.top_down.end(), i);
            const PixelRect* r = layout.rect_of(item(i));
            const PixelRect* caption = layout.rect_of(*item(i).find_child("Caption"));
            if (at == step.top_down.end()) {
                EXPECT_EQ(r, nullptr) << i;
                EXPECT_EQ(caption, nullptr) << i;
                continue;
            }
            const float row = static_cast<float>(at - step.top_down.begin());
            ASSERT_NE(r, nullptr) << i;
            // Rows are 50 apart, the height of 40 plus the gap of 10, so the third message lies at
            // y 100.
            EXPECT_EQ(*r, (PixelRect{0, row * 50, 600, 40})) << i;
            ASSERT_NE(caption, nullptr) << i;
        }
    }
}

TEST(LayoutArguments, ScreenSizesAndSafeAreasAreReadOrRefused) {
    EXPECT_EQ(engine::parse_screen_size("1560x720"), glm::ivec2(1560, 720));
    EXPECT_EQ(engine::parse_safe_area("132,0,132,63"), (engine::SafeArea{132, 0, 132, 63}));
    // Besides missing or surplus parts, signs and spaces are refused, and so are sizes out of
    // range at either end, such as 12 and 9999.
    for (const char* bad : {"", "1280", "1280x", "x720", "1280x720x2", "-1280x720", "12x720", "1280x 720", "9999x720"})
        EXPECT_FALSE(engine::parse_screen_size(bad)) << bad;
    // Exactly four numbers are needed. A trailing comma is refused like a missing number, and an
    // inset can be neither negative nor as large as 5000.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,-2,3,4", "a,b,c,d", "1,2,3,", "5000,0,0,0"})
        EXPECT_FALSE(engine::parse_safe_area(bad)) << bad;
}

}  // namespace
