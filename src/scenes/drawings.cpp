/*
 * Draws the game's own widgets out of boxes, circles and icon glyphs, inside whatever rect the
 * canvas hands each one. Most of the paint methods first read what to show from components on the
 * same object, such as the sprite name of a PictureImage or the value of a Draggable, and then
 * draw back to front, so a later call covers an earlier one. Sizes are either shares of the rect
 * or fixed units multiplied by the canvas scale. The speedometer alone keeps state: its update
 * copies the bus's readings and its paint shows the copies.
 */
#include "src/scenes/drawings.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "src/platform/icons.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline::scenes {

namespace {

using engine::Color;
using engine::PixelRect;
using engine::UiCanvas;

// Angles are in radians from +x. As y grows down the screen, a growing angle turns clockwise: pi /
// 2 points down and 1.5 pi points up.
constexpr float pi = 3.14159265f;

/// The colours of the driving controls' states: running and forward green, reverse red, the
/// starter's moment amber.
constexpr Color lit_green{0.30f, 0.85f, 0.42f, 1.0f};
constexpr Color plate_green{0.13f, 0.55f, 0.27f, 1.0f};
constexpr Color reverse_red{0.86f, 0.20f, 0.16f, 1.0f};
// Lighter than reverse_red because it colours letters on the dial's dark face, while reverse_red
// fills a plate behind a letter.
constexpr Color speedo_red{1.0f, 0.42f, 0.38f, 1.0f};
constexpr Color starter_amber{1.0f, 0.72f, 0.22f, 1.0f};

// Multiplies the alpha instead of replacing it, so a colour that is already see-through stays in
// proportion: 0.8 with `a` 0.9 gives 0.72. The colour is taken by value, so a theme colour passed
// in is not changed.
Color with_alpha(Color c, float a) {
    c.a *= a;
    return c;
}

PixelRect centred(glm::vec2 centre, glm::vec2 size) {
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

glm::vec2 middle(const PixelRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

/// A side view of a bus filling `r`: body, windows, wheels; `paint` for its body.
void bus_side(UiCanvas& canvas, const PixelRect& r, Color paint, float alpha) {
    const Color glass = with_alpha({0.62f, 0.82f, 0.95f, 1.0f}, alpha);
    const Color tyre = with_alpha({0.08f, 0.09f, 0.11f, 1.0f}, alpha);
    const Color hub = with_alpha({0.75f, 0.78f, 0.82f, 1.0f}, alpha);
    // A tenth of the height is the unit for corners, gaps and wheels, while positions along the
    // bus are shares of the width. The callers pass a rect 2.6 times as wide as tall; another
    // ratio would stretch the body but leave the wheels round.
    const float u = r.height / 10;
    canvas.box({r.x, r.y, r.width, r.height * 0.82f}, with_alpha(paint, alpha), 1.6f * u);
    const int windows = 5;
    const float gap = 0.5f * u, top = r.y + 1.2f * u, h = 3.2f * u;
    // Five windows and four gaps share 78% of the width, from 4% to 82%, which keeps them clear of
    // the door at 86%. In a 260 by 100 rect the gap is 5 and each window (202.8 - 20) / 5 = 36.56
    // wide.
    const float w = (r.width * 0.78f - gap * (windows - 1)) / windows;
    for (int i = 0; i < windows; ++i)
        canvas.box({r.x + r.width * 0.04f + static_cast<float>(i) * (w + gap), top, w, h}, glass, 0.6f * u);
    // The door at the front, the windscreen rounding the nose.
    canvas.box({r.x + r.width * 0.86f, top, r.width * 0.1f, 6.0f * u}, glass, 0.6f * u);
    // The wheel centres lie at 80% of the height with a radius of 19%, so the tyres end at 99%,
    // below the body's edge at 82% and still inside the rect.
    for (float at : {0.2f, 0.78f}) {
        const glm::vec2 c{r.x + r.width * at, r.y + r.height * 0.8f};
        canvas.circle(c, 1.9f * u, tyre);
        canvas.circle(c, 0.9f * u, hub);
    }
}

}  // namespace

void BusLogo::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* image = game_object().get_component<engine::Image>();
    // Without an Image on the object the logo is fully opaque.
    const float alpha = image ? image->color.a : 1.0f;
    if (alpha <= 0.0f) return;
    // The bus takes the upper half and the name the lowest 40%, which leaves a tenth of the height
    // between them.
    const float bus_h = r.height * 0.5f;
    bus_side(canvas, centred({r.x + r.width / 2, r.y + bus_h / 2}, {bus_h * 2.6f, bus_h}), canvas.theme().accent, alpha);
    canvas.text({r.x, r.y + r.height * 0.6f, r.width, r.height * 0.4f}, "Busline", r.height * 0.3f,
                with_alpha(canvas.theme().text, alpha));
}

void PictureIcon::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* picture = game_object().get_component<PictureImage>();
    if (!picture) return;
    struct Picture {
        const char* name;
        std::string text;
        bool dim;
    };
    using icons::icon_text;
    const Picture pictures[] = {
        {"sound_on", icon_text(icons::sound_on), false},
        {"sound_off", icon_text(icons::sound_off), true},
        {"spinner", icon_text(icons::spinner), false},
    };
    // The names differ, so at most one icon is drawn.
    for (const Picture& p : pictures)
        if (picture->sprite == p.name)
            canvas.text(r, p.text, size * canvas.scale(), p.dim ? canvas.theme().text_disabled : canvas.theme().text);
}

