#include "game/Grid/DisplayBreakableAnimationSettings.h"

#include <nlohmann/json.hpp>

#include "game/Grid/JsonAsset.h"

bool ReadDesignerCurve(const nlohmann::json& j, const char* key, Engine::AnimationCurve& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  Engine::AnimationCurve curve = Engine::AnimationCurve::FromJson(j[key], what + "." + key);
  if (curve.empty()) return false;
  out = std::move(curve);
  return true;
}

DisplayBreakableAnimationSettings DisplayBreakableAnimationSettings::FromJson(const nlohmann::json& j) {
  using BlockPuzzle::Grid::JsonAsset::Read;
  const std::string what = "DisplayBreakableAnimationSettings";
  DisplayBreakableAnimationSettings s;
  Read(j, "Amplitude", s.Amplitude, what);
  Read(j, "Frequency", s.Frequency, what);
  Read(j, "IndexTimeOffset", s.IndexTimeOffset, what);
  Read(j, "FadeInDuration", s.FadeInDuration, what);
  Read(j, "HideDuration", s.HideDuration, what);
  Read(j, "BreakableScale", s.BreakableScale, what);
  ReadDesignerCurve(j, "HideCurve", s.HideCurve, what);
  return s;
}
