#pragma once
/// Writes a rendered stereo mix as a 16-bit PCM WAV file, for ears and for sound tools.

#include <span>
#include <string>

namespace engine {

/// Writes `stereo` (left and right interleaved, −1..1, clamped) at `rate` to `path`; an empty
/// text when it worked, else what went wrong.
std::string write_wav(const std::string& path, std::span<const float> stereo, int rate);

}  // namespace engine
