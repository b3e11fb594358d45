#include "engine/audio/audio.hpp"

#include <algorithm>
#include <array>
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

#include "engine/audio/al_check.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/limiter.hpp"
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

/// A stream's samples go to the device in blocks of this many frames, and this far ahead of
/// what is heard: a little more than a frame, so the queue never runs dry between two frames.
constexpr int stream_block = 512;
constexpr float least_ahead_seconds = 0.05f;
constexpr float most_ahead_seconds = 0.15f;
/// Faster than this (a teleport, a first frame) is no motion to shift a pitch by.
constexpr float fastest_heard = 60.0f;

glm::vec3 velocity_between(const glm::vec3& from, const glm::vec3& to, float seconds) {
    if (seconds <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 v = (to - from) / seconds;
    return glm::length(v) > fastest_heard ? glm::vec3(0.0f) : v;
}

}  // namespace

struct Audio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
#ifndef __EMSCRIPTEN__
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
#endif
    /// The loopback mix's own limiter; the output device has OpenAL Soft's.
    std::unique_ptr<Limiter> limiter;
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
    auto device = std::make_unique<Device>();
    {
#ifndef __EMSCRIPTEN__
        QuietStandardError quiet;
#endif
        device->device = alcOpenDevice(nullptr);
        if (device->device) device->context = alcCreateContext(device->device, nullptr);
    }
    if (!device->context) {
        static bool said = false;
        if (!said) log_line("audio: no sound device; the game runs silent");
        said = true;
        return false;
    }
    device->use();
    alGetError();
    alDistanceModel(AL_NONE);
    if (!al_ok("opening the sound device")) return false;
    device_ = std::move(device);
    return true;
}

bool Audio::open_loopback(int rate) {
#ifdef __EMSCRIPTEN__
    (void)rate;
    return false;
#else
    if (device_) return device_->loopback;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto device = std::make_unique<Device>();
    device->render_samples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !device->render_samples) return false;
    device->device = open(nullptr);
    if (!device->device) return false;
    // Float samples and no limiter of OpenAL's: the mix goes through the engine's own, whose
    // work can be measured.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    device->context = alcCreateContext(device->device, attributes);
    if (!device->context) return false;
    device->use();
    alGetError();
    alDistanceModel(AL_NONE);
    if (!al_ok("opening the loopback device")) return false;
    device->loopback = true;
    device->rate = rate;
    device->limiter = std::make_unique<Limiter>(rate);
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
    device_->rate = rate > 0 ? rate : 44100;
    return device_->rate;
}

std::vector<float> Audio::render(int frames) {
#ifdef __EMSCRIPTEN__
    (void)frames;
    return {};
#else
    if (!loopback() || frames <= 0) return {};
    device_->use();
    std::vector<float> out(std::size_t(frames) * 2);
    device_->render_samples(device_->device, out.data(), frames);
    device_->limiter->process(out);
    return out;
#endif
}

float Audio::limiter_gain_db() const {
    if (!device_ || !device_->limiter) return 0.0f;
    return 20.0f * std::log10(std::max(1e-6f, device_->limiter->gain()));
}

void Audio::set_paused(bool paused) { paused_ = paused; }

void Audio::set_suspended(bool suspended) { suspended_ = suspended; }

void Audio::add(AudioSource& source) { sources_.push_back(&source); }

void Audio::remove(AudioSource& source) {
    release(source);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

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
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples().data(), ALsizei(clip->samples().size() * 2),
                 clip->sample_rate());
    al_ok("uploading a clip");
    device_->buffers[clip.get()] = {clip, buffer};
    return buffer;
}

void Audio::start(AudioSource& source) {
    // A single sound belongs to its moment: started while the sound is held, it would come
    // late, and all such together, when the hold is lifted. Loops wait for it instead.
    const bool looping = source.loop || source.stream;
    if (held() && !looping) return;
    source.state_ = AudioSource::State::playing;
    source.cursor_ = 0.0;
    if (!device_) return;
    device_->use();
    if (!source.handle_) {
        alGenSources(1, &source.handle_);
        source.given_ = {};
    }
    if (source.stream) {
        // Queued and played at the end of the frame, fading in from where its fade is.
        alSourcei(source.handle_, AL_LOOPING, source.given_.looping = AL_FALSE);
        al_ok("starting a stream");
        return;
    }
    if (!source.clip || source.clip->samples().empty()) return;
    // A loop still fading out comes back up where it is instead of jumping to its start.
    if (source.loop && source.sounding_) return;
    alSourceStop(source.handle_);
    alSourcei(source.handle_, AL_BUFFER, ALint(buffer_for(source.clip)));
    source.fade_ = 1.0f;
    source.sounding_ = !held();
    push(source, source.volume * source.distance_gain(source.distance_));
    if (source.sounding_) alSourcePlay(source.handle_);
    else source.fade_ = 0.0f;
    al_ok("starting a clip");
}

