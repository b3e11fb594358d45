#pragma once
/// Makes still water look alive: the surface it sits on rises and falls a little and its colour
/// shimmers, on the game clock (so frozen play freezes the water too).

#include "engine/core/component.hpp"

namespace busline::world {

class WaterSurface : public engine::Component {
public:
    /// How far the surface rises and falls, in metres.
    float swell = 0.04f;

    void start() override;
    void update() override;

private:
    float rest_height_ = 0.0f;
};

}  // namespace busline::world
