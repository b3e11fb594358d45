// The WAV writer behind --audio-out: a long mix goes to the file as it is made, holding no more
// than its buffer in memory however long it runs; the file reads back whole with its header's
// sizes right; and a write that fails is reported with the file's name, not lost.

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/wav_writer.hpp"

#include <string>

#include <unistd.h>

namespace {

std::uint32_t u32_at(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

TEST(WavWriter, ALongMixStaysWithinTheBufferAndReadsBackWhole) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("busline_wav_writer_test." + std::to_string(::getpid()) + ".wav");
    engine::WavWriter writer;
    ASSERT_EQ(writer.open(path.string(), 44100), "");
    // Two minutes, a frame's share at a time: many times the buffer.
    const std::vector<float> frame(2 * 1260, 0.25f);
    const int frames = 2 * 60 * 35;
    for (int i = 0; i < frames; ++i) {
        writer.write(frame);
        ASSERT_LE(writer.buffered(), engine::WavWriter::buffer_samples);
    }
    EXPECT_EQ(writer.close(), "");

    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::uint64_t samples = std::uint64_t(frames) * frame.size();
    ASSERT_EQ(bytes.size(), 44 + 2 * samples);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32_at(bytes, 4), 36 + 2 * samples);
    EXPECT_EQ(u32_at(bytes, 24), 44100u);
    EXPECT_EQ(u32_at(bytes, 40), 2 * samples);
    const auto last = std::int16_t(std::uint8_t(bytes.back()) << 8 | std::uint8_t(bytes[bytes.size() - 2]));
    EXPECT_EQ(last, std::int16_t(std::lround(0.25 * 32767)));
    std::filesystem::remove(path);
}

TEST(WavWriter, FailuresAreReportedWithTheFilesName) {
    engine::WavWriter nowhere;
    EXPECT_NE(nowhere.open("/nonexistent-folder/mix.wav", 44100).find("cannot write /nonexistent-folder/mix.wav"),
              std::string::npos);

    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    engine::WavWriter full;
    ASSERT_EQ(full.open("/dev/full", 44100), "");
    const std::vector<float> second(2 * 44100, 0.1f);
    for (int i = 0; i < 5; ++i) full.write(second);
    EXPECT_LE(full.buffered(), engine::WavWriter::buffer_samples);
    EXPECT_NE(full.close().find("cannot write /dev/full"), std::string::npos);
}

}  // namespace
