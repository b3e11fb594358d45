/*
 * Builds the whole WAV file in memory, a 44-byte header and then the samples, and writes it in one
 * go.
 */
#include "engine/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {

namespace {

// Lowest byte first, as WAV requires, whatever the machine's own byte order.
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

}  // namespace

std::string write_wav(const std::string& path, std::span<const float> stereo, int rate) {
    const auto data_bytes = std::uint32_t(stereo.size() * 2);
    std::vector<char> out;
    out.reserve(44 + data_bytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes of the file: 44 − 8 = 36, plus the data.
    put32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);  // stereo
    put32(out, std::uint32_t(rate));
    // Bytes per second: two channels of two bytes make 4 per frame.
    put32(out, std::uint32_t(rate) * 4);
    put16(out, 4);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, data_bytes);
    // The unsigned cast keeps the bit pattern of negative samples: −1 is written as ff ff.
    for (float s : stereo) put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));

    std::ofstream file(path, std::ios::binary);
    if (!file) return "cannot write " + path;
    file.write(out.data(), std::streamsize(out.size()));
    return file ? "" : "cannot write " + path;
}

}  // namespace engine
