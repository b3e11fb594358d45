// Touches on the laid-out widgets: clicks, drags off, top-most controls, covers and dialogs that
// take the touches beneath them, several fingers, sliders, the steering drag, and a finger
// scrolling a grid by its scroll bar, and pedals that follow the finger.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/engine/ui/placed.hpp"
#include "tests/engine/ui/card_grid.hpp"

namespace {

using engine::GameObject;
using engine_test::place;
using engine::UiRect;

// The tests feed presses, moves and releases to a PointerInput by finger number and check what
// they do to buttons, sliders, a draggable and a grid. Each fixture builds a scene on a canvas,
// runs a frame and hands the pointer a computed layout. That layout is a snapshot, so a case that
// moves, shows or scrolls something calls relayout before touching again, while flags such as
// hidden or non-interactable count at once. Button listeners append names to clicks, so its
// content and order show which buttons were clicked. Touches holds the plain controls, Covers adds
// panels over them, and ScrolledGrid stands apart with a grid and its bar.
class Touches : public ::testing::Test {
protected:
    engine::Engine engine;
    // Declared after the engine, so it is destroyed first, while the buttons it may still hold
    // exist.
    engine::PointerInput pointer;
    std::vector<std::string> clicks;

    // At 1280×720 (scale 1): Ok at (100..300, 100..180); Over lies on Ok's right half;
    // Gas and Brake bottom-right; a slider and a steering wheel bottom-left.
    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            button(canvas, "Ok", {100, 100}, {200, 80});
            // Later children lie on top of earlier ones, so Over must be added after Ok to win the
            // shared strip from x 200 to 300.
            button(canvas, "Over", {200, 100}, {100, 80});
            button(canvas, "Gas", {1100, 500}, {100, 150});
            button(canvas, "Brake", {950, 500}, {100, 150});
            GameObject& slider = canvas.add_child("Volume");
            place(slider, {100, 300}, {400, 40});
            auto& s = slider.add_component<engine::Slider>();
            // Ten units over a rect 400 pixels wide make 40 pixels a unit, which the slider case
            // relies on.
            s.min_value = 0;
            s.max_value = 10;
            GameObject& wheel = canvas.add_child("Wheel");
            // The wheel's centre is at (200, 500), and half its width, 100 pixels, is the drag
            // that gives a full value of 1.
            place(wheel, {100, 400}, {200, 200});
            wheel.add_component<engine::Draggable>();
        });
        engine.frame();
        relayout();
    }

    void button(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size) {
        GameObject& object = parent.add_child(name);
        place(object, at, size);
        // The name is captured by value because the listener runs long after this parameter is
        // gone.
        object.add_component<engine::Button>().add_listener([this, name] { clicks.push_back(name); });
    }
    void relayout() { pointer.set_layout(engine::compute_layout(engine, 1280, 720)); }
    // The name must be that of a direct child of the canvas with a Button on it, since neither
    // lookup is checked for null. Hidden objects are found too.
    engine::Button& get(const char* name) {
        return *engine.find(std::string("Canvas/") + name)->get_component<engine::Button>();
    }
};

