#pragma once
// Reading the board's designer assets: a JSON file, and typed members that keep the caller's
// value (with a log line naming the asset) when absent or of the wrong kind.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"

namespace BlockPuzzle::Grid::JsonAsset {

// The parsed file; an empty object (logged) when it cannot be read or parsed.
nlohmann::json LoadFile(const std::string& path, const std::string& what);
// The same for a path inside the assets folder (AppInfo::ReadTextAsset).
nlohmann::json LoadAsset(const std::string& relativePath, const std::string& what);
nlohmann::json Parse(const std::string& text, const std::string& source, const std::string& what);

// Whether `j` is an object of designer values; otherwise logs, naming `what`, that the defaults
// stay (a component's ApplyDesignerValues starts with it).
bool IsDesignerObject(const nlohmann::json& j, const std::string& what);

// A member of a JSON object; null when absent or `j` is no object (nested designer nodes).
const nlohmann::json& Member(const nlohmann::json& j, const char* key);

bool Read(const nlohmann::json& j, const char* key, int& out, const std::string& what);
bool Read(const nlohmann::json& j, const char* key, float& out, const std::string& what);
bool Read(const nlohmann::json& j, const char* key, bool& out, const std::string& what);
bool Read(const nlohmann::json& j, const char* key, std::string& out, const std::string& what);
// [x, y]
bool Read(const nlohmann::json& j, const char* key, Engine::Vector2& out, const std::string& what);
bool Read(const nlohmann::json& j, const char* key, Engine::Color& out, const std::string& what);
// A list of names (["a", "b"]); one that is not a list or names nothing (logged) keeps `out`.
bool Read(const nlohmann::json& j, const char* key, std::vector<std::string>& out, const std::string& what);
// A curve in the form of AnimationCurve.h; a malformed or empty one (logged) keeps `out`, so a
// typo leaves the default motion rather than none.
bool Read(const nlohmann::json& j, const char* key, Engine::AnimationCurve& out, const std::string& what);

}  // namespace BlockPuzzle::Grid::JsonAsset
