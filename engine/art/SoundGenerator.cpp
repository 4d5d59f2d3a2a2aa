#include "engine/art/SoundGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/art/ArtParts.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"

// A clip is the sum of its layers (sweeps, struck notes with their partials, an arpeggio of
// notes, filtered noise), freed of DC, normalised to its "volume" peak and shaped by an
// attack/decay envelope that reaches zero at both ends, so nothing clicks.
namespace Engine::Art {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Context {
  int rate;
  float pitchScale;  // a ladder's step multiplies every frequency
  const nlohmann::json* timbres;
};

float Wave(const std::string& kind, double phase) {
  const double p = phase - std::floor(phase);
  if (kind == "square") return p < 0.5 ? 1.0f : -1.0f;
  if (kind == "triangle") return float(4.0 * std::fabs(p - 0.5) - 1.0);
  if (kind == "saw") return float(2.0 * p - 1.0);
  return float(std::sin(kTwoPi * p));
}

// A sweep from `from` to `to` Hz over the clip, phase accumulated so the sweep stays smooth;
// an optional decay (seconds) lets it die away on its own.
void AddSweep(std::vector<float>& out, const Context& ctx, const nlohmann::json& tone) {
  const std::string wave = tone.value("wave", std::string("sine"));
  const float from = FloatParam(tone, "from", 440) * ctx.pitchScale, to = FloatParam(tone, "to", 440) * ctx.pitchScale;
  const float gain = FloatParam(tone, "gain", 1.0f), decay = FloatParam(tone, "decay", 0.0f);
  double phase = 0;
  const int n = int(out.size());
  for (int i = 0; i < n; ++i) {
    const float t = n > 1 ? float(i) / float(n - 1) : 0;
    phase += double(from + (to - from) * t) / double(ctx.rate);
    const float env = decay > 0 ? std::exp(-float(i) / float(ctx.rate) / decay) : 1.0f;
    out[size_t(i)] += gain * env * Wave(wave, phase);
  }
}

// A struck note: sine partials [ratio, gain, decay factor] of a named timbre, each ringing out
// with the note's decay times its factor (high partials die first, as in wood and glass).
void AddNote(std::vector<float>& out, const Context& ctx, float at, float freq, float gain, float decay,
             const std::string& timbre) {
  static const nlohmann::json kPure = nlohmann::json::parse("[[1, 1, 1]]");
  const nlohmann::json& partials =
      ctx.timbres && ctx.timbres->contains(timbre) && (*ctx.timbres)[timbre].is_array() ? (*ctx.timbres)[timbre] : kPure;
  const int start = std::clamp(int(at * float(ctx.rate)), 0, int(out.size()));
  for (const auto& p : partials) {
    if (!p.is_array() || p.size() < 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) continue;
    const double hz = double(freq) * p[0].get<double>() * ctx.pitchScale;
    if (hz <= 0 || hz >= ctx.rate / 2.0) continue;  // above Nyquist it would alias into a whistle
    const float g = gain * p[1].get<float>();
    const float d = std::max(0.001f, decay * p[2].get<float>());
    const size_t end = std::min(out.size(), size_t(start) + size_t(d * 9.0f * float(ctx.rate)));  // then < -78 dB
    for (size_t i = size_t(start); i < end; ++i) {
      const float t = float(i - size_t(start)) / float(ctx.rate);
      // 2 ms onset per note: a struck note with a hard edge clicks.
      out[i] += g * std::min(1.0f, t / 0.002f) * std::exp(-t / d) * float(std::sin(kTwoPi * hz * double(t)));
    }
  }
}

void AddNotes(std::vector<float>& out, const Context& ctx, const nlohmann::json& c) {
  const std::string timbre = c.value("timbre", std::string("pure"));
  const float noteDecay = FloatParam(c, "noteDecay", 0.2f);
  if (c.contains("notes") && c["notes"].is_array())
    for (const auto& n : c["notes"])
      if (n.is_object())
        AddNote(out, ctx, FloatParam(n, "at", 0), FloatParam(n, "freq", 440), FloatParam(n, "gain", 1.0f),
                FloatParam(n, "decay", noteDecay), n.value("timbre", timbre));
  if (c.contains("arpeggio") && c["arpeggio"].is_array()) {
    const float step = FloatParam(c, "step", 0.06f);
    const float fall = FloatParam(c, "gainFall", 1.0f);  // each later note's gain factor
    float gain = 1.0f, at = 0;
    for (const auto& f : c["arpeggio"]) {
      if (!f.is_number()) continue;
      AddNote(out, ctx, at, f.get<float>(), gain, noteDecay, timbre);
      at += step;
      gain *= fall;
    }
  }
}

// Two one-pole stages each way: the low-pass keeps noise woody or glassy instead of hissing.
void AddNoise(std::vector<float>& out, const Context& ctx, const nlohmann::json& c, uint32_t seed) {
  const float noise = FloatParam(c, "noise", 0);
  if (noise <= 0) return;
  const float decay = std::max(0.001f, FloatParam(c, "noiseDecay", 0.05f));
  const float lowHz = FloatParam(c, "noiseLowpass", 0), highHz = FloatParam(c, "noiseHighpass", 0);
  const float a = lowHz > 0 ? 1.0f - std::exp(-float(kTwoPi) * lowHz / float(ctx.rate)) : 1.0f;
  const float b = highHz > 0 ? 1.0f - std::exp(-float(kTwoPi) * highHz / float(ctx.rate)) : 0.0f;
  uint32_t x = seed | 1u;
  float l1 = 0, l2 = 0, h1 = 0, h2 = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;  // xorshift: the same noise every run
    const float white = float(x) / 2147483648.0f - 1.0f;
    l1 += a * (white - l1);
    l2 += a * (l1 - l2);
    h1 += b * (l2 - h1);
    h2 += b * ((l2 - h1) - h2);
    const float shaped = (l2 - h1) - h2;
    out[i] += noise * shaped * std::exp(-float(i) / float(ctx.rate) / decay);
  }
}

