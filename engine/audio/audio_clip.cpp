/*
 * Converts samples to 16 bits and measures their loudness once, block by block, in the
 * constructor; the level queries then read only that block table.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sample_rate, const std::vector<float>& samples)
    : name_(std::move(name)), sample_rate_(sample_rate) {
    samples_.reserve(samples.size());
    for (float s : samples) samples_.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    // At 22050 Hz a block is 441 samples. The minimum of one keeps the loop below moving forward.
    const std::size_t block = std::max<std::size_t>(1, std::size_t(block_seconds * sample_rate_));
    for (std::size_t begin = 0; begin < samples_.size(); begin += block) {
        const std::size_t end = std::min(samples_.size(), begin + block);
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) sum += double(samples_[i]) * samples_[i];
        // Divides by the block's real length, so a short last block does not read quieter than it
        // is.
        block_rms_.push_back(float(std::sqrt(sum / double(end - begin)) / 32767.0));
    }
}

float AudioClip::rms_at(double seconds) const {
    if (block_rms_.empty() || seconds < 0.0) return 0.0f;
    const auto index = std::size_t(seconds / block_seconds);
    return index < block_rms_.size() ? block_rms_[index] : 0.0f;
}

float AudioClip::rms_before(double seconds, double window, bool looped) const {
    if (block_rms_.empty()) return 0.0f;
    const auto blocks = long(block_rms_.size());
    const long last = std::min(blocks - 1, long(seconds / block_seconds));
    const long count = std::max(1L, long(window / block_seconds));
    double power = 0.0;
    long used = 0;
    for (long i = last; i > last - count; --i) {
        if (i < 0 && !looped) break;
        // `%` keeps the sign in C++, so a negative index needs the second wrap: with 50 blocks, -1
        // becomes 49, the clip's last block.
        const float r = block_rms_[std::size_t(((i % blocks) + blocks) % blocks)];
        power += double(r) * r;
        ++used;
    }
    // Averages power, not levels, over the blocks really read; none were read if an unlooped
    // window starts before the clip.
    return used ? float(std::sqrt(power / double(used))) : 0.0f;
}

float AudioClip::max_rms() const {
    return block_rms_.empty() ? 0.0f : *std::max_element(block_rms_.begin(), block_rms_.end());
}

}  // namespace engine