void Audio::release(AudioSource& source) {
    if (!device_ || !source.handle_) return;
    device_->use();
    alSourceStop(source.handle_);
    ALint processed = 0;
    alGetSourcei(source.handle_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && source.free_count_ < int(source.free_blocks_.size()); --processed)
        alSourceUnqueueBuffers(source.handle_, 1, &source.free_blocks_[std::size_t(source.free_count_++)]);
    alDeleteSources(1, &source.handle_);
    alDeleteBuffers(source.free_count_, source.free_blocks_.data());
    al_ok("releasing a source");
    source.handle_ = 0;
    source.given_ = {};
    source.free_count_ = 0;
    source.queued_ = 0;
    source.sounding_ = false;
}

void Audio::push(AudioSource& source, float gain) {
    const ALuint h = source.handle_;
    AudioSource::Given& given = source.given_;
    if (given.relative < 0) {
        // The distance's fade is in the gain: OpenAL only places the sound and shifts its pitch.
        alSourcef(h, AL_ROLLOFF_FACTOR, 0.0f);
    }
    const ALint looping = source.loop && !source.stream ? AL_TRUE : AL_FALSE;
    if (looping != given.looping) alSourcei(h, AL_LOOPING, given.looping = looping);
    const bool was_silent = given.gain == 0.0f;
    gain = std::max(0.0f, gain);
    if (gain != given.gain) alSourcef(h, AL_GAIN, given.gain = gain);
    const float pitch = source.stream ? 1.0f : std::clamp(source.pitch, 0.05f, 8.0f);
    if (pitch != given.pitch) alSourcef(h, AL_PITCH, given.pitch = pitch);
    const ALint relative = source.spatial ? AL_FALSE : AL_TRUE;
    if (relative != given.relative) alSourcei(h, AL_SOURCE_RELATIVE, given.relative = relative);
    // A silent source is heard from nowhere: its place is given again once it sounds.
    if (was_silent && gain == 0.0f && given.placed) return;
    const glm::vec3 place = source.spatial ? source.last_position_ : glm::vec3(0.0f);
    const glm::vec3 speed = source.spatial ? source.velocity_ : glm::vec3(0.0f);
    if (given.placed && place == given.place && speed == given.speed) return;
    ALfloat at[3], moving[3];
    to_al(place, at);
    to_al(speed, moving);
    alSourcefv(h, AL_POSITION, at);
    alSourcefv(h, AL_VELOCITY, moving);
    given.place = place;
    given.speed = speed;
    given.placed = true;
}

int Audio::meter_blocks() const {
    const int rate = device_ ? output_rate() : 44100;
    const int most = int(std::tuple_size_v<decltype(AudioSource::block_power_)>);
    return std::clamp(int(std::lround(AudioSource::stream_meter_seconds * rate / stream_block)), 1, most);
}

void Audio::drive_clip(AudioSource& source, float seconds) {
    const bool wanted = source.state_ == AudioSource::State::playing && !held();
    ALint state = 0;
    alGetSourcei(source.handle_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) source.sounding_ = false;  // a single sound ran out
    if (wanted && !source.sounding_ && state != AL_STOPPED) {
        // Held or paused and going on: from silence, up over the next frame.
        source.fade_ = 0.0f;
        source.sounding_ = true;
        push(source, 0.0f);
        alSourcePlay(source.handle_);
        return;
    }
    if (!source.sounding_) return;
    if (wanted) {
        source.fade_ = std::min(1.0f, source.fade_ + seconds / std::max(1e-3f, source.fade_in_seconds));
    } else {
        source.fade_ = std::max(0.0f, source.fade_ - seconds / std::max(1e-3f, source.fade_out_seconds));
        if (source.fade_ == 0.0f) {
            if (source.state_ == AudioSource::State::stopped) alSourceStop(source.handle_);
            else alSourcePause(source.handle_);
            source.sounding_ = false;
        }
    }
    push(source, source.volume * source.distance_gain(source.distance_) * source.fade_);
}

