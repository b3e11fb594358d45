/*
 * Plays sources through OpenAL while keeping its own record of each one's state and position, so
 * clips advance, loop and end even with no device open. A source starts with its clip's buffer
 * uploaded or reused and its settings pushed; each update then moves the cursors and pushes
 * settings again for sources that have an OpenAL handle. The device is either the system's output
 * or a loopback that mixes only when asked, and the first one opened stays. A source started
 * before that has no handle and stays silent until it is started again.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {

/// OpenAL's axes are right-handed, the engine's left-handed (+Z forward): flip Z on the way in.
void to_al(const glm::vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Positions and directions both pass through here, so a source 5 ahead at z = 5 lands at z =
    // -5, the way OpenAL's listener faces by default.
    out[2] = -v.z;
}

#ifndef __EMSCRIPTEN__
/// Sends standard error to nowhere while it lives: opening a device makes ALSA and the sound
/// server's client print lines of their own on machines without sound, and those are not ours.
class QuietStandardError {
public:
    QuietStandardError() {
        // Text already buffered still belongs on the real standard error, so it goes out before
        // descriptor 2 is redirected. The redirection holds for the whole process, not just this
        // thread.
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStandardError() {
        // Whatever was buffered meanwhile must drain into the null device before the old
        // descriptor returns, or it would show up after all.
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};
#endif

}  // namespace

struct Audio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Set for loopback only; zero makes output_rate() ask the device.
    int rate = 0;
#ifndef __EMSCRIPTEN__
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
#endif
    /// A buffer per clip, uploaded when a source first plays it.
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, ALuint>> buffers;

    /// OpenAL calls go to the current context; more than one engine may live in a process.
    void use() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // The order matters: buffers are deleted while their context is current, a context must not be
    // current when it is destroyed, and the device closes last. A half-opened device from a failed
    // open also ends here, with no buffers and perhaps a null context.
    ~Device() {
        use();
        for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

Audio::Audio() = default;

// This body runs before device_ is destroyed, so sources let go of their buffers before Device
// deletes those.
Audio::~Audio() {
    // Sources normally go first, with their objects; any left let go of the device here.
    for (AudioSource* source : sources_) {
        release(*source);
        source->audio_ = nullptr;
    }
}

bool Audio::open_output() {
    if (device_) return true;
    // Held locally until everything has worked, so a failure leaves device_ null and a later call
    // can try again.
    auto device = std::make_unique<Device>();
    {
#ifndef __EMSCRIPTEN__
        QuietStandardError quiet;
#endif
        device->device = alcOpenDevice(nullptr);
        if (device->device) device->context = alcCreateContext(device->device, nullptr);
    }
    if (!device->context) {
        // Static, so several engines in one process report this once between them.
        static bool said = false;
        if (!said) log_line("audio: no sound device; the game runs silent");
        said = true;
        return false;
    }
    device->use();
    // Volume falls as min_distance over distance: with a min_distance of 2, a source 8 away plays
    // at 2/8 = 0.25. Beyond max_distance it stops fading rather than going silent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    device_ = std::move(device);
    return true;
}

bool Audio::open_loopback(int rate) {
#ifdef __EMSCRIPTEN__
    (void)rate;
    return false;
#else
    // An ordinary output already open is not replaced, and the caller gets false.
    if (device_) return device_->loopback;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto device = std::make_unique<Device>();
    device->render_samples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !device->render_samples) return false;
    device->device = open(nullptr);
    if (!device->device) return false;
    // Float samples and no limiter: what is measured is the mix itself, clipping included.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    device->context = alcCreateContext(device->device, attributes);
    if (!device->context) return false;
    device->use();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    device->loopback = true;
    device->rate = rate;
    device_ = std::move(device);
    return true;
#endif
}

bool Audio::has_device() const { return device_ != nullptr; }
bool Audio::loopback() const { return device_ && device_->loopback; }

int Audio::output_rate() const {
    if (!device_) return 0;
    if (device_->rate) return device_->rate;
    ALCint rate = 0;
    alcGetIntegerv(device_->device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

std::vector<float> Audio::render(int frames) {
#ifdef __EMSCRIPTEN__
    (void)frames;
    return {};
#else
    if (!loopback() || frames <= 0) return {};
    device_->use();
    // Stereo samples are interleaved, two floats a frame: 480 frames give 960 floats.
    std::vector<float> out(std::size_t(frames) * 2);
    device_->render_samples(device_->device, out.data(), frames);
    return out;
#endif
}

void Audio::set_paused(bool paused) {
    // Read before the flag changes, so apply_hold can tell whether this call really flipped the
    // hold.
    const bool was = held();
    paused_ = paused;
    apply_hold(was);
}

void Audio::set_suspended(bool suspended) {
    const bool was = held();
    suspended_ = suspended;
    apply_hold(was);
}

void Audio::apply_hold(bool was_held) {
    if (held() == was_held || !device_) return;
    device_->use();
    for (AudioSource* source : sources_) {
        // Sources paused or stopped on their own are skipped, so lifting the hold does not set
        // them going. One started during the hold is in the playing state and first sounds here.
        if (!source->handle_ || source->state_ != AudioSource::State::playing) continue;
        if (held()) alSourcePause(source->handle_);
        else alSourcePlay(source->handle_);
    }
}

void Audio::add(AudioSource& source) { sources_.push_back(&source); }

void Audio::remove(AudioSource& source) {
    release(source);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

// Needs an open device, its context current and a non-null clip. Sources sharing a clip share its
// buffer; the weak pointer shows whether the clip at this address is still the one uploaded.
unsigned Audio::buffer_for(const ClipRef& clip) {
    auto it = device_->buffers.find(clip.get());
    if (it != device_->buffers.end() && !it->second.first.expired()) return it->second.second;
    if (it != device_->buffers.end()) {
        // A clip that died left its address to a new one: its buffer goes with it.
        alDeleteBuffers(1, &it->second.second);
        device_->buffers.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes, two for each 16-bit sample.
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples().data(), ALsizei(clip->samples().size() * 2),
                 clip->sample_rate());
    device_->buffers[clip.get()] = {clip, buffer};
    return buffer;
}

void Audio::start(AudioSource& source) {
    // Set before the early return, so update() times the clip even when nothing can be heard.
    source.state_ = AudioSource::State::playing;
    source.cursor_ = 0.0;
    if (!device_ || !source.clip || source.clip->samples().empty()) return;
    device_->use();
    if (!source.handle_) alGenSources(1, &source.handle_);
    // OpenAL refuses to change the buffer of a playing or paused source.
    alSourceStop(source.handle_);
    alSourcei(source.handle_, AL_BUFFER, ALint(buffer_for(source.clip)));
    // Pushed before playing, so the first sound already has its volume and place.
    push(source);
    if (!held()) alSourcePlay(source.handle_);
}

// Touches only the OpenAL side; state_ and cursor_ are left as they are.
void Audio::halt(AudioSource& source, bool rewind) {
    if (!device_ || !source.handle_) return;
    device_->use();
    if (rewind) alSourceStop(source.handle_);
    else alSourcePause(source.handle_);
}

void Audio::resume(AudioSource& source) {
    // During a hold nothing plays yet; apply_hold starts the source later if its state is playing.
    if (!device_ || !source.handle_ || held()) return;
    device_->use();
    alSourcePlay(source.handle_);
}

void Audio::release(AudioSource& source) {
    if (!device_ || !source.handle_) return;
    device_->use();
    alSourceStop(source.handle_);
    alDeleteSources(1, &source.handle_);
    // Zero means no handle: a second release does nothing, and start() generates a new one.
    source.handle_ = 0;
}

void Audio::push(AudioSource& source) {
    const ALuint h = source.handle_;
    alSourcei(h, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    alSourcef(h, AL_GAIN, std::max(0.0f, source.volume));
    // The same limits as in update(), or the cursor would drift from what is heard.
    alSourcef(h, AL_PITCH, std::clamp(source.pitch, 0.05f, 8.0f));
    // A source that is not spatial sits at the origin relative to the listener, so distance does
    // not fade it.
    alSourcei(h, AL_SOURCE_RELATIVE, source.spatial ? AL_FALSE : AL_TRUE);
    alSourcef(h, AL_REFERENCE_DISTANCE, source.min_distance);
    alSourcef(h, AL_MAX_DISTANCE, source.max_distance);
    ALfloat place[3] = {0.0f, 0.0f, 0.0f};
    if (source.spatial) to_al(source.transform().position(), place);
    alSourcefv(h, AL_POSITION, place);
}

std::optional<float> Audio::level_db(std::string_view name) const {
    bool found = false;
    double power = 0.0;
    for (const AudioSource* source : sources_) {
        if (source->game_object().name() != name && !(source->clip && source->clip->name() == name)) continue;
        found = true;
        // Powers add, not levels: two sources at 0.5 give 0.25 + 0.25 = 0.5, about -3 dB. A match
        // that is silent gives minus infinity, while no match gives nullopt.
        power += double(source->level()) * source->level();
    }
    if (!found) return std::nullopt;
    return power > 0.0 ? float(10.0 * std::log10(power)) : -std::numeric_limits<float>::infinity();
}

void Audio::update(double real_seconds, const Transform* listener) {
    // Without a listener, distances are measured from the last known position.
    if (listener) listener_position_ = listener->position();
    for (AudioSource* source : sources_) {
        source->distance_ = source->spatial ? glm::distance(source->transform().position(), listener_position_) : 0.0f;
        if (source->state_ != AudioSource::State::playing || held() || !source->clip) continue;
        source->cursor_ += real_seconds * std::clamp(source->pitch, 0.05f, 8.0f);
        const double length = source->clip->seconds();
        if (source->cursor_ < length) continue;
        // The remainder carries into the next round: a cursor at 4.5 s in a 2 s clip goes to 0.5
        // s. A clip of zero length stops instead, as fmod by zero is not a number.
        if (source->loop && length > 0.0) {
            source->cursor_ = std::fmod(source->cursor_, length);
        } else {
            source->state_ = AudioSource::State::stopped;
            source->cursor_ = 0.0;
        }
    }
    if (!device_) return;
    device_->use();
    if (listener) {
        ALfloat place[3], orientation[6];
        to_al(listener->position(), place);
        to_al(listener->forward(), orientation);
        // OpenAL takes six floats, forward first and then up.
        to_al(listener->rotation() * glm::vec3(0.0f, 1.0f, 0.0f), orientation + 3);
        alListenerfv(AL_POSITION, place);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (AudioSource* source : sources_)
        if (source->handle_) push(*source);
}

}  // namespace engine
