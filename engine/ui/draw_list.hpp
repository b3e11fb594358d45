#pragma once
/// What the user interface asks the renderer to draw: textured quads in screen pixels, back to front.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/widgets.hpp"

namespace engine {

struct UiQuad { glm::vec2 min, max; /* pixels, top-left origin */ Color color; int texture = 0; /* 0 plain, 1 font atlas */ glm::vec2 uv_min{0.0f}, uv_max{1.0f}; };
struct UiDrawList { std::vector<UiQuad> quads; };
struct FontAtlas { int width = 0, height = 0; std::vector<std::uint8_t> alpha; int revision = 0; };

}  // namespace engine
