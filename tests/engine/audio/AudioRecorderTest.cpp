// The WAV writer and the frame-exact recorder of the mixer's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/WavWriter.h"
#include "support/TempDir.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Builds the number from its bytes, lowest first, so the result does not depend on the byte order
// of the machine: 44 AC 00 00 gives 0x44 + 0xAC * 256 = 44100. Each byte is widened before its
// shift.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// Samples follow the 44-byte header at two bytes each, so sample 735 starts at byte 1514. The cast
// brings back the sign: C000 becomes -16384.
int16_t Sample(const std::vector<uint8_t>& b, size_t i) { return int16_t(U16(b, 44 + 2 * i)); }

TEST(WavWriter, HeaderDescribesMono16BitPcmAndTheDataWritten) {
  TestSupport::TempDir dir;
  Engine::WavWriter wav;
  std::string error;
  ASSERT_TRUE(wav.Open(dir.file("a.wav"), 44100, error)) << error;
  const float samples[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f};
  ASSERT_TRUE(wav.Write(samples, 7));
  // The file is closed before it is read back, so that the final sizes and any buffered samples
  // are in it.
  ASSERT_TRUE(wav.Close(&error)) << error;
  const auto b = Bytes(dir.file("a.wav"));
  ASSERT_EQ(b.size(), 44u + 14u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own eight bytes of tag and length: 58 - 8 = 50.
  EXPECT_EQ(U32(b, 4), 36u + 14u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1);  // PCM
  EXPECT_EQ(U16(b, 22), 1);  // mono
  EXPECT_EQ(U32(b, 24), 44100u);
  EXPECT_EQ(U32(b, 28), 88200u);
  EXPECT_EQ(U16(b, 32), 2);
  EXPECT_EQ(U16(b, 34), 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(U32(b, 40), 14u);
  // The values fit a scale of 32767 with halves rounded away from zero: 0.5 * 32767 = 16383.5
  // becomes 16384. The range is symmetric, so -32768 does not occur.
  const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};  // beyond full scale: clamped
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Sample(b, i), expected[i]) << i;
}

TEST(WavWriter, APathThatCannotBeCreatedSaysWhy) {
  TestSupport::TempDir dir;
  Engine::WavWriter wav;
  std::string error;
  EXPECT_FALSE(wav.Open(dir.file("no/such/folder/a.wav"), 44100, error));
  EXPECT_NE(error.find("no/such/folder/a.wav"), std::string::npos) << error;
  // A writer that failed to open refuses even an empty write.
  EXPECT_FALSE(wav.Write(nullptr, 0));
}

// The two lists run in parallel and must have the same length, since the test reads both with one
// index.
struct FrameCase {
  const char* name;
  std::vector<float> frames;      // seconds of each frame
  std::vector<int64_t> expected;  // samples rendered by each
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class RecorderFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RecorderFrames, EachFrameRendersExactlyItsSpanCarryingTheRemainder) {
  TestSupport::TempDir dir;
  Engine::AudioMixer mixer(44100);
  Engine::AudioRecorder recorder(mixer);
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.file("r.wav"), error)) << error;
  uint64_t total = 0;
  for (size_t i = 0; i < GetParam().frames.size(); ++i) {
    const uint64_t before = recorder.samplesWritten();
    recorder.Frame(GetParam().frames[i]);
    EXPECT_EQ(int64_t(recorder.samplesWritten() - before), GetParam().expected[i]) << "frame " << i;
    total = recorder.samplesWritten();
  }
  ASSERT_TRUE(recorder.Close(&error)) << error;
  // The data size in the header must agree with the recorder's own count, at two bytes per sample.
  EXPECT_EQ(U32(Bytes(dir.file("r.wav")), 40), uint32_t(total * 2));
}

// At 44100 Hz a 144th of a second is 306.25 samples, so the quarters add up to one extra sample in
// the fourth frame. 0.0173 s is 762.93 samples: 762 are rendered, and the rest lifts the next
// frame to 763. A huge frame is cut to five seconds and the excess is dropped, as the 735 after it
// shows.
INSTANTIATE_TEST_SUITE_P(
    Spans, RecorderFrames,
    ::testing::Values(FrameCase{"sixtieths", std::vector<float>(5, 1.0f / 60), std::vector<int64_t>(5, 735)},
                      FrameCase{"hundred_forty_fourths", std::vector<float>(4, 1.0f / 144), {306, 306, 306, 307}},
                      FrameCase{"odd_then_even", {0.0173f, 0.0173f, 1.0f / 60}, {762, 763, 735}},
                      FrameCase{"zero_negative_nan", {0.0f, -1.0f, std::nanf("")}, {0, 0, 0}},
                      FrameCase{"huge_frame_capped", {3600.0f, 1.0f / 60}, {5 * 44100, 735}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioRecorder, AnHourOfSixtiethsDoesNotDrift) {
  Engine::AudioMixer mixer(44100);
  Engine::AudioRecorder recorder(mixer);
  // Not opened: frames still advance the count; nothing is written.
  int64_t total = 0;
  // 1.0f / 60 is slightly more than a sixtieth, by about 0.00004 of a sample. Carried along
  // unchanged, that would add about eight samples over these 216,000 frames, yet the total must be
  // exact.
  for (int i = 0; i < 60 * 3600; ++i) total += recorder.Frame(1.0f / 60);
  EXPECT_EQ(total, 44100LL * 3600);
}

TEST(AudioRecorder, WhatTheMixerPlaysLandsInTheFrameItStarts) {
  TestSupport::TempDir dir;
  Engine::AudioMixer mixer(44100);
  const int voice = mixer.CreateVoice();
  Engine::AudioRecorder recorder(mixer);
  std::string error;
  ASSERT_TRUE(recorder.Open(dir.file("p.wav"), error)) << error;
  recorder.Frame(1.0f / 60);
  // Played after the first frame was rendered, so the clip starts at sample 735. Its rate equals
  // the mixer's and volume and pitch are 1, so its 100 values pass through one to one.
  mixer.Play(voice, std::make_shared<Engine::AudioClip>("dc", 44100, std::vector<float>(100, 0.5f)), 1, 1, nullptr);
  recorder.Frame(1.0f / 60);
  recorder.Frame(1.0f / 60);
  ASSERT_TRUE(recorder.Close(&error));
  const auto b = Bytes(dir.file("p.wav"));
  ASSERT_EQ(b.size(), 44u + 3 * 735 * 2);
  for (size_t i = 0; i < 735; ++i) ASSERT_EQ(Sample(b, i), 0) << i;
  EXPECT_EQ(Sample(b, 735), 16384);
  EXPECT_EQ(Sample(b, 735 + 99), 16384);
  // The clip's last sample is 834. One that runs out by itself leaves no fade behind it.
  for (size_t i = 735 + 100; i < 3 * 735; ++i) ASSERT_EQ(Sample(b, i), 0) << i;
}

}  // namespace