TEST_F(Touches, PressAndReleaseOnAButtonClicksIt) {
    pointer.press(0, {150, 140});
    EXPECT_TRUE(get("Ok").held());
    // The press alone only holds the button; the click waits for the release.
    EXPECT_TRUE(clicks.empty());
    // Ten pixels away is still on Ok, and release returns true because a button was clicked.
    EXPECT_TRUE(pointer.release(0, {160, 150}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
    EXPECT_FALSE(get("Ok").held());
    // Selection outlasts the hold: Ok stays the selected object after the finger has lifted.
    EXPECT_EQ(engine::Button::selected(), engine.find("Canvas/Ok"));
}

TEST_F(Touches, PressDragOffAndReleaseClicksNothing) {
    pointer.press(0, {150, 140});
    pointer.move(0, {600, 140});
    EXPECT_FALSE(pointer.release(0, {600, 140}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(get("Ok").held());
    // Releasing on another button is no click of either.
    pointer.press(0, {150, 140});
    // No move comes before this release, so the position given to release itself must decide; it
    // lies on Gas.
    EXPECT_FALSE(pointer.release(0, {1150, 600}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, TheTopMostButtonWins) {
    EXPECT_TRUE(pointer.tap(*engine.find("Canvas/Over")));
    pointer.press(0, {150, 140});  // only Ok is there
    pointer.release(0, {150, 140});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Ok"}));
    // This point is inside both rects, and only the upper button may become held.
    pointer.press(0, {250, 140});
    EXPECT_FALSE(get("Ok").held());
    EXPECT_TRUE(get("Over").held());
    pointer.release(0, {250, 140});
}

TEST_F(Touches, HiddenOrNonInteractableButtonsAreNotHit) {
    get("Over").interactable = false;
    // The layout is not recomputed and Over still lies here, but a non-interactable button lets
    // the touch through to Ok beneath it.
    pointer.press(0, {250, 140});
    pointer.release(0, {250, 140});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));

    engine.find("Canvas/Ok")->set_active(false);
    pointer.press(0, {150, 140});  // the layout is stale, yet a hidden button takes no press
    pointer.release(0, {150, 140});
    relayout();
    pointer.press(0, {150, 140});
    pointer.release(0, {150, 140});
    // The one entry is the earlier click through Over; neither press on the hidden Ok added
    // another.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
    EXPECT_FALSE(pointer.tap(*engine.find("Canvas/Ok")));
}

TEST_F(Touches, ATapGoesThroughTheSameHitTestAsATouch) {
    // Ok's centre lies under Over, so a tap there is Over's.
    EXPECT_TRUE(pointer.tap(*engine.find("Canvas/Ok")));
    // Ok's centre is (200, 140) and Over starts at x 200, so a rect's left edge counts as inside.
    // The true result says that something was clicked, not that it was the object passed in.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));
    EXPECT_TRUE(pointer.tap(*engine.find("Canvas/Gas")));
    // The wheel takes drags but has no Button, so a tap on it clicks nothing.
    EXPECT_FALSE(pointer.tap(*engine.find("Canvas/Wheel")));
}

// A panel on a background of its own covers what lies beneath it; a heads-up display does not.
// Over the fixture's buttons: a display over Gas, a dialog over Ok's left half with a button of
// its own, a modal card drawn without a background over part of Brake, and a full-screen cover,
// hidden until a case shows it.
class Covers : public Touches {
protected:
    void SetUp() override {
        // The base set-up must run first, because it creates the canvas and the buttons that these
        // panels are laid over.
        Touches::SetUp();
        GameObject& canvas = *engine.find("Canvas");
        GameObject& display = canvas.add_child("Display");
        display.add_component<engine::Panel>().background = false;
        GameObject& dialog = canvas.add_child("Dialog");
        dialog.add_component<engine::Panel>();
        // The dialog spans x 50 to 150, leaving Ok uncovered from 150 to 200, where Over begins.
        // Its own button takes up (60..80, 100..120).
        place(dialog, {50, 90}, {100, 100});
        button(dialog, "DialogOk", {10, 10}, {20, 20});
        GameObject& card = canvas.add_child("Card");
        auto& modal = card.add_component<engine::Panel>();
        modal.background = false;
        // Being modal is what makes this card take touches, as its background is off like the
        // display's, which lets them through.
        modal.modal = true;
        place(card, {960, 560}, {80, 80});
        GameObject& cover = canvas.add_child("Cover");
        // With no UiRect of its own the panel fills the canvas, and as the last child it lies
        // above everything, the dialog included.
        cover.add_component<engine::Panel>();
        cover.set_active(false);
        // The layout made by the base set-up knows none of these panels.
        relayout();
    }
    // Takes a path below the canvas, such as Dialog/DialogOk, which must exist; a hidden object is
    // found as well.
    GameObject& object(const char* path) { return *engine.find(std::string("Canvas/") + path); }
};

TEST_F(Covers, ATouchOnACoverOrDialogReachesNothingBeneathIt) {
    // What a touch lands on and what it clicks are kept apart: a panel can take the touch and
    // click nothing, so lands_on may be set while clicked is null.
    struct Case {
        const char* what;
        bool cover_shown;
        glm::vec2 at;
        const char* clicked;  // null: nothing
        const char* lands_on;
    } cases[] = {
        {"a display over the pedal", false, {1150, 600}, "Gas", "Gas"},
        {"the dialog over Ok's left half", false, {120, 140}, nullptr, "Dialog"},
        {"Ok's right half, beside the dialog", false, {160, 140}, "Ok", "Ok"},
        {"the dialog's own button", false, {65, 105}, "DialogOk", "DialogOk"},
        {"the cover over the pedal", true, {1150, 600}, nullptr, "Cover"},
        {"the cover over Ok", true, {160, 140}, nullptr, "Cover"},
        {"the cover over the dialog's button", true, {65, 105}, nullptr, "Cover"},
        {"the cover over empty screen", true, {700, 50}, nullptr, "Cover"},
        {"a modal card without a background over the brake", false, {1000, 600}, nullptr, "Card"},
        {"empty screen without the cover", false, {700, 50}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        // The cases share one fixture, so each sets the cover both ways and lays out again instead
        // of relying on the case before.
        object("Cover").set_active(c.cover_shown);
        relayout();
        // Asked before the press, so that it shows the hit test alone, without any effect of a
        // held finger.
        GameObject* top = pointer.top_at(c.at);
        EXPECT_EQ(top ? top->name() : "nothing", c.lands_on ? c.lands_on : "nothing");
        pointer.press(0, c.at);
        EXPECT_EQ(pointer.release(0, c.at), c.clicked != nullptr);
        EXPECT_EQ(clicks, c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{});
    }
}

TEST_F(Covers, ACoverThatComesUpTakesTheSecondTapOfADoubleTap) {
    // The first tap's listener shows the cover, as a skip-level button shows its loading cover.
    get("Gas").add_listener([this] { object("Cover").set_active(true); });
    // Listeners add up: the fixture's one records the click and the new one shows the cover.
    EXPECT_TRUE(pointer.tap(object("Gas")));
    engine.frame();
    // The first tap used a layout without the cover; the second can meet it only once the layout
    // is computed again.
    relayout();
    EXPECT_FALSE(pointer.tap(object("Gas")));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Gas"}));
    EXPECT_FALSE(get("Gas").held());
    // Once the cover is gone, the button takes taps again.
    object("Cover").set_active(false);
    relayout();
    EXPECT_TRUE(pointer.tap(object("Gas")));
}

TEST_F(Covers, AFingerHeldWhenACoverComesUpClicksNothingOnLifting) {
    pointer.press(0, {1150, 600});
    object("Cover").set_active(true);
    // The finger went down on Gas under the old layout, but the release is tested against this
    // one, where the cover is on top.
    relayout();
    EXPECT_FALSE(pointer.release(0, {1150, 600}));
    EXPECT_TRUE(clicks.empty());
    // A release that clicks nothing must still end the hold, or the pedal would stay pressed.
    EXPECT_FALSE(get("Gas").held());
}

TEST_F(Covers, AControlIsReachableOnlyWhereNothingCoversItsCentre) {
    EXPECT_TRUE(pointer.reachable(object("Gas")));
    EXPECT_TRUE(pointer.reachable(object("Dialog/DialogOk")));
    EXPECT_TRUE(pointer.reachable(object("Over")));
    EXPECT_FALSE(pointer.reachable(get("Ok").game_object())) << "Over lies on Ok's centre";
    EXPECT_FALSE(pointer.reachable(object("Dialog"))) << "a dialog is no control";
    object("Cover").set_active(true);
    relayout();
    EXPECT_FALSE(pointer.reachable(object("Gas")));
    EXPECT_FALSE(pointer.reachable(object("Dialog/DialogOk")));
    // A disabled panel component covers nothing.
    object("Cover").get_component<engine::Panel>()->set_enabled(false);
    EXPECT_TRUE(pointer.reachable(object("Gas")));
}

TEST_F(Touches, AButtonMadeNonInteractableWhileHeldIsNotClicked) {
    pointer.press(0, {150, 140});
    get("Ok").interactable = false;
    // Interactable is looked at again on release, so a press that began while it was true is not
    // enough for a click.
    EXPECT_FALSE(pointer.release(0, {150, 140}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(get("Ok").held());
}

TEST_F(Touches, ALockedButtonWithSomethingToSayTakesTheTapAndNeverClicks) {
    int refusals = 0;
    get("Ok").interactable = false;
    // Without a word to say it takes no touches.
    pointer.press(0, {150, 140});
    EXPECT_FALSE(pointer.release(0, {150, 140}));
    get("Ok").refused = [&] { ++refusals; };
    EXPECT_EQ(refusals, 0);
    pointer.press(0, {150, 140});
    EXPECT_FALSE(pointer.release(0, {150, 140}));
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(get("Ok").held());
    // Dragged off before the lift, it says nothing; opened again, it clicks as before.
    pointer.press(0, {150, 140});
    EXPECT_FALSE(pointer.release(0, {900, 600}));
    EXPECT_EQ(refusals, 1);
    get("Ok").interactable = true;
    pointer.press(0, {150, 140});
    EXPECT_TRUE(pointer.release(0, {150, 140}));
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(clicks.empty());
}

TEST_F(Touches, TwoFingersHoldTwoButtons) {
    pointer.press(0, {1150, 600});
    pointer.press(1, {1000, 600});
    EXPECT_TRUE(get("Gas").held());
    EXPECT_TRUE(get("Brake").held());
    // The finger moves within Brake's rect, so its release still clicks, and it affects neither
    // Gas nor finger 0.
    pointer.move(1, {1010, 610});
    pointer.release(1, {1010, 610});
    EXPECT_TRUE(get("Gas").held());
    EXPECT_FALSE(get("Brake").held());
    // A second finger on a held button keeps it held until both lift.
    pointer.press(2, {1160, 610});
    pointer.release(0, {1150, 600});
    EXPECT_TRUE(get("Gas").held());
    pointer.release(2, {1160, 610});
    EXPECT_FALSE(get("Gas").held());
    // Each finger that lifts on the button clicks it, so Gas appears twice although it was held
    // without a break.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Brake", "Gas", "Gas"}));
}

// Pedals follow the finger: a thumb sliding from one to the other changes which is held, and
// one sliding off them holds none; a plain button keeps the finger that pressed it.
TEST_F(Touches, APedalFollowsTheFingerThatSlidesBetweenPedals) {
    get("Gas").follows_finger = true;
    get("Brake").follows_finger = true;
    struct Case {
        glm::vec2 to;
        bool gas, brake;
    };
    const Case slide[] = {
        {{1120, 600}, true, false},   // still on Gas
        {{1000, 600}, false, true},   // onto Brake
        {{1050, 450}, false, false},  // off both, onto nothing
        {{1150, 520}, true, false},   // back onto Gas
        {{250, 140}, false, false},   // onto a button that is no pedal: it is not pressed
    };
    pointer.press(0, {1150, 600});
    for (const Case& c : slide) {
        pointer.move(0, c.to);
        EXPECT_EQ(get("Gas").held(), c.gas) << c.to.x << "," << c.to.y;
        EXPECT_EQ(get("Brake").held(), c.brake) << c.to.x << "," << c.to.y;
        EXPECT_FALSE(get("Over").held());
    }
    EXPECT_FALSE(pointer.release(0, {250, 140}));
    // Lifted on Brake after sliding there from Gas: the Brake it held is what it clicks.
    pointer.press(1, {1150, 600});
    pointer.move(1, {1000, 600});
    EXPECT_TRUE(pointer.release(1, {1000, 600}));
    EXPECT_FALSE(get("Gas").held());
    EXPECT_FALSE(get("Brake").held());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Brake"}));
}

TEST_F(Touches, APlainButtonKeepsTheFingerThatPressedIt) {
    pointer.press(0, {1150, 600});
    pointer.move(0, {1000, 600});
    EXPECT_TRUE(get("Gas").held());
    EXPECT_FALSE(get("Brake").held());
    pointer.release(0, {1000, 600});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, HeldEndsWhenTheButtonIsHiddenAndWhenTheInputGoes) {
    pointer.press(0, {150, 140});
    engine.find("Canvas/Ok")->set_active(false);
    // Hiding ends the hold at once, with no release, frame or new layout in between.
    EXPECT_FALSE(get("Ok").held());
    engine.find("Canvas/Ok")->set_active(true);
    {
        // A second input in its own block: its finger 3 is never lifted, so the end of the block
        // must let go of Gas, or the button would stay held with no finger left to release it.
        engine::PointerInput other;
        other.set_layout(engine::compute_layout(engine, 1280, 720));
        other.press(3, {1150, 600});
        EXPECT_TRUE(get("Gas").held());
    }
    EXPECT_FALSE(get("Gas").held());
}

TEST_F(Touches, DraggingOnASliderSetsItsValueAlongItsRect) {
    auto& slider = *engine.find("Canvas/Volume")->get_component<engine::Slider>();
    pointer.press(0, {200, 320});
    // The value follows the position along the rect: (200 - 100) / 400 of the range 0 to 10 is
    // 2.5.
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    pointer.move(0, {400, 900});  // off the slider vertically still drags it
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    pointer.move(0, {2000, 320});
    // Past the right end the value is clamped to the maximum.
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    // The release carries a position too and sets the value by it, here clamped to the minimum.
    pointer.release(0, {0, 320});
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, DraggableReportsTheHorizontalDragAndReturnsToZero) {
    auto& wheel = *engine.find("Canvas/Wheel")->get_component<engine::Draggable>();
    pointer.press(0, {200, 500});
    EXPECT_FLOAT_EQ(wheel.value, 0.0f);
    pointer.move(0, {250, 520});
    // 50 pixels to the right of the press, out of 100 for a full turn, give 0.5; the 20 pixels
    // down do not count.
    EXPECT_FLOAT_EQ(wheel.value, 0.5f);
    pointer.move(0, {150, 500});
    EXPECT_FLOAT_EQ(wheel.value, -0.5f);
    pointer.move(0, {-400, 500});
    // 600 pixels to the left would be -6, so the value is clamped to -1.
    EXPECT_FLOAT_EQ(wheel.value, -1.0f);
    // Another finger elsewhere does not move the wheel.
    pointer.press(1, {1150, 600});
    pointer.move(1, {1190, 600});
    EXPECT_FLOAT_EQ(wheel.value, -1.0f);
    pointer.release(0, {-400, 500});
    EXPECT_FLOAT_EQ(wheel.value, 0.0f);
    pointer.release(1, {1190, 600});
}

TEST_F(Touches, AListenerMayDestroyTheButtonItClicks) {
    get("Ok").add_listener([this] { engine.destroy(*engine.find("Canvas/Ok")); });
    pointer.press(0, {150, 140});
    // The button is destroyed by its own listener in the middle of this call, which must still
    // finish and report the click.
    EXPECT_TRUE(pointer.release(0, {150, 140}));
    engine.frame();
    EXPECT_EQ(engine.find("Canvas/Ok"), nullptr);
    pointer.press(0, {150, 140});  // the stale layout's entry is gone with its object
    EXPECT_FALSE(pointer.release(0, {150, 140}));
}

// The card grid (card_grid.hpp), scrolled by its bar; card 2 is locked.
class ScrolledGrid : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PointerInput pointer;
    std::vector<std::string> clicks;
    // Screen pixels per reference pixel in the current layout; relayout keeps it up to date and
    // drag depends on it.
    float scale = 1.0f;

    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& canvas = e.create_object("Canvas");
            engine::UiGrid& grid = engine_test::add_card_grid(canvas);
            grid.scroll_bar = canvas.add_child("Bar").add_component<engine::ScrollBar>();
            // Relies on the grid having at least 30 children, each with a Button, in the order of
            // their Card names.
            for (int i = 0; i < 30; ++i) {
                const std::string name = "Card" + std::to_string(i);
                auto& card = *grid.game_object().child(static_cast<std::size_t>(i)).get_component<engine::Button>();
                card.add_listener([this, name] { clicks.push_back(name); });
                card.interactable = i != 2;
            }
        });
        engine.frame();
        relayout(1280, 720);
    }
    void relayout(int width, int height) {
        pointer.set_layout(engine::compute_layout(engine, width, height));
        // Read from the new layout, so a drag made afterwards fits the new screen size.
        scale = pointer.layout().scale;
    }
    engine::ScrollBar& bar() { return *engine.find("Canvas/Bar")->get_component<engine::ScrollBar>(); }
    engine::UiGrid& grid() { return *engine.find("Canvas/Grid")->get_component<engine::UiGrid>(); }
    engine::Button& card(int i) {
        return *engine.find("Canvas/Grid/Card" + std::to_string(i))->get_component<engine::Button>();
    }
    /// A finger from `from` to `to` (reference pixels) in five moves, lifted there.
    void drag(glm::vec2 from, glm::vec2 to) {
        pointer.press(0, from * scale);
        // The steps are fifths of the way, the last one exactly at the end: from y 200 to 140 the
        // finger passes 188, 176, 164, 152 and 140.
        for (int step = 1; step <= 5; ++step) pointer.move(0, glm::mix(from, to, step / 5.0f) * scale);
        pointer.release(0, to * scale);
    }
};

TEST_F(ScrolledGrid, AFingerDragsTheGridByItsBarAndATapStillChoosesACard) {
    // Positions are in reference pixels, which lets one drag serve both screens. A row is 60
    // pixels and full travel is three rows, so 60 pixels up give 1/3, and 360 up would give 2 but
    // stop at 1.
    struct Case {
        const char* what;
        glm::ivec2 screen;
        glm::vec2 from, to;
        float value;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {"a tap chooses the card", {1280, 720}, {160, 140}, {160, 140}, 0.0f, {"Card0"}},
        {"a tap that wobbles less than the slop still chooses it", {1280, 720}, {160, 140}, {163, 149}, 0.0f,
         {"Card0"}},
        {"up by a row's height scrolls a row and chooses nothing", {1280, 720}, {160, 200}, {160, 140}, 1.0f / 3, {}},
        {"the same on a 4:3 screen", {1024, 768}, {160, 200}, {160, 140}, 1.0f / 3, {}},
        {"down at the start stays at the start", {1280, 720}, {160, 140}, {160, 260}, 0.0f, {}},
        {"past the end stops at the end", {1280, 720}, {160, 260}, {160, -100}, 1.0f, {}},
        {"from a locked card it scrolls too", {1280, 720}, {400, 140}, {400, 80}, 1.0f / 3, {}},
        {"from between two cards it scrolls too", {1280, 720}, {220, 140}, {220, 80}, 1.0f / 3, {}},
        {"sideways it does not scroll, and off the card it chooses nothing", {1280, 720}, {160, 140}, {400, 140},
         0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar is reset before the layout is computed, because the layout places the rows by
        // the bar's value.
        bar().set_value(0.0f);
        clicks.clear();
        relayout(c.screen.x, c.screen.y);
        drag(c.from, c.to);
        // The value is built up over several scaled moves, so it is compared with a small
        // tolerance.
        EXPECT_NEAR(bar().value(), c.value, 1e-5f);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(card(0).held());
    }
}

TEST_F(ScrolledGrid, TheCardLetsGoOnceTheFingerScrollsAndTheGridShowsTheRowsTheBarSays) {
    pointer.press(0, {160, 140});
    EXPECT_TRUE(card(0).held());
    pointer.move(0, {160, 130});
    EXPECT_TRUE(card(0).held()) << "within the slop it is still a tap";
    // Now 60 pixels above the press and past the slop: the touch turns from a tap into a scroll.
    // The whole 60 count, with no slop taken off, which makes exactly one row.
    pointer.move(0, {160, 80});
    EXPECT_FALSE(card(0).held());
    EXPECT_NEAR(bar().value(), 1.0f / 3, 1e-5f);
    // Back over the card it pressed, the lift still chooses nothing.
    pointer.move(0, {160, 140});
    // Once a touch has become a scroll it stays one, even when it ends where it began.
    EXPECT_FALSE(pointer.release(0, {160, 140}));
    EXPECT_TRUE(clicks.empty());

    bar().set_value(1.0f / 3);
    relayout(1280, 720);
    // A card scrolled out of view has no rect in the layout, so it cannot be hit.
    EXPECT_EQ(pointer.layout().rect_of(card(0).game_object()), nullptr);
    ASSERT_NE(pointer.layout().rect_of(card(5).game_object()), nullptr);
    EXPECT_EQ(pointer.layout().rect_of(card(5).game_object())->y, 120.0f) << "the second row shows first";
    pointer.press(0, {160, 140});
    EXPECT_TRUE(pointer.release(0, {160, 140}));
    // The same point chose Card0 before scrolling; five cards further on is the next row.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card5"}));
}

TEST_F(ScrolledGrid, AGridThatFitsOrHasNoBarKeepsTheFingerOnTheCard) {
    // The order matters: the second pass removes the grid's bar and nothing puts it back.
    for (const char* what : {"fits", "no bar"}) {
        SCOPED_TRACE(what);
        clicks.clear();
        if (std::string(what) == "fits") {
            engine.find("Canvas/Grid")->get_component<UiRect>()->offset_max = {700, 500};
        } else {
            // Undoes the height of the first pass, so that the missing bar alone keeps the grid
            // from scrolling.
            engine.find("Canvas/Grid")->get_component<UiRect>()->offset_max = {700, 300};
            // This clears only the grid's reference; the bar component remains, so bar() can still
            // be read below.
            grid().scroll_bar = {};
        }
        relayout(1280, 720);
        // Down the card by more than the slop, and lifted on it: a click, as on any button.
        const float top = pointer.layout().rect_of(card(0).game_object())->y;
        drag({160, top + 3}, {160, top + 37});
        EXPECT_EQ(bar().value(), 0.0f);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Card0"}));
    }
}

TEST_F(ScrolledGrid, ACoverOverTheGridKeepsTheFingerFromIt) {
    // Added last and without a UiRect, the panel lies over the whole grid.
    engine.find("Canvas")->add_child("Cover").add_component<engine::Panel>();
    relayout(1280, 720);
    // Without the cover these 120 pixels, starting between two cards, would scroll two rows, to
    // 2/3.
    drag({220, 200}, {220, 80});
    EXPECT_EQ(bar().value(), 0.0f);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
