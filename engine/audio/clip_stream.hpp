#pragma once
/// A clip played round and round as a stream: a loop whose starts and stops fade sample by
/// sample instead of frame by frame (a horn's attack, a squeal that comes and goes). Its speed
/// may change while it plays.

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_stream.hpp"

namespace engine {

class ClipStream : public AudioStream {
public:
    explicit ClipStream(ClipRef clip) : clip_(std::move(clip)) {}

    /// Playback speed: 2 an octave up.
    float pitch = 1.0f;

    void fill(std::span<float> out, int rate) override;

private:
    ClipRef clip_;
    double cursor_ = 0.0;
};

}  // namespace engine
