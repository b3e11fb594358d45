#pragma once
/// A sound in memory: mono 16-bit samples at a sample rate, with its loudness measured once in
/// short blocks so that a source can say how loud it is at any point of the clip.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// Loudness blocks last this long.
    static constexpr double block_seconds = 0.02;

    /// A clip of `samples` in −1..1 (clamped), stored as 16-bit.
    AudioClip(std::string name, int sample_rate, const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    int sample_rate() const { return sample_rate_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    double seconds() const { return double(samples_.size()) / sample_rate_; }
    /// The RMS level (0..1 of full scale) of the block holding `seconds` into the clip.
    float rms_at(double seconds) const;
    /// The RMS level over the `window` seconds that end at `seconds`; a looped clip's window
    /// runs on from its end, a single one's stops at its start.
    float rms_before(double seconds, double window, bool looped) const;
    /// The loudest block's RMS level.
    float max_rms() const;

private:
    std::string name_;
    int sample_rate_;
    std::vector<std::int16_t> samples_;
    std::vector<float> block_rms_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
