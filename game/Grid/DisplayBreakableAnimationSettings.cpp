/*
 * Reads the bobbing values of breakable blocks from JSON: it starts with a default-built struct
 * and hands each member in turn to the shared Read helper, with the type's name as label.
 */
#include "game/Grid/DisplayBreakableAnimationSettings.h"

#include <nlohmann/json.hpp>

#include "game/Grid/JsonAsset.h"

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
  Read(j, "HideCurve", s.HideCurve, what);
  return s;
}
