#pragma once
/// Writes a stereo mix to a 16-bit PCM WAV file as it is made: samples wait in a buffer of a
/// fixed size and go to the file when it is full, so a long mix takes no more memory than a
/// short one. The header's sizes are put right when the writer is closed.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
public:
    /// Samples (left and right counted apart) held before they go to the file.
    static constexpr std::size_t buffer_samples = 32768;

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Starts the file at `path`; an empty text when it worked, else what went wrong.
    std::string open(const std::string& path, int rate);
    bool is_open() const { return file_ != nullptr; }
    /// Adds `stereo` (left and right interleaved, −1..1, clamped). After a failed write the rest
    /// is dropped and `close` reports it.
    void write(std::span<const float> stereo);
    /// Writes what is left and the header's sizes; an empty text when all of it worked.
    std::string close();

    /// Samples waiting in the buffer now: never more than `buffer_samples`.
    std::size_t buffered() const { return buffer_.size(); }
    /// Samples written so far, buffered ones included.
    std::uint64_t samples_written() const { return written_ + buffer_.size(); }

private:
    void flush();
    void fail();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    std::vector<std::int16_t> buffer_;
    std::uint64_t written_ = 0;
};

}  // namespace engine
