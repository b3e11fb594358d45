#pragma once
/// Where the widgets of a built scene stand on screen. Builders place what needs a fixed place
/// (the driving controls); everything else is laid out here: a panel covers its parent, and the
/// labels, gauges and buttons inside a parent stand in a grid of large touch targets, in the
/// order they were built, as many rows as fit on a 720-pixel-high screen.

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace busline::scenes {

/// Gives every widget of the loaded scene that has no place yet its place.
void lay_out_screen(engine::Engine& engine);

/// Places `widget` by anchors (fractions of its parent, top-left origin) and pixel offsets at
/// the 720-pixel reference height.
void place(engine::GameObject& widget, float left, float top, float right, float bottom, float x0 = 0,
           float y0 = 0, float x1 = 0, float y1 = 0);

}  // namespace busline::scenes
