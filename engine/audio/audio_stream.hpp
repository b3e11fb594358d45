#pragma once
/// A sound made while it plays, rather than read from a clip: an AudioSource with a stream asks
/// it for the next block of samples whenever the device's queue runs low.

#include <span>

namespace engine {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    /// Writes the next `out.size()` mono samples (−1..1) at `rate` samples a second.
    virtual void fill(std::span<float> out, int rate) = 0;
};

}  // namespace engine
