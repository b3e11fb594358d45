#pragma once
/// What the game asks of the vehicle package: the bus's speed, the two global steering-source
/// settings, the engine sounds, and the chase camera's target. With both steering settings off
/// the bus steers with on-screen buttons.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

/// The vehicle package's global settings.
struct VehicleSettings {
    /// Steer with the on-screen steering wheel.
    static inline bool useSteeringWheel = false;
    /// Steer by tilting the device.
    static inline bool useAccelerometerForSteering = false;
};

class VehicleController : public engine::Component {
public:
    /// Speed in km/h: the body's velocity magnitude in m/s × 3.6.
    virtual float speed_kmh() const = 0;

    /// Silences the three engine sound loops (under load, off load, idle) until the bus is
    /// driven again.
    void OffBusSounds();
    /// How many of the three loops are playing now.
    int sound_loops_playing() const;

    /// The object the chase camera follows: the bus itself.
    engine::GameObject& chase_camera_target() const { return game_object(); }

protected:
    /// Lets the loops play: under load while moving, idle otherwise.
    void run_engine_sounds(bool moving);

private:
    bool under_load_ = false;
    bool off_load_ = false;
    bool idle_ = false;
};

/// The vehicle controller of the active bus tagged "Player", or null.
VehicleController* player_vehicle(engine::Engine& engine);

}  // namespace busline
