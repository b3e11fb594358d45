#pragma once
/// One frame of the game on a screen, as the window, the web page, the screenshots and the
/// scenario runner all play it.

#include "engine/core/engine.hpp"

namespace busline::app {

/// Gives every enabled camera the aspect of its part of the `width` × `height` pixel screen, then
/// plays the engine's frame of `seconds`: what the game reads of a camera during the frame (the
/// garage camera's framing) is what will be drawn.
void step(engine::Engine& engine, int width, int height, double seconds);

}  // namespace busline::app
