#pragma once
/// The one look of every screen: a dark blue palette with a single orange accent, rounded
/// panels and buttons with soft shadows, and the three text sizes of widgets.hpp. Sizes here are
/// reference pixels, scaled with the screen as every UI size is.

#include "engine/ui/widgets.hpp"

namespace engine {

struct UiTheme {
    Color background{0.106f, 0.141f, 0.200f, 1.0f};
    Color panel{0.149f, 0.196f, 0.271f, 0.97f};
    /// Secondary buttons, cards and locked tiles: a step lighter than the panel.
    Color raised{0.235f, 0.298f, 0.392f, 1.0f};
    Color raised_pressed{0.180f, 0.231f, 0.310f, 1.0f};
    Color accent{1.0f, 0.624f, 0.110f, 1.0f};
    Color accent_pressed{0.851f, 0.510f, 0.059f, 1.0f};
    Color disabled{0.290f, 0.333f, 0.408f, 1.0f};
    Color text{0.957f, 0.965f, 0.980f, 1.0f};
    /// Text on the accent colour.
    Color text_on_accent{0.102f, 0.122f, 0.169f, 1.0f};
    Color text_disabled{0.682f, 0.722f, 0.784f, 1.0f};
    Color track{0.0f, 0.0f, 0.0f, 0.40f};
    Color shadow{0.0f, 0.0f, 0.0f, 0.40f};
    Color backdrop{0.043f, 0.063f, 0.094f, 0.72f};
    Color overlay_box{0.0f, 0.0f, 0.0f, 0.6f};
    Color overlay_text{1.0f, 1.0f, 1.0f, 1.0f};

    float panel_radius = 22.0f;
    float button_radius = 16.0f;
    /// How far a shadow falls below its shape, and how soft its edge is.
    float shadow_drop = 5.0f;
    float shadow_blur = 12.0f;
    /// How far a held button sinks.
    float press_depth = 3.0f;
};

}  // namespace engine