void Audio::queue_block(AudioSource& source, float target) {
    const int rate = output_rate();
    std::array<float, stream_block> samples;
    source.stream->fill(samples, rate);
    // The fade moves sample by sample: a stream starts and stops without a step.
    const float in_step = 1.0f / std::max(1.0f, source.fade_in_seconds * float(rate));
    const float out_step = 1.0f / std::max(1.0f, source.fade_out_seconds * float(rate));
    std::array<std::int16_t, stream_block> pcm;
    double power = 0.0;
    for (int i = 0; i < stream_block; ++i) {
        float& fade = source.fade_;
        fade = target > fade ? std::min(target, fade + in_step) : std::max(target, fade - out_step);
        const float s = std::clamp(samples[std::size_t(i)] * fade, -1.0f, 1.0f);
        power += double(s) * s;
        pcm[std::size_t(i)] = std::int16_t(std::lround(s * 32767.0f));
    }
    source.block_power_[std::size_t(source.block_slot_)] = float(power / stream_block);
    source.block_slot_ = (source.block_slot_ + 1) % int(source.block_power_.size());
    ALuint buffer = 0;
    if (source.free_count_ > 0) buffer = source.free_blocks_[std::size_t(--source.free_count_)];
    else alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(sizeof pcm), rate);
    alSourceQueueBuffers(source.handle_, 1, &buffer);
    ++source.queued_;
}

void Audio::drive_stream(AudioSource& source, float seconds) {
    const ALuint h = source.handle_;
    ALint processed = 0;
    alGetSourcei(h, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed, --source.queued_)
        alSourceUnqueueBuffers(h, 1, &source.free_blocks_[std::size_t(source.free_count_++)]);

    const bool wanted = source.state_ == AudioSource::State::playing && !held();
    const float target = wanted ? 1.0f : 0.0f;
    const float ahead = std::clamp(1.5f * seconds + 0.02f, least_ahead_seconds, most_ahead_seconds);
    const int blocks = std::min(int(source.free_blocks_.size()),
                                int(std::ceil(ahead * float(output_rate()) / float(stream_block))));
    // Made until the queue is deep enough; once faded out, nothing more is made, and the device
    // plays what is queued to its end.
    while (source.queued_ < blocks && (wanted || source.fade_ > 0.0f)) queue_block(source, target);

    ALint state = 0;
    alGetSourcei(h, AL_SOURCE_STATE, &state);
    if (source.queued_ > 0 && state != AL_PLAYING) alSourcePlay(h);
    source.sounding_ = source.queued_ > 0;
    push(source, source.volume * source.distance_gain(source.distance_));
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
    const float dt = float(real_seconds);
    if (listener) {
        const glm::vec3 place = listener->position();
        listener_velocity_ = listener_placed_ ? velocity_between(listener_position_, place, dt) : glm::vec3(0.0f);
        listener_position_ = place;
        listener_placed_ = true;
    }
    // Sources side by side mostly share a parent (the members of one group): its matrix is
    // measured once for them, as Transform::position would measure it for each.
    const GameObject* last_parent = nullptr;
    glm::mat4 parent_world(1.0f);
    for (AudioSource* source : sources_) {
        if (source->spatial) {
            const Transform& t = source->transform();
            const GameObject* parent = source->game_object().parent();
            if (parent && parent != last_parent) {
                last_parent = parent;
                parent_world = parent->transform().local_to_world();
            }
            const glm::vec3 place = parent ? glm::vec3(parent_world * glm::vec4(t.local_position, 1.0f)) : t.local_position;
            source->velocity_ = source->placed_ ? velocity_between(source->last_position_, place, dt) : glm::vec3(0.0f);
            source->last_position_ = place;
            source->placed_ = true;
            source->distance_ = glm::distance(place, listener_position_);
        } else {
            source->distance_ = 0.0f;
        }
        if (source->state_ != AudioSource::State::playing || held() || !source->clip || source->stream) continue;
        source->cursor_ += real_seconds * std::clamp(source->pitch, 0.05f, 8.0f);
        const double length = source->clip->seconds();
        if (source->cursor_ < length) continue;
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
        ALfloat place[3], orientation[6], speed[3];
        to_al(listener->position(), place);
        to_al(listener->forward(), orientation);
        to_al(listener->rotation() * glm::vec3(0.0f, 1.0f, 0.0f), orientation + 3);
        to_al(listener_velocity_, speed);
        alListenerfv(AL_POSITION, place);
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerfv(AL_VELOCITY, speed);
    }
    alListenerf(AL_GAIN, std::max(0.0f, master_gain));
    for (AudioSource* source : sources_) {
        if (!source->handle_) continue;
        if (source->stream) drive_stream(*source, dt);
        else if (source->clip) drive_clip(*source, dt);
    }
    if (!al_ok("a frame's audio")) device_.reset();
}

}  // namespace engine
