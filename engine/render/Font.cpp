/*
 * Opens fonts on demand and keeps them in one cache keyed by path and clamped size; the cache owns
 * them, so callers must not close what Get returns.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
// Closes what is still open when the program ends.
struct FontCache {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  ~FontCache() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
  }
};
std::map<std::pair<std::string, int>, TTF_Font*>& Cache() {
  static FontCache cache;
  return cache.fonts;
}
}  // namespace

std::string Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TTF_Font* Font::Get(const std::string& path, int pixelSize) {
  // Clamping before the key is built lets sizes 2 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto key = std::make_pair(path, pixelSize);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("Font: SDL_ttf: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    // Failures are not cached: a later call tries the file again, but a path is logged once
    // whatever the size.
    static std::set<std::string> warned;
    if (warned.insert(path).second) Log::Error("Font: cannot open " + path + ": " + TTF_GetError());
    return nullptr;
  }
  cache[key] = font;
  return font;
}

void Font::CloseAll() {
  for (auto& [key, font] : Cache()) TTF_CloseFont(font);
  // Emptying the map keeps ~FontCache from closing the fonts again, and lets Get reopen them.
  Cache().clear();
}

}  // namespace Engine
