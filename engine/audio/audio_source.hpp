#pragma once
/// A sound played from an object: a clip, looped or once, at a volume and pitch, heard from the
/// object's place when it is spatial. Hiding the object stops it. The engine's audio pause holds
/// every playing source and lets them go on where they were when it is lifted.

#include <limits>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

class Audio;

class AudioSource : public Component {
public:
    /// The level meter's window: long enough to bridge the gaps of chirps and ticks.
    static constexpr double meter_seconds = 0.5;

    ClipRef clip;
    bool loop = false;
    /// Gain, 0..1 (more is allowed and may clip the mix).
    float volume = 1.0f;
    /// Playback speed: 2 plays an octave up and twice as fast.
    float pitch = 1.0f;
    /// Heard from the object's place, fading with distance from the listener; otherwise it
    /// sounds the same wherever the listener is.
    bool spatial = false;
    /// Full volume up to this distance, half at twice it, and no quieter beyond `max_distance`.
    float min_distance = 4.0f;
    float max_distance = 150.0f;
    /// Starts playing whenever it is shown, from its creation on.
    bool play_on_awake = false;

    ~AudioSource() override;

    /// From the start of the clip.
    void play();
    void stop();
    /// Stops where it is; `unpause` goes on from there.
    void pause();
    void unpause();
    /// Started and neither stopped, paused nor run to its end. Stays true while the engine's
    /// audio pause holds it.
    bool is_playing() const { return state_ == State::playing; }
    /// Seconds into the clip.
    double time() const { return cursor_; }

    /// What the source adds to the mix now, as an RMS amplitude of full scale: the clip's level
    /// over the last `meter_seconds` played, times volume and distance, as a level meter reads.
    /// 0 while silent (held by the audio pause too).
    float level() const;
    /// `level` in decibels of full scale; −infinity while silent.
    float level_db() const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class Audio;
    enum class State { stopped, playing, paused };

    /// How much of the volume reaches the listener at `distance`.
    float distance_gain(float distance) const;

    State state_ = State::stopped;
    double cursor_ = 0.0;
    /// The listener's distance at the last frame.
    float distance_ = 0.0f;
    /// The device's source, 0 while there is none.
    unsigned handle_ = 0;
    /// The engine's audio, from creation on.
    Audio* audio_ = nullptr;
};

}  // namespace engine
