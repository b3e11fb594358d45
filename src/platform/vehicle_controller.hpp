#pragma once
/// What the game asks of the vehicle package: the bus's speed, the two global steering-source
/// settings, the engine and its sounds, and the chase camera's target. With both steering
/// settings off the bus steers with on-screen buttons.
///
/// The bus's sounds play from children of its object, one per sound, each named after its clip:
/// the engine's three loops (EngineIdle, EngineLoad, EngineOffLoad) play together, cross-faded
/// by speed and pedal and pitched by the engine's speed; Starter, Horn, AirBrake, Doors,
/// Indicator, Tyres, Thud and Knock come and go with what the bus does.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {
class AudioSource;
}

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
    /// The governor's speed: the engine turns fastest here.
    float top_speed_kmh = 110.0f;

    /// Speed in km/h: the body's velocity magnitude in m/s × 3.6.
    virtual float speed_kmh() const = 0;

    /// Silences the three engine sound loops (under load, off load, idle) until the bus is
    /// driven again.
    void OffBusSounds();
    /// How many of the three loops are playing now (two while one fades into another).
    int sound_loops_playing() const;

    /// The engine runs at every scene start. Stopping it stops its sound and its pull; starting
    /// it turns the starter over, and idle comes in when it catches.
    bool engine_running() const { return engine_running_; }
    void set_engine_running(bool running);
    /// The horn sounds while this is held.
    bool horn = false;
    /// Doors open (a stop begins) or close (the bus moves off).
    void doors();

    /// The object the chase camera follows: the bus itself.
    engine::GameObject& chase_camera_target() const { return game_object(); }

    /// The last blow the bus took: when (game clock) and how hard (0..1); never, at first.
    struct Knock {
        double at = -1.0e9;
        float strength = 0.0f;
    };
    const Knock& last_knock() const { return last_knock_; }

    /// The engine idles from the start.
    void start() override;

protected:
    /// Lets the loops play again: the driver drove the bus.
    void wake_engine_sounds();
    /// Each frame: the engine's loops for the accelerator (0..1) and the steering (−1..1) at the
    /// bus's speed, and the horn, indicators, tyres, air brakes and knocks that go with them.
    void run_sounds(float throttle, float steering);
    /// The bus hit something, `strength` 0 (a touch) .. 1 (a crash): heard louder, and felt
    /// longer in the hand, the harder the blow.
    void knock(float strength);
    /// True while the game clock practically stands (pause, end of a level): nothing revs then.
    bool game_frozen() const;

private:
    enum Sound { idle, load, off_load, starter, horn_sound, air_brake, door, indicator, tyres, thud, bang, sound_count };
    engine::AudioSource& sound(Sound which);
    /// The loop that leads now, or −1 when the engine is silent.
    int leading_loop(float throttle) const;

    engine::AudioSource* sounds_[sound_count] = {};
    Knock last_knock_;
    /// Each loop's share of the engine's sound, 0..1; a loop plays while its share is above 0.
    float share_[3] = {0.0f, 0.0f, 0.0f};
    float rpm_ = 0.0f;
    float last_speed_ = 0.0f;
    bool loops_on_ = true;
    bool engine_running_ = true;
    bool starting_ = false;
};

/// The vehicle controller of the active bus tagged "Player", or null.
VehicleController* player_vehicle(engine::Engine& engine);

}  // namespace busline