std::vector<float> Synthesize(const nlohmann::json& c, const Context& ctx, uint32_t seed) {
  const float duration = std::clamp(FloatParam(c, "duration", 0.1f), 0.005f, 5.0f);
  std::vector<float> s(size_t(duration * float(ctx.rate)), 0.0f);
  if (c.contains("tones") && c["tones"].is_array())
    for (const auto& tone : c["tones"])
      if (tone.is_object()) AddSweep(s, ctx, tone);
  AddNotes(s, ctx, c);
  AddNoise(s, ctx, c, seed);
  // DC blocker (about 20 Hz): a sweep's uneven half-waves leave an offset that thumps.
  const float r = 1.0f - float(kTwoPi) * 20.0f / float(ctx.rate);
  float prevIn = 0, prevOut = 0;
  for (float& v : s) {
    const float y = v - prevIn + r * prevOut;
    prevIn = v;
    v = prevOut = y;
  }
  const float attack = std::max(0.0005f, FloatParam(c, "attack", 0.003f));
  const float decay = std::max(0.001f, FloatParam(c, "decay", duration));
  const float volume = std::clamp(FloatParam(c, "volume", 0.5f), 0.0f, 1.0f);
  std::vector<float> env(s.size());
  float peak = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(ctx.rate);
    const float tail = float(s.size() - i) / float(s.size());
    env[i] = std::min(1.0f, t / attack) * std::exp(-t / decay * 2.5f) * std::min(1.0f, tail * 20.0f);
    peak = std::max(peak, std::fabs(s[i] * env[i]));
  }
  // "volume" is the clip's peak, after the envelope: what the player hears at most.
  const float norm = peak > 1e-6f ? volume / peak : 0.0f;
  for (size_t i = 0; i < s.size(); ++i) s[i] *= norm * env[i];
  return s;
}

}  // namespace

uint64_t SoundGenerator::Fingerprint() const { return _file.Hash(); }

void SoundGenerator::GenerateAll(GeneratedAssets& out) const {
  const nlohmann::json doc = _file.Parse();
  const int rate = std::clamp(IntParam(doc, "sampleRate", 44100), 8000, 96000);
  const nlohmann::json* timbres = doc.contains("timbres") && doc["timbres"].is_object() ? &doc["timbres"] : nullptr;
  uint32_t seed = 0x9E3779B9u;
  auto make = [&](const std::string& name, const nlohmann::json& params, float pitchScale) {
    out.AddClip(std::make_shared<AudioClip>(name, rate, Synthesize(params, {rate, pitchScale, timbres}, seed += 0x6D2B79F5u)));
  };
  if (doc.contains("clips") && doc["clips"].is_object())
    for (auto& [name, params] : doc["clips"].items()) {
      if (!params.is_object()) {
        Log::Warning("sound: clip \"" + name + "\" is not an object; skipped");
        continue;
      }
      make(name, params, 1.0f);
    }
  // A ladder: one clip climbing `semitones` a step, named prefix + 1 .. prefix + count.
  if (doc.contains("ladders") && doc["ladders"].is_object())
    for (auto& [prefix, ladder] : doc["ladders"].items()) {
      if (!ladder.is_object() || !ladder.contains("clip") || !ladder["clip"].is_object()) {
        Log::Warning("sound: ladder \"" + prefix + "\" has no clip; skipped");
        continue;
      }
      const int count = std::clamp(IntParam(ladder, "count", 1), 1, 64);
      const float semitones = FloatParam(ladder, "semitones", 1.0f);
      for (int k = 0; k < count; ++k)
        make(prefix + std::to_string(k + 1), ladder["clip"], std::pow(2.0f, float(k) * semitones / 12.0f));
    }
}

}  // namespace Engine::Art
