#pragma once
/// Measures of a rendered stereo mix (left and right interleaved, −1..1): what the tests and the
/// headless runner ask of the sound they rendered instead of listening to it.

#include <span>

namespace engine::mix {

/// The largest sample in decibels of full scale (0 dBFS is full scale; above it clips).
float peak_db(std::span<const float> stereo);
/// The RMS level of both channels in dBFS; −infinity for silence.
float rms_db(std::span<const float> stereo);
/// How many times a second the sum of the channels crosses zero going up: a tone's frequency.
float rising_zero_crossings_per_second(std::span<const float> stereo, int rate);
/// The RMS level of one channel (0 left, 1 right) in dBFS.
float channel_rms_db(std::span<const float> stereo, int channel);

}  // namespace engine::mix
