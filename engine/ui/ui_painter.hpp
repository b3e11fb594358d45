#pragma once
/// Turns the laid-out widgets and the overlay boxes into the quads the renderer draws, walking
/// the hierarchy in order so later siblings (and children) lie on top.

#include "engine/ui/draw_list.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"

namespace engine {

class Engine;

/// The few colours the whole interface is drawn in.
struct UiPalette {
    Color panel{0.05f, 0.08f, 0.18f, 0.82f};
    Color button{0.98f, 0.60f, 0.10f, 1.0f};
    Color button_pressed{1.0f, 0.78f, 0.42f, 1.0f};
    Color button_disabled{0.45f, 0.47f, 0.52f, 0.9f};
    /// Gauges and sliders where they are not filled.
    Color track{0.0f, 0.0f, 0.0f, 0.45f};
    Color slider_fill{0.98f, 0.60f, 0.10f, 1.0f};
    Color overlay_box{0.0f, 0.0f, 0.0f, 0.6f};
    Color overlay_text{1.0f, 1.0f, 1.0f, 1.0f};
};

/// Draws, for each object of `layout` still active in the scene: a panel's background; a
/// gauge's track and its fill (fill amount × width, in the image's tint); a slider's track and
/// fill by value; a button (lighter while held, grey when not interactable); texts, centred when
/// they caption a button (on the button's object or a child of it), else wrapped to their rect.
/// The overlay boxes come last, on top. With no font loaded, texts draw as nothing.
UiDrawList paint_ui(Engine& engine, const Layout& layout, const Font& font, const UiPalette& palette = {});

}  // namespace engine
