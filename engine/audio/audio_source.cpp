#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"

namespace engine {

AudioSource::~AudioSource() {
    // The object may be half torn down by now: the engine is not asked, the audio is kept.
    if (audio_) audio_->remove(*this);
}

void AudioSource::awake() {
    audio_ = &core().service<Audio>();
    audio_->add(*this);
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::play() {
    if (audio_) audio_->start(*this);
}

void AudioSource::stop() {
    if (state_ == State::stopped) return;
    state_ = State::stopped;
    cursor_ = 0.0;
    if (audio_) audio_->halt(*this, true);
}

void AudioSource::pause() {
    if (state_ != State::playing) return;
    state_ = State::paused;
    if (audio_) audio_->halt(*this, false);
}

void AudioSource::unpause() {
    if (state_ != State::paused) return;
    state_ = State::playing;
    if (audio_) audio_->resume(*this);
}

float AudioSource::distance_gain(float distance) const {
    if (!spatial) return 1.0f;
    // OpenAL's clamped inverse distance, rolloff 1.
    const float d = std::clamp(distance, min_distance, std::max(min_distance, max_distance));
    return min_distance / (min_distance + (d - min_distance));
}

float AudioSource::level() const {
    if (state_ != State::playing || !clip || !audio_ || audio_->held()) return 0.0f;
    return clip->rms_before(cursor_, meter_seconds, loop) * std::max(0.0f, volume) * distance_gain(distance_);
}

float AudioSource::level_db() const {
    const float l = level();
    return l > 0.0f ? 20.0f * std::log10(l) : -std::numeric_limits<float>::infinity();
}

}  // namespace engine
