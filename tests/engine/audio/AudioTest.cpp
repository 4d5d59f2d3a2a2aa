// The software mixer, on rendered sample buffers (no sound card).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/art/GeneratedAssets.h"
#include "engine/audio/AudioMixer.h"

namespace {

using Engine::AudioClip;
using Engine::AudioMixer;

constexpr int kRate = 44100;

Engine::AudioClipPtr Sine(float hz, float seconds, float amplitude = 1.0f) {
  std::vector<float> s(size_t(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(6.2831853f * hz * float(i) / kRate);
  return std::make_shared<AudioClip>("sine", kRate, std::move(s));
}

std::vector<float> Render(AudioMixer& m, int frames) {
  std::vector<float> out(size_t(frames), 99.0f);
  m.Render(out.data(), frames);
  return out;
}

int Crossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

float Peak(const std::vector<float>& s, size_t from, size_t to) {
  float p = 0;
  for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(AudioMixer, PitchTwoDoublesTheFrequencyAndHalvesTheLength) {
  AudioMixer m(kRate);
  const int v = m.CreateVoice();
  auto clip = Sine(441, 1.0f);
  m.Play(v, clip, 1, 1, nullptr);
  auto normal = Render(m, kRate / 4);
  m.Play(v, clip, 1, 2, nullptr);
  auto doubled = Render(m, kRate / 4);
  const int a = Crossings(normal, 1000, normal.size()), b = Crossings(doubled, 1000, doubled.size());
  EXPECT_NEAR(float(b) / float(a), 2.0f, 0.05f);
  // Half a second of source at pitch 2 lasts a quarter second: one more quarter ends it.
  Render(m, kRate / 4 + 10);
  EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, VolumeAndGroupVolumeScaleTheAmplitude) {
  AudioMixer m(kRate);
  const int v = m.CreateVoice();
  auto clip = Sine(441, 1.0f, 0.8f);
  struct Case { float volume, group, peak; };
  const Case cases[] = {{1.0f, 1.0f, 0.8f}, {0.5f, 1.0f, 0.4f}, {1.0f, 0.25f, 0.2f}, {0.5f, 0.5f, 0.2f}, {0.0f, 1.0f, 0.0f}};
  Engine::AudioMixerGroup* sfx = m.Group("SFX");
  EXPECT_EQ(m.Group("SFX"), sfx);
  for (const Case& c : cases) {
    sfx->SetVolume(c.group);
    m.Play(v, clip, c.volume, 1, sfx);
    auto out = Render(m, 4096);
    // Skip the fade of the previous sound, which the new one overlaps briefly.
    EXPECT_NEAR(Peak(out, 1024, out.size()), c.peak, 0.01f) << c.volume << " x " << c.group;
  }
}

TEST(AudioMixer, VoicesAddAndLoudSumsBendBelowFullScale) {
  AudioMixer m(kRate);
  const int a = m.CreateVoice(), b = m.CreateVoice();
  std::vector<float> dc(1000, 0.7f);
  auto clip = std::make_shared<AudioClip>("dc", kRate, dc);
  m.Play(a, clip, 1, 1, nullptr);
  auto one = Render(m, 100);
  EXPECT_NEAR(one[50], 0.7f, 1e-4f);  // not added to the 99s that were in the buffer
  m.Play(b, clip, 1, 1, nullptr);
  auto two = Render(m, 100);
  // 1.4 goes through the limiter: louder than the knee, still below full scale.
  EXPECT_GT(two[50], 0.98f);
  EXPECT_LT(two[50], 1.0f);
  EXPECT_EQ(m.playingCount(), 2);
}

TEST(AudioMixer, LimiterPassesQuietLevelsAndIsSmoothAndOddAboveTheKnee) {
  for (float x : {0.0f, 0.3f, -0.5f, AudioMixer::kLimiterKnee}) EXPECT_FLOAT_EQ(AudioMixer::Limit(x), x) << x;
  float previous = AudioMixer::Limit(AudioMixer::kLimiterKnee);
  for (float x = AudioMixer::kLimiterKnee + 0.01f; x < 10.0f; x += 0.01f) {
    const float y = AudioMixer::Limit(x);
    if (x < 1.6f) {
      EXPECT_GT(y, previous) << x;  // still rising where it is heard: louder stays louder
    }
    EXPECT_GE(y, previous) << x;
    EXPECT_LE(y - previous, 0.0101f) << x;      // never steeper than 1: no jump
    EXPECT_LE(y, 1.0f) << x;
    EXPECT_FLOAT_EQ(AudioMixer::Limit(-x), -y) << x;
    previous = y;
  }
}

TEST(AudioMixer, CuttingAPlayingSoundFadesInsteadOfJumping) {
  AudioMixer m(kRate);
  const int v = m.CreateVoice();
  std::vector<float> loud(kRate, 0.9f);
  m.Play(v, std::make_shared<AudioClip>("loud", kRate, loud), 1, 1, nullptr);
  Render(m, 500);
  m.Play(v, std::make_shared<AudioClip>("silence", kRate, std::vector<float>(kRate, 0.0f)), 1, 1, nullptr);
  auto out = Render(m, 2000);
  float jump = std::fabs(out[0] - 0.9f);
  for (size_t i = 1; i < out.size(); ++i) jump = std::max(jump, std::fabs(out[i] - out[i - 1]));
  EXPECT_LT(jump, 0.05f);
  EXPECT_NEAR(out.back(), 0.0f, 1e-6f);  // the fade has ended
  m.Stop(v);
  EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, IdleVoicesAndReleasedVoicesAreSilent) {
  AudioMixer m(kRate);
  const int v = m.CreateVoice();
  auto out = Render(m, 64);
  EXPECT_EQ(Peak(out, 0, out.size()), 0.0f);
  m.Play(v, nullptr, 1, 1, nullptr);  // no clip: nothing plays
  EXPECT_FALSE(m.IsPlaying(v));
  m.Play(v, Sine(441, 1), 1, -1, nullptr);  // negative pitch: silent, never runs backwards
  out = Render(m, 64);
  EXPECT_EQ(Peak(out, 0, out.size()), 0.0f);
  m.ReleaseVoice(v);
  m.Play(v, Sine(441, 1), 1, 1, nullptr);  // a released voice ignores requests
  EXPECT_FALSE(m.IsPlaying(v));
}

}  // namespace

namespace {

TEST(GeneratedSound, EveryClipIsShortInRangeAndStartsAndEndsSilent) {
  auto& assets = Engine::GeneratedAssets::Shared();
  assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  const auto names = assets.clipNames();
  ASSERT_GE(names.size(), 20u);
  for (const std::string& n : names) {
    auto clip = assets.GetClip(n);
    ASSERT_TRUE(clip) << n;
    const auto& d = clip->data();
    ASSERT_GT(d.size(), 100u) << n;
    EXPECT_LT(clip->length(), 2.0f) << n;
    float peak = 0;
    double sum = 0;
    for (float v : d) peak = std::max(peak, std::fabs(v)), sum += v;
    EXPECT_GT(peak, 0.1f) << n;
    // Room for several sounds at once before the limiter bends them.
    EXPECT_LE(peak, 0.6f) << n;
    EXPECT_LT(std::fabs(sum / double(d.size())), 0.002) << n << ": DC offset";
    // No click at either end: the envelope starts and ends near zero.
    EXPECT_LT(std::fabs(d.front()), 0.02f) << n;
    EXPECT_LT(std::fabs(d.back()), 0.02f) << n;
  }
}

}  // namespace
