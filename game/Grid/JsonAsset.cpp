/*
 * Turns designer JSON into typed values while leaving defaults in place when something is missing
 * or wrong. LoadFile and LoadAsset fetch text and hand it to Parse, which returns an object in
 * every case, so callers can go straight on to the Read overloads. Each Read assigns its output
 * only after its checks have passed, and its result tells whether it did. An absent key is passed
 * over silently, while an unusable value is logged under the caller's label.
 */
#include "game/Grid/JsonAsset.h"

#include <fstream>
#include <sstream>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace BlockPuzzle::Grid::JsonAsset {

namespace {
void Bad(const char* key, const std::string& what, const nlohmann::json& v) {
  Engine::Log::Warning("[" + what + "] - '" + key + "' has an unusable value " + v.dump() + "; keeping the default");
}
}  // namespace

nlohmann::json LoadFile(const std::string& path, const std::string& what) {
  std::ifstream in(path);
  if (!in) {
    Engine::Log::Warning("[" + what + "] - cannot read " + path + "; using defaults");
    return nlohmann::json::object();
  }
  // An empty file gives an empty string, which Parse rejects like any other malformed text.
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, what);
}

nlohmann::json LoadAsset(const std::string& relativePath, const std::string& what) {
  auto text = Engine::AppInfo::ReadTextAsset(relativePath);
  if (!text) {
    Engine::Log::Warning("[" + what + "] - no asset " + relativePath + "; using defaults");
    return nlohmann::json::object();
  }
  return Parse(*text, relativePath, what);
}

nlohmann::json Parse(const std::string& text, const std::string& source, const std::string& what) {
  // No callback and no exceptions: malformed text comes back as a discarded value, tested below.
  auto j = nlohmann::json::parse(text, nullptr, false);
  // Well-formed JSON of another kind, such as a top-level array, is refused too, since the readers
  // look members up by key.
  if (j.is_discarded() || !j.is_object()) {
    Engine::Log::Warning("[" + what + "] - " + source + " is not a JSON object; using defaults");
    return nlohmann::json::object();
  }
  return j;
}

bool IsDesignerObject(const nlohmann::json& j, const std::string& what) {
  if (j.is_object()) return true;
  Engine::Log::Warning("[" + what + "] - designer values are not a JSON object; keeping the defaults");
  return false;
}

// Calls can be nested, as in Member(Member(j, "a"), "b"): a missing "a" yields null, and null
// yields null again. A found member is a reference into `j`, so `j` must outlive it.
const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
  // Static, so that the reference returned for a missing member stays valid after the call.
  static const nlohmann::json kNone;
  if (!j.is_object()) return kNone;
  auto it = j.find(key);
  return it == j.end() ? kNone : *it;
}

bool Read(const nlohmann::json& j, const char* key, int& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  // The comma expression logs first and then returns false. A number written as 3.0 is a float to
  // the parser and is refused here; 3 is accepted.
  if (!j[key].is_number_integer()) return Bad(key, what, j[key]), false;
  out = j[key].get<int>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, float& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  // Whole numbers pass as well, so 2 reads as 2.0f.
  if (!j[key].is_number()) return Bad(key, what, j[key]), false;
  out = j[key].get<float>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, bool& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  // Only true and false count; 0 and 1 are refused.
  if (!j[key].is_boolean()) return Bad(key, what, j[key]), false;
  out = j[key].get<bool>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, std::string& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  if (!j[key].is_string()) return Bad(key, what, j[key]), false;
  out = j[key].get<std::string>();
  return true;
}

bool Read(const nlohmann::json& j, const char* key, Engine::Vector2& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  const auto& v = j[key];
  // The array and size tests come first, so that v[0] and v[1] are looked at only when both exist.
  // Both are checked before `out` changes, so it never ends up half updated.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return Bad(key, what, v), false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool Read(const nlohmann::json& j, const char* key, Engine::Color& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  const auto& v = j[key];
  // A colour is either a hex string, left to FromHex to interpret, or an array of three or four
  // numbers.
  if (v.is_string()) {
    out = Engine::Color::FromHex(v.get<std::string>().c_str());
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return Bad(key, what, v), false;
  for (const auto& c : v)
    if (!c.is_number()) return Bad(key, what, v), false;
  // Alpha defaults to opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  return true;
}

bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  // Collected apart from `out`, which keeps its old list if no name turns up. Entries that are not
  // strings are skipped without a log line, so ["a", 3, "b"] gives "a" and "b".
  std::vector<std::string> names;
  if (j[key].is_array())
    for (const auto& name : j[key])
      if (name.is_string()) names.push_back(name.get<std::string>());
  if (names.empty()) {
    Engine::Log::Warning("[" + what + "] - '" + key + "' names nothing; keeping the default");
    return false;
  }
  out = std::move(names);
  return true;
}

bool Read(const nlohmann::json& j, const char* key, Engine::AnimationCurve& out, const std::string& what) {
  if (!j.is_object() || !j.contains(key)) return false;
  // The label joins asset and key, so a message about the curve can point to the exact member.
  Engine::AnimationCurve curve = Engine::AnimationCurve::FromJson(j[key], what + "." + key);
  if (curve.empty()) return false;
  out = std::move(curve);
  return true;
}

}  // namespace BlockPuzzle::Grid::JsonAsset
