#pragma once
// The generators behind ArtGenerator, one per family of pictures, and their JSON helpers.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

// A parameter file <dir>/<file>, read once: the cache key hashes the very bytes that are parsed.
class ParameterFile {
 public:
  ParameterFile(const std::string& dir, const std::string& file);
  // The bytes' hash, as HashFile gives it (a fixed value when the file cannot be read).
  uint64_t Hash() const;
  // Its JSON object; a file that cannot be read or is not an object logs and yields an empty
  // object (defaults apply).
  nlohmann::json Parse() const;

 private:
  std::string _path;
  std::string _bytes;
};
Color ColorParam(const nlohmann::json& j, const char* key, const char* fallbackHex);
float FloatParam(const nlohmann::json& j, const char* key, float fallback);
int IntParam(const nlohmann::json& j, const char* key, int fallback);
// An [x, y] pair of numbers; anything else gives `fallback`.
Vector2 Vector2Param(const nlohmann::json& j, const char* key, Vector2 fallback);

void GenerateBlocks(const nlohmann::json& params, GeneratedAssets& out);
void GenerateBoards(const nlohmann::json& params, GeneratedAssets& out);
void GenerateUi(const nlohmann::json& params, GeneratedAssets& out);
void GenerateGlyphs(const nlohmann::json& params, GeneratedAssets& out);
// Word pictures (pop-ups, banner labels) and the pill behind a banner: assets/art/labels.json.
void GenerateLabels(const nlohmann::json& params, GeneratedAssets& out);

}  // namespace Engine::Art