void EngineSwitchPicture::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* picture = game_object().get_component<PictureImage>();
    if (!picture) return;
    const auto* button = game_object().get_component<engine::Button>();
    // The button is optional; without one, the "off" picture keeps its dimmed colour.
    const bool lit_up = button && button->look == engine::Button::Look::accent;
    struct State {
        const char* name;
        const char* caption;
        Color color;
    };
    // Built on each paint because the colour of "engine_off" depends on the button's look: on an
    // accent-coloured button the dimmed text is swapped for the theme's text_on_accent.
    const State states[] = {
        {"engine_on", "ON", lit_green},
        {"engine_starting", "START", starter_amber},
        {"engine_off", "OFF", lit_up ? canvas.theme().text_on_accent : with_alpha(canvas.theme().text_disabled, 0.8f)},
    };
    const float s = canvas.scale();
    for (const State& state : states) {
        if (picture->sprite != state.name) continue;
        canvas.text({r.x, r.y + r.height * 0.08f, r.width, r.height * 0.56f}, icons::icon_text(icons::power), 36 * s,
                    state.color);
        canvas.text({r.x, r.y + r.height * 0.62f, r.width, r.height * 0.3f}, state.caption, 20 * s, state.color);
    }
}

void GearGate::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* picture = game_object().get_component<PictureImage>();
    if (!picture) return;
    // Any name other than "gear_reverse" counts as forward, an empty one included.
    const bool reverse = picture->sprite == "gear_reverse";
    const float s = canvas.scale();
    const float half = r.height / 2;
    // The lever's slot between the two gears.
    canvas.box(centred(middle(r), {6 * s, r.height * 0.22f}), canvas.theme().track, 3 * s);
    for (const bool upper : {true, false}) {
        // True for exactly one half: going forward, the upper (true != false); in reverse, the
        // lower (false != true).
        const bool in = upper != reverse;
        const PixelRect slot{r.x, upper ? r.y : r.y + half, r.width, half};
        const Color plate = reverse ? reverse_red : plate_green;
        if (in) canvas.box(centred(middle(slot), {r.width - 20 * s, half - 16 * s}), plate, 12 * s);
        canvas.text(slot, upper ? "D" : "R", (in ? 44 : 34) * s,
                    in ? canvas.theme().text : with_alpha(canvas.theme().text_disabled, 0.7f));
    }
}

