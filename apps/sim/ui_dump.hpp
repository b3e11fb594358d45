#pragma once
/// `dump ui FILE`: what is on the screen, widget by widget, written as JSON for layout checks
/// (the format is in docs/scenarios.md).

#include <string>

#include "engine/ui/screen_contents.hpp"

namespace busline::sim {

/// The JSON text of `screen`.
std::string ui_dump_text(const engine::ScreenContents& screen);
/// Writes it to `path`; what went wrong, or an empty string.
std::string write_ui_dump(const std::string& path, const engine::ScreenContents& screen);

}  // namespace busline::sim
