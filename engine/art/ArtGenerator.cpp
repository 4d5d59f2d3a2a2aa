/*
 * Loads the art parameter files and either feeds them to the generators or condenses them into a
 * fingerprint. The constructor reads the raw bytes of all five files, so GenerateAll and
 * Fingerprint work from the same snapshot even if a file changes later. Fingerprint hashes bytes,
 * not parsed values, so even a whitespace edit changes it.
 */
#include "engine/art/ArtGenerator.h"

#include <fstream>
#include <iterator>
#include <set>

#include "engine/art/ArtParts.h"
#include "engine/art/AssetCache.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/art/TextRaster.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

ParameterFile::ParameterFile(const std::string& dir, const std::string& file) : _path(dir + "/" + file) {
  std::ifstream in(_path, std::ios::binary);
  // A file that cannot be opened leaves _bytes empty; Hash then returns 0, and Parse warns and
  // yields an empty object, from which the parameter helpers return their fallbacks.
  _bytes.assign(std::istreambuf_iterator<char>(in), {});
}

uint64_t ParameterFile::Hash() const { return _bytes.empty() ? 0 : Hash64(_bytes.data(), _bytes.size()); }

nlohmann::json ParameterFile::Parse() const {
  nlohmann::json j = nlohmann::json::parse(_bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("art: cannot read " + _path + "; using built-in defaults");
    return nlohmann::json::object();
  }
  return j;
}

Color ColorParam(const nlohmann::json& j, const char* key, const char* fallbackHex) {
  // The fallback covers a missing key or a non-string value only; a string that is not valid hex
  // gives the white of FromHex.
  if (j.is_object() && j.contains(key) && j[key].is_string()) return Color::FromHex(j[key].get<std::string>().c_str());
  return Color::FromHex(fallbackHex);
}

float FloatParam(const nlohmann::json& j, const char* key, float fallback) {
  if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<float>();
  return fallback;
}

int IntParam(const nlohmann::json& j, const char* key, int fallback) {
  // Fractional numbers are accepted and truncated, so 2.7 reads as 2.
  if (j.is_object() && j.contains(key) && j[key].is_number()) return j[key].get<int>();
  return fallback;
}

Vector2 Vector2Param(const nlohmann::json& j, const char* key, Vector2 fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  const nlohmann::json& v = j[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>()};
}

// Both a cache hit (the fonts' paths) and a generation need the glyph and label parameters:
// parsed once.
ArtGenerator::ArtGenerator(const std::string& assetsDir)
    : _blocks(assetsDir, "art/blocks.json"),
      _board(assetsDir, "art/board.json"),
      _ui(assetsDir, "art/ui.json"),
      _glyphsFile(assetsDir, "art/glyphs.json"),
      _labelsFile(assetsDir, "art/labels.json"),
      _glyphs(_glyphsFile.Parse()),
      _labels(_labelsFile.Parse()) {}

void ArtGenerator::GenerateAll(GeneratedAssets& out) const {
  GenerateBlocks(_blocks.Parse(), out);
  GenerateBoards(_board.Parse(), out);
  GenerateUi(_ui.Parse(), out);
  GenerateGlyphs(_glyphs, out);
  GenerateLabels(_labels, out);
}

uint64_t ArtGenerator::Fingerprint() const {
  std::string inputs;
  for (const ParameterFile* file : {&_blocks, &_board, &_ui, &_glyphsFile, &_labelsFile})
    inputs += std::to_string(file->Hash()) + ";";
  // The glyphs and the labels mostly name the same font file: read each file once.
  for (const std::string& font : std::set<std::string>{FontPath(_glyphs), FontPath(_labels)})
    inputs += std::to_string(HashFile(font)) + ";";
  // Adding the rasteriser's version changes the fingerprint when that version changes, even if
  // every input file stays the same.
  inputs += FontRasteriserVersion();
  return Hash64(inputs.data(), inputs.size());
}

}  // namespace Engine::Art
