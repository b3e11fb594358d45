#pragma once
/// A progress image that fills in 6 s of game clock. It follows no real loading: the fill is timed.

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class loadingImage : public engine::Component {
public:
    /// The image whose fill amount runs from 0 (empty) to 1 (full).
    engine::Ref<engine::Image> LoadingImage;

    /// Adds a sixth of the frame's game-clock time to the fill; the image holds it at 1.
    void update() override;

    /// Loads the scene one build index above this one. Nothing in the code calls it; a scene
    /// may bind it to a control.
    void LoadNextLevel();
};

}  // namespace busline
