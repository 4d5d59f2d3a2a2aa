#include "engine/art/ArtGenerator.h"

#include <fstream>

#include "engine/art/ArtParts.h"
#include "engine/art/AssetCache.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

nlohmann::json ReadParameters(const std::string& dir, const std::string& file) {
  const std::string path = dir + "/" + file;
  std::ifstream in(path);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!in.is_open() || j.is_discarded() || !j.is_object()) {
    Log::Warning("art: cannot read " + path + "; using built-in defaults");
    return nlohmann::json::object();
  }
  return j;
}

Color ColorParam(const nlohmann::json& j, const char* key, const char* fallbackHex) {
  if (j.is_object() && j.contains(key) && j[key].is_string()) return Color::FromHex(j[key].get<std::string>().c_str());
  return Color::FromHex(fallbackHex);
}

float FloatParam(const nlohmann::json& j, const char* key, float fallback) {
  if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<float>();
  return fallback;
}

int IntParam(const nlohmann::json& j, const char* key, int fallback) {
  if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<int>();
  return fallback;
}

namespace {
constexpr const char* kParameterFiles[] = {"art/blocks.json", "art/board.json", "art/ui.json", "art/glyphs.json"};
}  // namespace

void ArtGenerator::GenerateAll(GeneratedAssets& out) const {
  GenerateBlocks(ReadParameters(_dir, kParameterFiles[0]), out);
  GenerateBoards(ReadParameters(_dir, kParameterFiles[1]), out);
  GenerateUi(ReadParameters(_dir, kParameterFiles[2]), out);
  GenerateGlyphs(ReadParameters(_dir, kParameterFiles[3]), out);
}

uint64_t ArtGenerator::Fingerprint() const {
  std::string inputs;
  for (const char* file : kParameterFiles) inputs += std::to_string(HashFile(_dir + "/" + file)) + ";";
  inputs += std::to_string(HashFile(GlyphFontPath(ReadParameters(_dir, kParameterFiles[3])))) + ";";
  inputs += GlyphRasteriserVersion();
  return Hash64(inputs.data(), inputs.size());
}

}  // namespace Engine::Art
