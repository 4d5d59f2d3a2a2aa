#include "engine/art/SoundGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/art/ArtParts.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float Wave(const std::string& kind, double phase) {
  const double p = phase - std::floor(phase);
  if (kind == "square") return p < 0.5 ? 1.0f : -1.0f;
  if (kind == "triangle") return float(4.0 * std::fabs(p - 0.5) - 1.0);
  if (kind == "saw") return float(2.0 * p - 1.0);
  return float(std::sin(kTwoPi * p));
}

// A sweep from `from` to `to` Hz over the clip, phase accumulated so the sweep stays smooth.
void AddTone(std::vector<float>& out, int rate, const std::string& wave, float from, float to, float gain, int start) {
  double phase = 0;
  const int n = int(out.size()) - start;
  for (int i = 0; i < n; ++i) {
    const float t = n > 1 ? float(i) / float(n - 1) : 0;
    phase += double(from + (to - from) * t) / double(rate);
    out[size_t(start + i)] += gain * Wave(wave, phase);
  }
}

std::vector<float> Synthesize(const nlohmann::json& c, int rate, uint32_t seed) {
  const float duration = std::clamp(FloatParam(c, "duration", 0.1f), 0.005f, 5.0f);
  std::vector<float> s(size_t(duration * float(rate)), 0.0f);
  if (c.contains("tones") && c["tones"].is_array())
    for (const auto& tone : c["tones"])
      AddTone(s, rate, tone.value("wave", std::string("sine")), FloatParam(tone, "from", 440), FloatParam(tone, "to", 440),
              FloatParam(tone, "gain", 1.0f), 0);
  if (c.contains("arpeggio") && c["arpeggio"].is_array()) {
    const float step = FloatParam(c, "step", 0.06f);
    const std::string wave = c.value("wave", std::string("triangle"));
    int k = 0;
    for (const auto& f : c["arpeggio"]) {
      if (!f.is_number()) continue;
      const int start = std::min(int(s.size()) - 1, int(float(k++) * step * float(rate)));
      // Each note rings from its start with its own short decay, over the earlier ones.
      std::vector<float> note(s.size() - size_t(start), 0.0f);
      AddTone(note, rate, wave, f.get<float>(), f.get<float>(), 0.6f, 0);
      for (size_t i = 0; i < note.size(); ++i) {
        const float t = float(i) / float(rate);
        s[size_t(start) + i] += note[i] * std::exp(-t * 9.0f) * std::min(1.0f, t / 0.003f);
      }
    }
  }
  if (float noise = FloatParam(c, "noise", 0); noise > 0) {
    const float decay = std::max(0.001f, FloatParam(c, "noiseDecay", 0.05f));
    uint32_t x = seed | 1u;
    for (size_t i = 0; i < s.size(); ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;  // xorshift: the same noise every run
      const float white = float(x) / 2147483648.0f - 1.0f;
      s[i] += noise * white * std::exp(-float(i) / float(rate) / decay);
    }
  }
  // Envelope: linear attack, exponential-like release to zero at the end (no end click).
  const float attack = std::max(0.0005f, FloatParam(c, "attack", 0.003f));
  const float decay = std::max(0.001f, FloatParam(c, "decay", duration));
  const float volume = FloatParam(c, "volume", 0.5f);
  float peak = 0;
  for (size_t i = 0; i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
  const float norm = peak > 1e-6f ? 1.0f / peak : 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(rate);
    const float tail = float(s.size() - i) / float(s.size());
    float env = std::min(1.0f, t / attack) * std::exp(-t / decay * 2.5f) * std::min(1.0f, tail * 20.0f);
    s[i] *= norm * volume * env;
  }
  return s;
}

}  // namespace

uint64_t SoundGenerator::Fingerprint() const { return _file.Hash(); }

void SoundGenerator::GenerateAll(GeneratedAssets& out) const {
  const nlohmann::json doc = _file.Parse();
  const int rate = std::clamp(IntParam(doc, "sampleRate", 44100), 8000, 96000);
  if (!doc.contains("clips") || !doc["clips"].is_object()) return;
  uint32_t seed = 0x9E3779B9u;
  for (auto& [name, params] : doc["clips"].items()) {
    if (!params.is_object()) {
      Log::Warning("sound: clip \"" + name + "\" is not an object; skipped");
      continue;
    }
    out.AddClip(std::make_shared<AudioClip>(name, rate, Synthesize(params, rate, seed += 0x6D2B79F5u)));
  }
}

}  // namespace Engine::Art
