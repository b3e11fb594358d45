#pragma once
/// A splash screen: 2 s of real time after it starts, the menu scene begins to load in the
/// background and replaces the current scene as soon as it is ready.

#include "engine/core/component.hpp"
#include "engine/core/sequence.hpp"

namespace busline {

class Splash : public engine::Component {
public:
    /// Acts once, when it starts; hiding its object before the 2 s are up cancels the load.
    void start() override;

private:
    /// Real time, so a paused game clock cannot hold the splash on screen.
    engine::Sequence load_menu();
};

}  // namespace busline
