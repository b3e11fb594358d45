// busline-sim --audio-out: the scenario's mix written as a 16-bit stereo WAV file that plays
// what happened, second for second.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/sim/runner.hpp"
#include "engine/audio/mix_meter.hpp"

namespace busline::sim {
namespace {

// Plays short scenarios through a Runner with audio_out set, then judges the result from outside.
// read_wav decodes the written bytes by hand into a Wav, whose fields stay zero when the file is
// too short or not tagged as a wave, so a bad file fails the expectations on channels, rate and
// length. The other path aims at a folder that cannot be opened and looks for an exit value of 1
// and a message.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<float> samples;
};

Wav read_wav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Wav wav;
    // The size test must come first: the tag comparisons and the fixed offsets below all read
    // within the first 44 bytes.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    // Little-endian, low byte first. The unsigned casts stop a byte above 127 from spreading its
    // sign: 0x44 0xAC gives 68 + 172 * 256 = 44100.
    auto u16 = [&](std::size_t at) { return int(std::uint8_t(bytes[at])) | int(std::uint8_t(bytes[at + 1])) << 8; };
    wav.channels = u16(22);
    wav.rate = u16(24) | u16(26) << 16;
    wav.bits = u16(34);
    // The cast to 16 bits brings the sign back, so 0xFFFF becomes -1 / 32768. Left and right
    // alternate, and an odd last byte is dropped.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) wav.samples.push_back(std::int16_t(u16(at)) / 32768.0f);
    return wav;
}

TEST(AudioOut, WritesTheScenariosMixAsWav) {
    // One file a test process, so that builds testing side by side do not share it.
    const auto path = std::filesystem::temp_directory_path() /
                      ("busline_audio_out_test." + std::to_string(::getpid()) + ".wav");
    std::filesystem::remove(path);
    ParseError error;
    // A second of the gameplay scene, the engine idling.
    auto scenario = parse_scenario("start GamePlay\nclick OKButton\nclick EngineOKButton\nwait real 1\n"
                                   "expect audio level Horn below -90\n",
                                   "audio.scn", Runner::language(), error);
    ASSERT_TRUE(scenario) << error.message;
    RunOptions options;
    options.audio_out = path;
    std::ostringstream out;
    Runner runner(options, out);
    EXPECT_EQ(runner.run(*scenario), 0) << out.str();

    const Wav wav = read_wav(path);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.bits, 16);
    // Every frame's share: the start's frame and a second of waiting (clicks take no frame).
    const double seconds = double(wav.samples.size()) / 2.0 / 44100.0;
    EXPECT_NEAR(seconds, 1.0 + 1.0 / 35.0, 0.5 / 44100.0 + 1e-9);
    EXPECT_GT(engine::mix::rms_db(wav.samples), -40.0f);  // the idling engine
    EXPECT_LT(engine::mix::peak_db(wav.samples), 0.0f);
    std::filesystem::remove(path);
}

TEST(AudioOut, AWrongFileIsAMissNotACrash) {
    ParseError error;
    auto scenario = parse_scenario("start GamePlay\n", "audio.scn", Runner::language(), error);
    ASSERT_TRUE(scenario);
    RunOptions options;
    options.audio_out = "/nonexistent-folder/mix.wav";
    std::ostringstream out;
    Runner runner(options, out);
    EXPECT_EQ(runner.run(*scenario), 1);
    EXPECT_NE(out.str().find("cannot write /nonexistent-folder/mix.wav"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace busline::sim
