/*
 * Resamples a clip into blocks of any size, carrying a fractional cursor from one call to the
 * next.
 */
#include "engine/audio/clip_stream.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipStream::fill(std::span<float> out, int rate) {
    const auto& samples = clip_->samples();
    if (samples.empty() || rate <= 0) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    const double length = double(samples.size());
    // Clip samples per output sample: 22050 Hz at pitch 2 into 44100 Hz gives 1.
    const double step = double(clip_->sample_rate()) / rate * std::clamp(pitch, 0.05f, 8.0f);
    for (float& s : out) {
        // Linear between the two samples around the cursor; the last runs into the first.
        const auto i = std::size_t(cursor_);
        const float f = float(cursor_ - double(i));
        const float a = samples[i], b = samples[(i + 1) % samples.size()];
        s = (a + (b - a) * f) / 32767.0f;
        cursor_ += step;
        // Takes off whole lengths, since one step may pass a very short clip's end more than once.
        if (cursor_ >= length) cursor_ -= length * std::floor(cursor_ / length);
    }
}

}  // namespace engine
