#pragma once
// The generators behind ArtGenerator, one per family of pictures, and their JSON helpers.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

// Reads <dir>/<file>; an unreadable file logs and yields an empty object (defaults apply).
nlohmann::json ReadParameters(const std::string& dir, const std::string& file);
Color ColorParam(const nlohmann::json& j, const char* key, const char* fallbackHex);
float FloatParam(const nlohmann::json& j, const char* key, float fallback);
int IntParam(const nlohmann::json& j, const char* key, int fallback);

void GenerateBlocks(const nlohmann::json& params, GeneratedAssets& out);
void GenerateBoards(const nlohmann::json& params, GeneratedAssets& out);
void GenerateUi(const nlohmann::json& params, GeneratedAssets& out);
void GenerateGlyphs(const nlohmann::json& params, GeneratedAssets& out);
// The font file the glyphs are rasterised from, and the rasteriser's version ("2.20.1").
std::string GlyphFontPath(const nlohmann::json& params);
std::string GlyphRasteriserVersion();

}  // namespace Engine::Art
