#pragma once
/// The game's icon as a scene of its own, drawn by the game's renderer when the program is built:
/// the yellow bus, three-quarters from the front, on a stretch of road against the evening sky.
/// It is no scene of the build list; `busline-icon` renders it.

#include "engine/core/engine.hpp"

namespace busline::scenes {

/// Builds the icon's scene into `engine`, framed for a square picture. A maskable icon keeps
/// the bus inside the middle 80 %, which every launcher's mask leaves whole.
void build_icon_scene(engine::Engine& engine, bool maskable);

}  // namespace busline::scenes