void AdvertCard::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* picture = game_object().get_component<PictureImage>();
    // The test for an empty name must also come before the call to back() below, which is
    // undefined on an empty string.
    if (!picture || picture->sprite.empty()) return;
    // Three house adverts, one a slot number: the garage's three other buses.
    static constexpr std::array<const char*, 3> titles{"Drive the Metro Liner", "Coach Express: faster routes",
                                                       "Double Decker: twice the seats"};
    static constexpr std::array<Color, 3> paints{
        {{0.8f, 0.15f, 0.1f, 1.0f}, {0.15f, 0.35f, 0.85f, 1.0f}, {0.1f, 0.6f, 0.25f, 1.0f}}};
    // The last character picks the advert: '1' gives 0, '3' gives 2 and '4' wraps round to 0. The
    // remainder keeps the index inside both arrays for any character, so the two must stay the
    // same length.
    const std::size_t k = static_cast<std::size_t>(picture->sprite.back() - '1') % titles.size();
    canvas.card(r);
    const float s = canvas.scale();
    // A slot much wider than tall is a strip: the picture at its left, the title beside it;
    // otherwise the picture on top and the title under it.
    const bool strip = r.width > 2.5f * r.height;
    const float pad = (strip ? 8 : 12) * s;
    const PixelRect art = strip ? PixelRect{r.x + pad, r.y + pad, (r.height - 2 * pad) * 1.4f, r.height - 2 * pad}
                                : PixelRect{r.x + pad, r.y + pad, r.width - 2 * pad, r.height * 0.55f};
    canvas.box(art, {0.56f, 0.74f, 0.92f, 1.0f}, (strip ? 8 : 12) * s);
    canvas.box({art.x, art.y + art.height * 0.78f, art.width, art.height * 0.22f}, {0.3f, 0.32f, 0.36f, 1.0f}, 0);
    // The strip's picture is only 1.4 times as wide as tall. A bus of 0.42 of its height is 1.09
    // heights wide; at 0.5 it would be 1.3 and almost touch both edges.
    const float bus_h = strip ? art.height * 0.42f : art.height * 0.5f;
    bus_side(canvas, centred({art.x + art.width / 2, art.y + art.height * 0.55f}, {bus_h * 2.6f, bus_h}), paints[k], 1.0f);
    // Fills what the picture leaves free, less the margins. In a 300 by 100 strip at scale 1 the
    // picture runs from 8 to 125.6 and the title from 133.6 to 292, which leaves the same 8 at the
    // right.
    const PixelRect text = strip ? PixelRect{art.x + art.width + pad, r.y + 4 * s, r.x + r.width - art.x - art.width - 2 * pad,
                                             r.height - 8 * s}
                                 : PixelRect{r.x + 10 * s, art.y + art.height + 4 * s, r.width - 20 * s,
                                             r.y + r.height - art.y - art.height - 8 * s};
    canvas.text(text, titles[k], (strip ? 24.0f : engine::text_small) * s, canvas.theme().text);
    // The advert's badge, on a pill of its own in the picture's corner.
    const PixelRect badge = strip ? PixelRect{art.x + 3 * s, art.y + 3 * s, 34 * s, 20 * s}
                                  : PixelRect{art.x + 6 * s, art.y + 6 * s, 46 * s, 28 * s};
    // Painted after the bus so that it stays on top; half the height as corner radius gives it
    // round ends.
    canvas.box(badge, with_alpha(canvas.theme().panel, 0.9f), badge.height / 2);
    canvas.text(badge, "AD", (strip ? 15.0f : 20.0f) * s, canvas.theme().accent);
}

// The marks depend on the order of the card's children, so a child inserted before the third
// changes what is shown. The ring comes before the early return because an open card can be
// highlighted too. A card with fewer than two children is drawn as locked.
void LevelCardMarks::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto& card = game_object();
    const float s = canvas.scale();
    if (card.child_count() > 2 && card.child(2).active_self())
        canvas.outline(r, canvas.theme().text, canvas.theme().button_radius * s, 4 * s);
    if (card.child_count() > 1 && card.child(1).active_self()) return;
    canvas.text({r.x + r.width - 44 * s, r.y + 6 * s, 38 * s, 38 * s}, icons::icon_text(icons::lock),
                24 * s, canvas.theme().text_disabled);
}

