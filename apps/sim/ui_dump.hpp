#pragma once
/// What is on screen, as JSON: the screen's size and safe area, and every widget drawn in the
/// laid-out frame, back to front, with its path, kind, rect in pixels, text and font size (and
/// how much room the text takes, wrapped as it is drawn), whether a finger can use it, and
/// whether it is modal (a dialog, a cover, or a panel on a background of its own, which take the
/// touches over them). Panels that cover without being drawn are listed too, as what lies under
/// them counts as covered. The layout check in the tests reads it.

#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"

namespace busline::sim {

/// The JSON text of what `layout` shows, texts measured with `font`.
std::string dump_ui(engine::Engine& engine, const engine::Layout& layout, const engine::Font& font);

}  // namespace busline::sim
