#pragma once
// The registry of generated art and sound: sprites and audio clips made at start-up from the
// parameters in assets/art/*.json and assets/sound/*.json, looked up by name
// ("block_blue", "board_9x9", "glow", "sfx_place_1").
// Depends on: Sprite, Texture, AudioClip, the generators and the cache in engine/art.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"

namespace Engine {

class GeneratedAssets {
 public:
  static GeneratedAssets& Shared();

  // Generates everything from `assetsDir` (replacing what was there). Bad or missing parameter
  // files log and leave those assets out. With a cache folder set, a cache made from the same
  // parameters and generators is read instead, and a fresh generation is stored for the next
  // start (see AssetCache.h: a cache that cannot be read or written only costs the time).
  // Returns the seconds it took.
  double Generate(const std::string& assetsDir);
  // The folder of the cache file (the player's data folder); empty, the default, for none.
  void SetCacheDir(std::string dir) { _cacheDir = std::move(dir); }
  // Whether the last Generate read the cache rather than generating.
  bool fromCache() const { return _fromCache; }
  // Generates once, from the directory of the last Generate, else AppInfo::assetsDir().
  void EnsureGenerated();
  bool generated() const { return _generated; }
  const std::string& assetsDir() const { return _assetsDir; }

  // nullptr (logged once per name) when absent.
  const Sprite* GetSprite(const std::string& name) const;
  AudioClipPtr GetClip(const std::string& name) const;
  std::vector<std::string> spriteNames() const;
  std::vector<std::string> clipNames() const;

  // Registration, used by the generators and by tests that bring their own pictures.
  void AddSprite(const std::string& name, std::unique_ptr<Sprite> sprite);
  void AddClip(AudioClipPtr clip);

 private:
  std::map<std::string, std::unique_ptr<Sprite>> _sprites;
  std::map<std::string, AudioClipPtr> _clips;
  std::string _assetsDir;
  std::string _cacheDir;
  bool _generated = false;
  bool _fromCache = false;
};

}  // namespace Engine
