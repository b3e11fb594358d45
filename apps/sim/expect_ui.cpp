// Expectations on the widgets a player sees: shown or hidden, texts, fills, tints, pictures,
// buttons and the overlay.

#include <cmath>
#include <regex>

#include "apps/sim/steps.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/picture_image.hpp"

namespace busline::sim {

namespace {

void expect_shown(Run& r, const Args& a) {
    // Asks whether the object is active in the scene, not whether it can be seen: one that is
    // covered or off the screen still counts as shown.
    if (auto* o = r.object(a[0])) r.expect(o->active_in_scene(), "expected '" + a[0] + "' shown, but it is hidden");
}

void expect_hidden(Run& r, const Args& a) {
    // An object that cannot be found does not pass as hidden, since without an object this check
    // gives no passing verdict.
    if (auto* o = r.object(a[0])) r.expect(!o->active_in_scene(), "expected '" + a[0] + "' hidden, but it is shown");
}

void expect_text(Run& r, const Args& a) {
    // The whole text has to be equal, including case, spaces and line breaks.
    if (auto* t = r.component<engine::Text>(a[0], "text"))
        r.expect(t->text == a[1], "expected the text of '" + a[0] + "' to be \"" + a[1] + "\", got \"" + t->text + "\"");
}

void expect_text_matches(Run& r, const Args& a) {
    if (auto* t = r.component<engine::Text>(a[0], "text"))
        r.expect(std::regex_match(t->text, std::regex(a[1])),
                 "expected the text of '" + a[0] + "' to match \"" + a[1] + "\", got \"" + t->text + "\"");
}

void expect_fill(Run& r, const Args& a) {
    // For a fill that should be at its value; close_to allows for the rounding of floating-point
    // numbers. A fill still on the move is better checked with the form that names its tolerance.
    if (auto* i = r.component<engine::Image>(a[0], "image"))
        r.expect(close_to(i->fill_amount(), number(a[1])),
                 "expected the fill of '" + a[0] + "' to be " + a[1] + ", got " + number_text(i->fill_amount()));
}

void expect_fill_within(Run& r, const Args& a) {
    // The tolerance comes from the scenario and works both ways: wanting 0.5 within 0.1, a fill of
    // 0.45 passes and one of 0.35 fails.
    if (auto* i = r.component<engine::Image>(a[0], "image"))
        r.expect(std::fabs(i->fill_amount() - number(a[1])) <= number(a[2]),
                 "expected the fill of '" + a[0] + "' to be " + a[1] + " within " + a[2] + ", got " +
                     number_text(i->fill_amount()));
}

void expect_tint(Run& r, const Args& a) {
    auto* i = r.component<engine::Image>(a[0], "image");
    if (!i) return;
    const auto& c = i->color;
    // All four channels have to agree, alpha included, so a widget faded out fails even when its
    // red, green and blue are right.
    r.expect(close_to(c.r, number(a[1])) && close_to(c.g, number(a[2])) && close_to(c.b, number(a[3])) &&
                 close_to(c.a, number(a[4])),
             "expected the tint of '" + a[0] + "' to be " + a[1] + " " + a[2] + " " + a[3] + " " + a[4] + ", got " +
                 colour_text(c));
}

void expect_picture(Run& r, const Args& a) {
    auto* i = r.component<engine::Image>(a[0], "image");
    if (!i) return;
    const std::string shown = picture_of(*i);
    // An empty name stands for no picture and is reported as "none" without quotes, which keeps it
    // apart from a picture that is really called "none".
    r.expect(shown == a[1], "expected '" + a[0] + "' to show the picture \"" + a[1] + "\", got " +
                                (shown.empty() ? std::string("none") : "\"" + shown + "\""));
}

void expect_scroll(Run& r, const Args& a) {
    // Checks the bar's own value, not the position of the content that it scrolls.
    if (auto* bar = r.component<engine::ScrollBar>(a[0], "scroll bar"))
        r.expect(close_to(bar->value(), number(a[1])),
                 "expected the scroll value of '" + a[0] + "' to be " + a[1] + ", got " + number_text(bar->value()));
}

void expect_interactable(Run& r, const Args& a) {
    // Reads the button's own flag only. A button that is hidden or lies under another widget can
    // still pass; the press step is the one that tests whether a touch reaches it.
    if (auto* b = r.component<engine::Button>(a[0], "button"))
        r.expect(b->interactable, "expected '" + a[0] + "' interactable, but it is not");
}

void expect_not_interactable(Run& r, const Args& a) {
    // Reads the same flag, so for a given button exactly one of the two steps holds.
    if (auto* b = r.component<engine::Button>(a[0], "button"))
        r.expect(!b->interactable, "expected '" + a[0] + "' not interactable, but it is");
}

void expect_overlay(Run& r, const Args& a) {
    if (!r.running()) return;
    std::string drawn;
    for (const auto& box : r.engine->overlay().boxes()) {
        // One box with exactly this text is enough, and the search stops there with a single
        // passing verdict.
        if (box.text == a[0]) return r.expect(true, "");
        // The first text opens with a quote and later ones with a comma before it, so two boxes
        // read "A", "B" in the message.
        drawn += (drawn.empty() ? "\"" : ", \"") + box.text + "\"";
    }
    r.expect(false, "expected an overlay box reading \"" + a[0] + "\", got " + (drawn.empty() ? "none" : drawn));
}

}  // namespace

// Two pairs of rows share their opening words: the longer text and fill forms go to functions of
// their own, which read the pattern or the tolerance from the arguments that follow.
StepRows ui_expectations() {
    return {
        {"expect shown <object>", expect_shown},
        {"expect hidden <object>", expect_hidden},
        {"expect text <object> <text>", expect_text},
        {"expect text <object> matches <regex>", expect_text_matches},
        {"expect fill <object> <share>", expect_fill},
        {"expect fill <object> <share> within <tolerance>", expect_fill_within},
        {"expect tint <object> <share> <share> <share> <share>", expect_tint},
        {"expect picture <object> <name>", expect_picture},
        {"expect scroll <object> <share>", expect_scroll},
        {"expect interactable <object>", expect_interactable},
        {"expect not-interactable <object>", expect_not_interactable},
        {"expect overlay <text>", expect_overlay},
    };
}

}  // namespace busline::sim
