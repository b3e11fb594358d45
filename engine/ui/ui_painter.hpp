#pragma once
/// Turns the laid-out widgets and the overlay boxes into the quads the renderer draws, walking
/// the hierarchy in order so later siblings (and children) lie on top, in the look of one theme.
/// Components that draw something of their own (a steering wheel, a speedometer, a logo) derive
/// from UiDrawing and paint on the same canvas.

#include <optional>
#include <string>

#include "engine/ui/draw_list.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

class Core;

/// Drawing in screen pixels, in the theme's shapes; what a UiDrawing paints with.
class UiCanvas {
public:
    UiCanvas(const Font& font, const UiTheme& theme, float scale) : font_(font), theme_(theme), scale_(scale) {}

    const UiTheme& theme() const { return theme_; }
    const Font& font() const { return font_; }
    /// Screen pixels per reference pixel.
    float scale() const { return scale_; }

    /// A filled rounded box (radius in pixels), turned by `angle` radians about its centre.
    void box(const PixelRect& r, Color color, float radius = 0.0f, float angle = 0.0f);
    /// The outline of a rounded box, `width` pixels wide; a circle's is a ring.
    void outline(const PixelRect& r, Color color, float radius, float width);
    /// A box's soft shadow, fallen below it.
    void shadow(const PixelRect& r, float radius);
    /// A filled circle about `centre`.
    void circle(glm::vec2 centre, float radius, Color color);
    /// Lines of `text` at `size` pixels wrapped to the rect, aligned across by `align`, from the
    /// rect's top or in its middle.
    void text(const PixelRect& r, const std::string& text, float size, Color color,
              Text::Align align = Text::Align::centre, bool middle = true);
    /// A gauge: the track, filled from the left to `share` in `fill`.
    void bar(const PixelRect& r, float share, Color fill);
    /// The theme's card: a rounded panel with a soft shadow.
    void card(const PixelRect& r);

    /// How many quads have been drawn so far, and they themselves.
    std::size_t size() const { return list_.quads.size(); }
    const std::vector<UiQuad>& quads() const { return list_.quads; }
    /// Draws quads drawn before, as they were.
    template <class It>
    void add(It begin, It end) { list_.quads.insert(list_.quads.end(), begin, end); }
    /// Fades the quads drawn since the first `first` by `alpha` and moves them `rise` pixels
    /// down, as a panel coming in draws what stands on it.
    void arrive(std::size_t first, float alpha, float rise);

    UiDrawList take() { return std::move(list_); }

private:
    const Font& font_;
    const UiTheme& theme_;
    float scale_;
    UiDrawList list_;
};

/// A component that draws a picture of its own in its object's rect, after the object's widgets
/// and before its children.
class UiDrawing : public Component {
public:
    virtual void paint(UiCanvas& canvas, const PixelRect& rect) const = 0;
};

/// Draws its rect as the theme's card: a rounded panel with a soft shadow, for the boxes of a
/// dialog that are not panels of their own.
class UiCard : public UiDrawing {
public:
    void paint(UiCanvas& canvas, const PixelRect& rect) const override;
};

/// Where a widget's own text (a slider's label aside) is drawn in its rect `r`, and in what
/// colour, as the painter draws it; nothing for a widget without one or without a font.
struct PlacedText {
    Color color;
    PixelRect box;
};
std::optional<PlacedText> placed_text(const GameObject& object, const PixelRect& r, const Font& font, float scale,
                                      const UiTheme& theme = {});

/// The letter height, in pixels, of the text of an overlay box drawn at `r` on a screen of
/// `scale` screen pixels per reference pixel: the overlay's size, smaller in a box too low for it.
float overlay_text_px(const PixelRect& r, float scale);

/// Draws, for each object of `layout` still active in the scene: a panel's card, sheet or
/// backdrop; an image as its look says (a gauge's track and fill, fill amount × width, in the
/// image's tint); a slider's track and fill by value (its label and value above the track, a knob when a
/// finger can drag it); a button's face with its shadow (sunk and
/// darker while held, grey when not interactable); a UiDrawing's picture; texts, centred when
/// they caption a button (on the button's object or a child of it), else wrapped to their rect;
/// a slim scroll indicator along the right edge of a grid whose rows do not all fit.
/// A panel coming in (Panel::appear_seconds) fades what stands on it in and lets it rise into
/// place, by the engine's real clock, and one just hidden fades out where it stood, drawn as it
/// was last drawn, beneath its parent's other children. The overlay boxes come last, on top. With
/// no font loaded, texts draw as nothing.
UiDrawList paint_ui(Core& engine, const Layout& layout, const Font& font, const UiTheme& theme = {});

}  // namespace engine
