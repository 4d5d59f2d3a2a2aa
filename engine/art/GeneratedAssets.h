#pragma once
// The registry of generated art and sound: sprites and audio clips made at start-up from the
// parameters in assets/art/*.json and assets/sound/*.json, looked up by name
// ("block_blue", "board_9x9", "glow", "sfx_place_1").
// Depends on: Sprite, Texture, AudioClip, the generators in engine/art.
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
  // files log and leave those assets out. Returns the seconds it took.
  double Generate(const std::string& assetsDir);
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
  bool _generated = false;
};

}  // namespace Engine
