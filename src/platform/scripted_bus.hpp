#pragma once
/// A bus without physics: it moves along its heading at the speed it is given, unless its rigid
/// body is kinematic (frozen), and goes on at that speed when released. Tests and the scenario
/// runner drive it; the physics-driven bus replaces it behind the same interface.

#include "src/platform/vehicle_controller.hpp"

namespace busline {

class ScriptedBus : public VehicleController {
public:
    /// A frozen (kinematic) bus stands: it reports 0 and does not move.
    float speed_kmh() const override;
    /// Drives the bus at `speed`; driving brings silenced engine sounds back.
    void set_speed_kmh(float speed);

    void start() override;
    void update() override;

private:
    bool frozen() const;

    float speed_kmh_ = 0.0f;
};

}  // namespace busline
