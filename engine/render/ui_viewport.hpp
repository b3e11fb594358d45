#pragma once
/// A camera drawn inside a widget: the widget's laid-out rect becomes the camera's view rect,
/// so a minimap or a picture-in-picture keeps its place in the screen's layout (its corner, its
/// size by the short side, inside the safe area) on every screen shape.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/ui/layout.hpp"

namespace engine {

class Core;

class UiViewport : public Component {
public:
    Ref<Camera> camera;
};

/// Sets the view rect of each laid-out UiViewport's camera to the viewport's rect in `layout`;
/// the camera of a viewport not on screen (its panel hidden, its fold closed) draws nothing.
void fit_viewports(Core& engine, const Layout& layout);

}  // namespace engine
