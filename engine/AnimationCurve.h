#pragma once
// A designer curve: keyframes joined by cubic Hermite segments, like the engines designers
// use. Between keys k0 and k1 (interval dt) the value is the Hermite spline through both
// values with slopes k0.outTangent * dt and k1.inTangent * dt in the segment's unit
// parameter. Outside the key range the value is clamped to the first or last key's value;
// one key gives a constant; no keys give 0. An infinite tangent makes the segment a step
// (it holds k0's value until k1).
//
// JSON form: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]};
// tangents default to 0. Keys may come in any order.
// Depends on: Log (malformed data), nlohmann::json.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends (zero tangents): eases in and out between (t0, v0) and (t1, v1).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value);
  static AnimationCurve Constant(float t0, float t1, float value);

  // From the JSON form above; a malformed value is logged (with `what` naming the source)
  // and gives an empty curve.
  static AnimationCurve FromJson(const nlohmann::json& j, const std::string& what = "curve");
  static AnimationCurve FromJsonText(const std::string& text, const std::string& what = "curve");
  nlohmann::json ToJson() const;

  float Evaluate(float time) const;

  // Inserts a key in time order; returns its index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }
  bool empty() const { return _keys.empty(); }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace Engine
