/*
 * Keeps generated sprites and clips by name. Generate empties both maps, then fills them from the
 * cache or by running the art and sound generators, which receive this object to add to. The
 * lookups never start generation themselves, so EnsureGenerated or Generate has to run before
 * them.
 */
#include "engine/art/GeneratedAssets.h"

#include <chrono>
#include <set>

#include "engine/art/ArtGenerator.h"
#include "engine/art/AssetCache.h"
#include "engine/art/SoundGenerator.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace Engine {

GeneratedAssets& GeneratedAssets::Shared() {
  static GeneratedAssets assets;
  return assets;
}

namespace {
// Bump on any change to what a generator draws or synthesizes: caches keyed by the old
// number are then passed over.
constexpr uint64_t kGeneratorVersion = 4;
}  // namespace

double GeneratedAssets::Generate(const std::string& assetsDir) {
  auto start = std::chrono::steady_clock::now();
  _sprites.clear();
  _clips.clear();
  _assetsDir = assetsDir;
  const Art::ArtGenerator art(assetsDir);
  const Art::SoundGenerator sound(assetsDir);
  _fromCache = false;
  // Without a cache folder, the fingerprints are not computed and nothing is read or stored.
  if (_cacheDir.empty()) {
    art.GenerateAll(*this);
    sound.GenerateAll(*this);
  } else {
    // Three 64-bit values without padding, so hashing their raw bytes is well defined; a change in
    // one of them leads to another key.
    const uint64_t parts[] = {kGeneratorVersion, art.Fingerprint(), sound.Fingerprint()};
    const Art::AssetCache cache(_cacheDir, Art::Hash64(parts, sizeof parts));
    // A failed Read adds nothing, so the generators below start from empty maps.
    _fromCache = cache.Read(*this);
    if (!_fromCache) {
      art.GenerateAll(*this);
      sound.GenerateAll(*this);
      // The result can be ignored: Write logs its own failure, and the assets are already in
      // memory.
      cache.Write(*this);
    }
  }
  _generated = true;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Log::Info("GeneratedAssets: " + std::to_string(_sprites.size()) + " sprites, " + std::to_string(_clips.size()) +
            " clips in " + std::to_string(int(seconds * 1000)) + " ms" + (_fromCache ? " from the cache" : ""));
  return seconds;
}

void GeneratedAssets::EnsureGenerated() {
  if (_generated) return;
  // A folder already set wins, then the application's own, then the relative "assets".
  std::string dir = _assetsDir.empty() ? AppInfo::assetsDir().string() : _assetsDir;
  Generate(dir.empty() ? std::string("assets") : dir);
}

// The map keeps ownership: the pointer ends with the next Generate or when AddSprite replaces that
// name.
const Sprite* GeneratedAssets::GetSprite(const std::string& name) const {
  auto it = _sprites.find(name);
  if (it != _sprites.end()) return it->second.get();
  // Remembers the names already reported, so a lookup repeated every frame logs once.
  static std::set<std::string> warned;
  if (warned.insert(name).second) Log::Warning("GeneratedAssets: no sprite \"" + name + "\"");
  return nullptr;
}

AudioClipPtr GeneratedAssets::GetClip(const std::string& name) const {
  auto it = _clips.find(name);
  if (it != _clips.end()) return it->second;
  static std::set<std::string> warned;
  if (warned.insert(name).second) Log::Warning("GeneratedAssets: no audio clip \"" + name + "\"");
  return nullptr;
}

std::vector<std::string> GeneratedAssets::spriteNames() const {
  std::vector<std::string> names;
  for (auto& [name, s] : _sprites) names.push_back(name);
  return names;
}

std::vector<std::string> GeneratedAssets::clipNames() const {
  std::vector<std::string> names;
  for (auto& [name, c] : _clips) names.push_back(name);
  return names;
}

// An existing sprite of this name is destroyed and replaced.
void GeneratedAssets::AddSprite(const std::string& name, std::unique_ptr<Sprite> sprite) {
  _sprites[name] = std::move(sprite);
}

// A null clip is ignored, since the key comes from the clip itself.
void GeneratedAssets::AddClip(AudioClipPtr clip) {
  if (clip) _clips[clip->name()] = clip;
}

}  // namespace Engine
