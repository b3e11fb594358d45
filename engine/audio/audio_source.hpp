#pragma once
/// A sound played from an object: a clip, looped or once, at a volume and pitch, or a stream
/// made while it plays; heard from the object's place when it is spatial. Hiding the object
/// stops it. The engine's audio pause holds every playing source and lets them go on where
/// they were when it is lifted.
///
/// Nothing starts or ends in one sample: a stop, a pause or the audio pause fades the sound out
/// over `fade_out_seconds` first, and a stream (or a held loop going on) fades in over
/// `fade_in_seconds`. The source counts as stopped from the call on; only the sound lingers.

#include <array>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

class Audio;
class AudioStream;

class AudioSource : public Component {
public:
    /// The level meter's window: long enough to bridge the gaps of chirps and ticks.
    static constexpr double meter_seconds = 0.5;
    /// A stream's meter reads what it made over this much.
    static constexpr double stream_meter_seconds = 0.1;

    ClipRef clip;
    /// When set, played instead of the clip, always looping.
    std::shared_ptr<AudioStream> stream;
    bool loop = false;
    /// Gain, 0..1 (more is allowed; the master limiter keeps the mix in bounds).
    float volume = 1.0f;
    /// Playback speed of a clip: 2 plays an octave up and twice as fast. Streams make their own.
    float pitch = 1.0f;
    /// Heard from the object's place, fading with distance from the listener and shifted by
    /// the two's speeds (Doppler); otherwise it sounds the same wherever the listener is.
    bool spatial = false;
    /// Full volume up to this distance, half at twice it, fading on to silence at
    /// `max_distance` from three quarters of it.
    float min_distance = 4.0f;
    float max_distance = 150.0f;
    float fade_in_seconds = 0.01f;
    float fade_out_seconds = 0.05f;
    /// Starts playing whenever it is shown, from its creation on.
    bool play_on_awake = false;

    ~AudioSource() override;

    /// From the start of the clip (a stream goes on from where it is).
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
    /// over the last `meter_seconds` played (a stream's over what it made lately), times volume
    /// and distance, as a level meter reads. 0 while stopped, paused or held, from the call on.
    float level() const;
    /// `level` in decibels of full scale; −infinity while silent.
    float level_db() const;
    /// How much of the volume reaches the listener at `distance`.
    float distance_gain(float distance) const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class Audio;
    enum class State { stopped, playing, paused };

    State state_ = State::stopped;
    double cursor_ = 0.0;
    /// The listener's distance at the last frame, and the place it was measured from.
    float distance_ = 0.0f;
    glm::vec3 last_position_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool placed_ = false;
    /// The fade's gain now, 0..1, and whether the device's source still sounds.
    float fade_ = 0.0f;
    bool sounding_ = false;
    /// The device's source, 0 while there is none.
    unsigned handle_ = 0;
    /// What the device's source was last given, so that only changes are given again (-1: not
    /// yet). Most sources are far off and silent in most frames.
    struct Given {
        int looping = -1, relative = -1;
        float gain = -1.0f, pitch = -1.0f;
        glm::vec3 place{0.0f}, speed{0.0f};
        bool placed = false;
    } given_;
    /// A stream's queue on the device: blocks waiting to be played, and free ones.
    std::array<unsigned, 16> free_blocks_{};
    int free_count_ = 0;
    int queued_ = 0;
    /// A stream's recent blocks' mean square, for the meter.
    std::array<float, 16> block_power_{};
    int block_slot_ = 0;
    /// The engine's audio, from creation on.
    Audio* audio_ = nullptr;
};

}  // namespace engine