void SteeringWheelPicture::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* drag = game_object().get_component<engine::Draggable>();
    // A drag value of 1 turns the wheel 135 degrees clockwise and -1 as far the other way; without
    // a Draggable it stands straight.
    const float turn = (drag ? drag->value : 0.0f) * 0.75f * pi;
    const glm::vec2 c = middle(r);
    const float radius = std::min(r.width, r.height) / 2;
    const Color rim{0.12f, 0.13f, 0.16f, 0.95f}, grip = canvas.theme().accent;
    canvas.circle({c.x, c.y + canvas.theme().shadow_drop * canvas.scale()}, radius, canvas.theme().shadow);
    // A corner radius of half the side makes the square outline a ring.
    canvas.outline(centred(c, glm::vec2(2 * radius)), rim, radius, radius * 0.2f);
    // Three spokes meeting at the hub, and the top mark that shows how far the wheel is turned.
    for (float spoke : {0.5f * pi, pi + 0.25f * pi, -0.25f * pi + 2 * pi}) {
        // Unturned, the spokes point straight down, up to the left and up to the right.
        const float a = spoke + turn;
        const glm::vec2 along{std::cos(a), std::sin(a)};
        // The box is placed by its middle: at 0.45 of the radius and 0.9 long, it reaches from the
        // wheel's centre to 0.9 of the radius.
        const glm::vec2 at = c + along * (radius * 0.45f);
        canvas.box(centred(at, {radius * 0.9f, radius * 0.16f}), rim, radius * 0.08f, a);
    }
    // Covers the spokes' inner ends, so it has to follow them.
    canvas.circle(c, radius * 0.26f, rim);
    canvas.circle(c, radius * 0.12f, canvas.theme().raised);
    // Here the turn is counted from the top, hence sine for x and minus cosine for y: 0 gives (0,
    // -1), and a positive turn moves the mark to the right.
    const glm::vec2 top = c + glm::vec2(std::sin(turn), -std::cos(turn)) * (radius * 0.9f);
    canvas.box(centred(top, {radius * 0.18f, radius * 0.2f}), grip, radius * 0.05f, turn);
}

// Looks the vehicle up afresh on each update and keeps no pointer to it, so the dial follows a
// change of bus.
void Speedometer::update() {
    const VehicleController* bus = player_vehicle(engine());
    // Reversing shows as a positive speed; the letter on the dial tells the direction.
    speed_ = bus ? std::abs(bus->speed_kmh()) : 0.0f;
    // No bus counts as running, so the dial then reads "D" and 0 instead of "OFF".
    running_ = !bus || bus->engine_running();
    reverse_ = bus && bus->in_reverse();
}

void Speedometer::paint(UiCanvas& canvas, const PixelRect& r) const {
    const float s = canvas.scale();
    const glm::vec2 c = middle(r);
    const float radius = std::min(r.width, r.height) / 2;
    const Color face{0.07f, 0.09f, 0.13f, 0.88f};
    canvas.circle({c.x, c.y + canvas.theme().shadow_drop * s}, radius, canvas.theme().shadow);
    canvas.circle(c, radius, face);
    // The dial sweeps 240 degrees, from bottom-left through the top to bottom-right.
    constexpr float top_speed = 140.0f, sweep = 240.0f / 180.0f * pi, start = 0.5f * pi + (2 * pi - sweep) / 2;
    // The scale starts at 150 degrees and ends at 390, so 70 km/h is 150 + 120 = 270, straight up.
    // Above 140 the clamp holds the needle at the last mark, while the number goes on rising.
    auto angle_of = [&](float kmh) { return start + sweep * std::clamp(kmh / top_speed, 0.0f, 1.0f); };
    // The end of this loop must match top_speed: marks beyond it would all be clamped onto the
    // last one.
    for (int kmh = 0; kmh <= 140; kmh += 20) {
        const float a = angle_of(static_cast<float>(kmh));
        const glm::vec2 at = c + glm::vec2(std::cos(a), std::sin(a)) * (radius * 0.84f);
        // The mark at 80 itself stays grey and red begins at 100, in line with the number below,
        // which turns red only above 80.
        const Color mark = kmh > 80 ? Color{0.95f, 0.3f, 0.3f, 1.0f} : canvas.theme().text_disabled;
        canvas.box(centred(at, {radius * 0.14f, radius * 0.035f}), mark, 0, a);
    }
    const float a = angle_of(speed_);
    // Placed by its middle like a spoke, the needle runs from the centre to 0.8 of the radius; the
    // cap drawn next hides its inner end.
    const glm::vec2 tip = c + glm::vec2(std::cos(a), std::sin(a)) * (radius * 0.4f);
    canvas.box(centred(tip, {radius * 0.8f, radius * 0.06f}), canvas.theme().accent, radius * 0.03f, a);
    canvas.circle(c, radius * 0.1f, canvas.theme().accent);
    // What the engine is doing, where the eye falls between the needle's hub and the top.
    const PixelRect state{r.x, c.y - radius * 0.62f, r.width, radius * 0.4f};
    if (!running_) canvas.text(state, "OFF", radius * 0.3f, speedo_red);
    else canvas.text(state, reverse_ ? "R" : "D", radius * 0.38f, reverse_ ? speedo_red : lit_green);
    const Color number = speed_ > 80.0f ? speedo_red : canvas.theme().text;
    // The number as large as a title and the unit as a note, so that both read at a glance.
    canvas.text({r.x, c.y + radius * 0.12f, r.width, radius * 0.5f}, std::to_string(std::lround(speed_)),
                radius * 0.5f, number);
    canvas.text({r.x, c.y + radius * 0.6f, r.width, radius * 0.34f}, "km/h", radius * 0.3f,
                canvas.theme().text_disabled);
}

