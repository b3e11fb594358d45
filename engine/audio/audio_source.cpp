/*
 * Keeps a sound's play state and cursor and works out how loud it is at the listener. Starting
 * goes through the Audio service found in awake, while stop, pause and unpause change only this
 * object's state. The meter combines the clip's or stream's recent level with volume and distance.
 */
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
    // Without awake there is no audio_, so the call does nothing.
    if (audio_) audio_->start(*this);
}

void AudioSource::stop() {
    if (state_ == State::stopped) return;
    state_ = State::stopped;
    cursor_ = 0.0;
}

void AudioSource::pause() {
    if (state_ == State::playing) state_ = State::paused;
}

void AudioSource::unpause() {
    if (state_ == State::paused) state_ = State::playing;
}

float AudioSource::distance_gain(float distance) const {
    if (!spatial) return 1.0f;
    // Inverse distance past the full-volume radius, then a smooth fade to nothing at the edge.
    const float reach = std::max(min_distance, max_distance);
    // Holding d at min_distance or more keeps the gain at 1 close by. With 4 and 150, distance 8
    // gives 0.5, and the fade starts at 112.5.
    const float d = std::max(distance, min_distance);
    const float inverse = min_distance / d;
    const float fade_from = 0.75f * reach;
    if (d <= fade_from) return inverse;
    if (d >= reach) return 0.0f;
    const float x = (d - fade_from) / (reach - fade_from);
    return inverse * (1.0f - x * x * (3.0f - 2.0f * x));
}

float AudioSource::level() const {
    if (state_ != State::playing || !audio_ || audio_->held()) return 0.0f;
    float rms = 0.0f;
    if (stream) {
        const int blocks = audio_->meter_blocks(), slots = int(block_power_.size());
        float power = 0.0f;
        // Walks back from the slot before block_slot_; adding slots keeps the index from going
        // negative. Mean squares are averaged before the root is taken.
        for (int i = 1; i <= blocks; ++i) power += block_power_[std::size_t((block_slot_ - i + slots) % slots)];
        rms = std::sqrt(power / float(blocks));
    } else if (clip) {
        rms = clip->rms_before(cursor_, meter_seconds, loop);
    }
    return rms * std::max(0.0f, volume) * distance_gain(distance_);
}

float AudioSource::level_db() const {
    const float l = level();
    return l > 0.0f ? 20.0f * std::log10(l) : -std::numeric_limits<float>::infinity();
}

}  // namespace engine
