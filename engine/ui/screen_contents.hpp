#pragma once
/// What a screen shows, widget by widget, in the order they are drawn: what tools write down
/// and layout checks read. Rects are those the layout gives, where widgets settle.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

class Engine;
class GameObject;

struct ShownWidget {
    /// The names from the scene's root down, "Canvas/PausePanel/PauseHomeButton"; an overlay box
    /// is its drawer's path with "#" and its number among that drawer's boxes ("DayAndNight#1").
    std::string path;
    /// What it is, by what it does first: "button", "slider", "draggable", "panel", "image",
    /// "text", "drawing" or "overlay box".
    std::string kind;
    PixelRect rect;
    /// Its text, empty when it has none, at `font_size` pixels, drawn in `text_box` (the rect, or
    /// the upper half of a slider's, where its label stands); `text_extent` is the widest line and
    /// the height of all lines as they are drawn, wrapped to the box's width.
    std::string text;
    float font_size = 0.0f;
    PixelRect text_box;
    glm::vec2 text_extent{0.0f};
    /// A finger on it works it.
    bool interactable = false;
    /// A dialog or a full-screen cover: a modal panel, or a panel on a background of its own that
    /// covers the whole safe area.
    bool modal = false;
    /// Laid out over the whole screen past the safe area, as a backdrop is (UiRect::bleed).
    bool bleed = false;
    /// The index of the nearest shown widget it lies within in the hierarchy, or -1.
    int parent = -1;
};

struct ScreenContents {
    int width = 0, height = 0;
    float scale = 1.0f;
    SafeArea safe_area;
    /// Bottom first: each is drawn over the ones before it.
    std::vector<ShownWidget> widgets;
};

/// The objects of `layout` still shown that draw something or take touches, then the overlay's
/// boxes; `font` measures the texts (all measure as nothing without a font).
ScreenContents screen_contents(Engine& engine, const Layout& layout, const Font& font, const UiTheme& theme = {});

}  // namespace engine
