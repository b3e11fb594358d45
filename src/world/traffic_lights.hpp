#pragma once
/// The town's traffic lights, changing in turn on the game clock: at every junction the roads
/// across each other take turns, green, amber, then red while the others have theirs. Scenery
/// only: the traffic keeps its own rules. Each phase's red, amber and green lamps are one mesh of
/// one material of their own, lit or dark as the cycle says.

#include <array>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace busline::world {

enum class Lamp { red, amber, green };

/// Seconds a full turn of both phases lasts, and the parts of it one phase shows green and amber.
constexpr float light_cycle = 24.0f, green_time = 10.0f, amber_time = 2.0f;

/// The lamp phase 0 or 1 shows `t` seconds into the game.
Lamp lamp_showing(int phase, float t);

class TrafficLightCycle : public engine::Component {
public:
    /// The lamps' materials, by phase and by lamp (red, amber, green).
    std::array<std::array<engine::MaterialRef, 3>, 2> lamps;

    void update() override;
};

/// "Red", "Amber" or "Green".
const char* lamp_name(Lamp lamp);

/// A lamp's material, dark until the cycle lights it.
engine::MaterialRef traffic_lamp_material(int phase, Lamp lamp);

}  // namespace busline::world
