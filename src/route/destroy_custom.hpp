#pragma once
/// An object that belongs to the menu scene only: carried into any other scene, it goes.

#include "engine/core/component.hpp"

namespace busline {

class DestroyCustom : public engine::Component {
public:
    /// Destroys its own object in any frame of a scene not named "Menu".
    void update() override;
};

}  // namespace busline
