/*
 * Turns float samples into 16-bit little-endian PCM behind a 44-byte header whose sizes are known
 * only at the end. Opening writes the header with a data size of zero, writing fills a buffer that
 * is flushed each time it is full, and closing flushes the rest and seeks back to bytes 4 and 40
 * to fill in the sizes. The first write error is kept in error_; later flushes then leave the file
 * alone but still empty the buffer.
 */
#include "engine/audio/wav_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02 01.
void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

void put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v & 0xff);
    at[1] = static_cast<unsigned char>(v >> 8);
}

/// The 44-byte header of a 16-bit stereo PCM file holding `data_bytes`.
void header(unsigned char* out, int rate, std::uint32_t data_bytes) {
    std::memcpy(out, "RIFF", 4);
    put32(out + 4, 36 + data_bytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(out + 16, 16);
    put16(out + 20, 1);  // PCM
    put16(out + 22, 2);  // stereo
    put32(out + 24, std::uint32_t(rate));
    // Bytes per second: two channels of two bytes make 4 bytes a frame, so 48000 Hz gives 192000.
    put32(out + 28, std::uint32_t(rate) * 4);
    put16(out + 32, 4);
    put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, data_bytes);
}

}  // namespace

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

std::string WavWriter::open(const std::string& path, int rate) {
    if (file_) std::fclose(file_);
    path_ = path;
    error_.clear();
    written_ = 0;
    buffer_.clear();
    buffer_.reserve(buffer_samples);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return "cannot write " + path + ": " + std::strerror(errno);
    unsigned char start[44];
    header(start, rate, 0);
    if (std::fwrite(start, 1, sizeof start, file_) != sizeof start) fail();
    return error_;
}

void WavWriter::write(std::span<const float> stereo) {
    if (!file_) return;
    for (float s : stereo) {
        // The scale is the same on both sides: 1.0 gives 32767 and -1.0 gives -32767, so -32768
        // never occurs.
        buffer_.push_back(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
        if (buffer_.size() == buffer_samples) flush();
    }
}

void WavWriter::flush() {
    if (buffer_.empty()) return;
    if (error_.empty()) {
        unsigned char bytes[2 * buffer_samples];
        for (std::size_t i = 0; i < buffer_.size(); ++i) put16(bytes + 2 * i, std::uint16_t(buffer_[i]));
        const std::size_t size = 2 * buffer_.size();
        if (std::fwrite(bytes, 1, size, file_) != size) fail();
    }
    // Counted even when the write was skipped or failed, so the total is of samples taken in, not
    // of bytes on disk.
    written_ += buffer_.size();
    buffer_.clear();
}

void WavWriter::fail() {
    // Only the first failure is kept, and errno is read here, so call this right after the call
    // that failed.
    if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
}

std::string WavWriter::close() {
    if (!file_) return error_;
    flush();
    // Two bytes a sample. The cap leaves room for the 36 added below, which would otherwise wrap
    // the 32-bit size of a very long mix.
    const auto data_bytes = std::uint32_t(std::min<std::uint64_t>(written_ * 2, 0xffffffffu - 36));
    unsigned char sizes[4];
    put32(sizes, 36 + data_bytes);
    if (error_.empty() && (std::fflush(file_) != 0 || std::fseek(file_, 4, SEEK_SET) != 0 ||
                           std::fwrite(sizes, 1, 4, file_) != 4))
        fail();
    put32(sizes, data_bytes);
    if (error_.empty() && (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(sizes, 1, 4, file_) != 4)) fail();
    // Closing pushes out what stdio still holds, so a full disk may show up only here.
    if (std::fclose(file_) != 0) fail();
    file_ = nullptr;
    return error_;
}

}  // namespace engine
