#pragma once
/// What the game asks of the vehicle package: the bus's speed, the two global steering-source
/// settings, the engine and its sounds, and the chase camera's target. With both steering
/// settings off the bus steers with on-screen buttons.
///
/// The bus's sounds play from children of its object, one per sound, each named after its clip
/// and placed where the sound is made: the engine's three loops (EngineIdle, EngineLoad,
/// EngineOffLoad: one diesel made live in three characters) at the engine, cross-faded by
/// speed and pedal and run at the engine's speed through the gearbox; Starter, Horn, AirBrake,
/// DoorsOpen, DoorsClose, Indicator, Tyres, Thud, Knock and ReverseBeep come and go with what
/// the bus does.

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "src/platform/gearbox.hpp"

namespace engine {
class AudioSource;
class ClipStream;
}  // namespace engine

namespace busline {

class DieselVoice;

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
    /// True from a start until the engine catches, while the starter turns it over.
    bool engine_starting() const { return starting_; }
    /// Whether the reverse gear is in: the accelerator backs the bus, and the alarm beeps while
    /// the engine runs.
    virtual bool in_reverse() const { return false; }
    /// The horn sounds while this is held.
    bool horn = false;
    /// Doors open (a stop begins: the brakes' air lets off too) or close (the bus moves off).
    void doors(bool open);

    /// Where the engine and the doors sit on the bus, in its own space (+Z forward): a city
    /// bus's engine at the back, its door at the front on the right.
    glm::vec3 engine_place{0.0f, 1.0f, -4.8f};
    glm::vec3 door_place{1.25f, 1.2f, 4.6f};

    /// The gearbox the engine's speed comes from.
    const Gearbox& gearbox() const { return gearbox_; }
    /// The engine's speed now.
    float rpm() const { return rpm_; }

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
    enum Sound {
        idle, load, off_load, starter, horn_sound, air_brake, doors_open, doors_close, indicator, tyres, thud, bang,
        reverse_beep, sound_count
    };
    engine::AudioSource& sound(Sound which);
    /// The loop that leads now, or −1 when the engine is silent.
    int leading_loop(float throttle) const;
    /// The engine's three loops for the pedal at the engine's speed now.
    void run_engine(float throttle, float dt);
    /// The air brakes let off when the bus comes to a stand from a real speed.
    void watch_for_stop(float speed, float dt);

    engine::AudioSource* sounds_[sound_count] = {};
    Knock last_knock_;
    /// Each loop's share of the engine's sound, 0..1; a loop plays while its share is above 0.
    float share_[3] = {0.0f, 0.0f, 0.0f};
    /// The diesel each loop is made by, and the streams the horn and tyres play from.
    std::shared_ptr<DieselVoice> diesels_[3];
    std::shared_ptr<engine::ClipStream> horn_stream_, tyre_stream_;
    Gearbox gearbox_;
    float rpm_ = Gearbox::idle_rpm;
    /// Seconds left of the flare that follows the engine catching.
    float flare_ = 0.0f;
    /// Seconds since the bus was last above the air brakes' speed.
    float since_moving_ = 1e9f;
    bool loops_on_ = true;
    bool engine_running_ = true;
    bool starting_ = false;
};

/// The vehicle controller of the active bus tagged "Player", or null.
VehicleController* player_vehicle(engine::Engine& engine);

}  // namespace busline