void FuelGaugeFrame::paint(UiCanvas& canvas, const PixelRect& r) const {
    // The disc is centred on the rect's left edge and taller than the bar, so it reaches outside
    // the rect: for a height of 40 it is 60 across, 30 of it to the left and 10 above and below.
    const float d = r.height * 1.5f;
    const glm::vec2 c{r.x, r.y + r.height / 2};
    canvas.circle(c, d / 2, canvas.theme().panel);
    canvas.text(centred(c, glm::vec2(d)), icons::icon_text(icons::fuel), d * 0.5f,
                canvas.theme().text);
}

void CoinPill::paint(UiCanvas& canvas, const PixelRect& r) const {
    const auto* text = game_object().get_component<engine::Text>();
    // A missing Text counts as an empty one. With the flag off, the pill is drawn whatever the
    // text.
    if (hide_when_empty && (!text || text->text.empty())) return;
    canvas.shadow(r, r.height / 2);
    canvas.box(r, canvas.theme().panel, r.height / 2);
    // Half a height in from the left is also the centre of the pill's round end, so the coin sits
    // evenly in it.
    const glm::vec2 coin{r.x + r.height / 2, r.y + r.height / 2};
    canvas.circle(coin, r.height * 0.34f, {0.98f, 0.78f, 0.18f, 1.0f});
    canvas.text(centred(coin, glm::vec2(r.height)), icons::icon_text(icons::coin), r.height * 0.34f,
                {0.55f, 0.38f, 0.05f, 1.0f});
}

void TextPill::paint(UiCanvas& canvas, const PixelRect& r) const {
    // Asks for the box the letters really take up, which lets the pill hug them rather than the
    // whole rect.
    const auto placed = engine::placed_text(game_object(), r, canvas.font(), canvas.scale(), canvas.theme());
    if (!placed) return;
    const PixelRect& b = placed->box;
    // Wide enough round the letters that the text is read against the pill alone.
    const float pad = 8 * canvas.scale(), side = pad + b.height * 0.3f;
    // Letters 100 by 20 at scale 1 give pad 8 and side 14, so a pill of 128 by 36. The extra width
    // at the sides keeps the first and last letters out of the round ends.
    const PixelRect pill{b.x - side, b.y - pad, b.width + 2 * side, b.height + 2 * pad};
    canvas.box(pill, with_alpha(canvas.theme().panel, 0.85f), pill.height / 2);
}

void LevelBadge::paint(UiCanvas& canvas, const PixelRect& r) const {
    const float s = canvas.scale();
    // The number sits at the rect's right edge; the pill reaches a little past it.
    canvas.box({r.x, r.y, r.width + 18 * s, r.height}, with_alpha(canvas.theme().panel, 0.9f), r.height / 2);
    // Writes the caption only, inset by 18 units to clear the round end.
    canvas.text({r.x + 18 * s, r.y, r.width, r.height}, "LEVEL", engine::text_small * s, canvas.theme().text_disabled,
                engine::Text::Align::left, true);
}

void BigLock::paint(UiCanvas& canvas, const PixelRect& r) const {
    // The shorter side sets the disc, so it stays a circle within a rect of any shape.
    const float radius = std::min(r.width, r.height) / 2;
    canvas.circle(middle(r), radius, with_alpha(canvas.theme().panel, 0.9f));
    canvas.text(r, icons::icon_text(icons::lock), radius, canvas.theme().text);
}

}  // namespace busline::scenes
