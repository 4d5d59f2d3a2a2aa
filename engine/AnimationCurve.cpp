/*
 * Turns a list of keyframes into a value for any given time. The sorting constructor and AddKey
 * both keep _keys ordered by time, and Evaluate relies on that order for its binary search before
 * it hands the two surrounding keys to Hermite. The factories and a successful FromJson all build
 * their curves through that constructor. Errors in JSON keys are thrown and caught inside
 * FromJson, so one bad key costs the whole curve, which then evaluates to 0.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
  const float dt = k1.time - k0.time;
  if (!(dt > 0)) return k1.value;  // keys at the same time: the later one wins
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  // An infinite tangent, or a product that overflows, must be caught before the polynomial, where
  // it would turn the result into infinity or NaN.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;  // stepped segment
  const float t = (time - k0.time) / dt;
  const float t2 = t * t, t3 = t2 * t;
  // The four weights blend both values and both scaled slopes. For Linear(0, 0, 2, 10) at time 1,
  // t is 0.5 and m0 and m1 are 10, so the sum is 0 + 1.25 + 5 - 1.25 = 5, on the straight line.
  return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * k1.value +
         (t3 - t2) * m1;
}

// A number field; the tangents may be absent. Throws on a wrong type so FromJson logs once.
float Field(const nlohmann::json& key, const char* name, bool required) {
  auto it = key.find(name);
  if (it == key.end()) {
    if (required) throw std::runtime_error(std::string("key without \"") + name + "\"");
    return 0;
  }
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + name + "\" is not a number");
  return it->get<float>();
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // A stable sort keeps keys with equal times in the order given, so the last of them is the one
  // that starts the next segment.
  std::stable_sort(_keys.begin(), _keys.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j, const std::string& what) {
  try {
    if (!j.is_object()) throw std::runtime_error("not an object");
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array()) throw std::runtime_error("no \"keys\" array");
    std::vector<Keyframe> out;
    for (const auto& k : *keys) {
      if (!k.is_object()) throw std::runtime_error("a key is not an object");
      out.push_back({Field(k, "time", true), Field(k, "value", true), Field(k, "inTangent", false),
                     Field(k, "outTangent", false)});
      if (!std::isfinite(out.back().time) || !std::isfinite(out.back().value))
        throw std::runtime_error("a key's time or value is not finite");
    }
    return AnimationCurve(std::move(out));
  } catch (const std::exception& e) {
    Log::Error("AnimationCurve: " + what + " is malformed (" + e.what() + "); using an empty curve");
    return {};
  }
}

AnimationCurve AnimationCurve::FromJsonText(const std::string& text, const std::string& what) {
  auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Log::Error("AnimationCurve: " + what + " is not valid JSON; using an empty curve");
    return {};
  }
  return FromJson(j, what);
}

nlohmann::json AnimationCurve::ToJson() const {
  nlohmann::json keys = nlohmann::json::array();
  for (const auto& k : _keys)
    keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
  return {{"keys", keys}};
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  if (!(time > _keys.front().time)) return _keys.front().value;  // also NaN
  if (time >= _keys.back().time) return _keys.back().value;
  // First key strictly after `time`; the segment starts at the one before it.
  auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // The checks above leave only times strictly between the first and last key, so next is neither
  // begin nor end and next - 1 exists.
  return Hermite(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
  // upper_bound places the new key after those with the same time, matching the stable sort:
  // adding time 1 to keys at 0, 1 and 2 returns index 2.
  auto at = std::upper_bound(_keys.begin(), _keys.end(), key, ByTime);
  return static_cast<int>(_keys.insert(at, key) - _keys.begin());
}

}  // namespace Engine
