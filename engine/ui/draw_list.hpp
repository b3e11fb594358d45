#pragma once
/// What the user interface asks the renderer to draw: quads in screen pixels, back to front.
/// A plain quad is a rounded rectangle (corner `radius`), optionally only its outline (`border`
/// wide, as a ring is), blurred by `softness` pixels outward (a soft shadow), and turned by
/// `angle` about its centre (a steering wheel's spoke, a speedometer's needle). A text quad
/// takes its shape from the font's distance field.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/widgets.hpp"

namespace engine {

struct UiQuad {
    glm::vec2 min, max;  // pixels, top-left origin, before turning
    Color color;
    int texture = 0;  // 0 plain, 1 font atlas
    glm::vec2 uv_min{0.0f}, uv_max{1.0f};
    float radius = 0.0f;
    float border = 0.0f;  // 0: filled
    float softness = 0.0f;
    float angle = 0.0f;  // radians, clockwise on screen
};
struct UiDrawList { std::vector<UiQuad> quads; };
/// The font's baked glyphs: one byte a texel, 128 on an outline (see Font).
struct FontAtlas { int width = 0, height = 0; std::vector<std::uint8_t> alpha; int revision = 0; };

}  // namespace engine
