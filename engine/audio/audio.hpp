#pragma once
/// The engine's audio on OpenAL: the output device, the listener, the audio pause, and the
/// clips' buffers. Every source is an AudioSource component; this mixes them.
///
/// Three ways to run: with the output device (the window app, the page); with OpenAL Soft's
/// loopback device, which mixes only when asked, into memory (tests and the headless runner,
/// which write the mix out or measure it); or with no device at all, silent (a machine without
/// a sound card, or before any device is opened). Sources behave the same in all three.
/// On the web, Emscripten's OpenAL plays over Web Audio; there is no loopback device there.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"

namespace engine {

class AudioSource;
class Transform;

class Audio {
public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Opens the default output device. Without one the game runs silent and says so once in
    /// the log; the sound library's own complaints stay out of the game's output.
    bool open_output();
    /// Opens the loopback device mixing stereo at `rate`; false where there is none (the web).
    bool open_loopback(int rate = 44100);
    bool has_device() const;
    bool loopback() const;
    /// The mixing rate of the open device, 0 without one.
    int output_rate() const;

    /// The game's global audio pause: every playing source holds, and goes on when it is lifted.
    /// Loops started meanwhile wait for it; single sounds started meanwhile are dropped.
    bool paused() const { return paused_; }
    void set_paused(bool paused);
    /// The platform's hold (the page hidden, the app in the background): the same as the
    /// pause, but kept apart, so lifting one does not undo the other.
    bool suspended() const { return suspended_; }
    void set_suspended(bool suspended);
    /// True while either holds the sources.
    bool held() const { return paused_ || suspended_; }

    /// The gain of the whole mix, before the limiter.
    float master_gain = 1.0f;

    /// Mixes the next `frames` sample frames on the loopback device, through the master
    /// limiter: left and right, interleaved, in −1..1. Empty without the loopback device.
    std::vector<float> render(int frames);
    /// How much the limiter turned the mix down at the end of the last render, in dB (≤ 0).
    float limiter_gain_db() const;

    /// What the sources named `name` (by their clip's name or their object's) add to the mix
    /// together now, in dBFS: −infinity while they are silent, nothing when there is none.
    std::optional<float> level_db(std::string_view name) const;

    /// Where the listener stands; the engine puts it on the active camera each frame.
    const glm::vec3& listener_position() const { return listener_position_; }

    /// One frame of `real_seconds`: moves the listener to `listener` (or leaves it where it
    /// was), runs each source on, fades the ones starting and stopping, makes the next blocks
    /// of the streams, and hands volumes, pitches, places and speeds to the device.
    void update(double real_seconds, const Transform* listener);

private:
    friend class AudioSource;
    struct Device;

    void add(AudioSource& source);
    void remove(AudioSource& source);
    void start(AudioSource& source);
    void release(AudioSource& source);
    /// Moves the source's fade on by a frame and hands its state to the device.
    void drive_clip(AudioSource& source, float seconds);
    void drive_stream(AudioSource& source, float seconds);
    /// Fills and queues one block of the source's stream.
    void queue_block(AudioSource& source, float target);
    void push(AudioSource& source, float gain);
    unsigned buffer_for(const ClipRef& clip);
    /// How many of a stream's latest blocks its meter reads.
    int meter_blocks() const;

    std::unique_ptr<Device> device_;
    std::vector<AudioSource*> sources_;
    glm::vec3 listener_position_{0.0f};
    glm::vec3 listener_velocity_{0.0f};
    bool listener_placed_ = false;
    bool paused_ = false;
    bool suspended_ = false;
};

}  // namespace engine
