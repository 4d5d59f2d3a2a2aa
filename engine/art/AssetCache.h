#pragma once
// One file holding every generated sprite and clip, so that a start-up whose generator
// inputs have not changed reads them instead of making them again.
//
// The file names the inputs it was made from by a 64-bit key (see GeneratedAssets) and
// carries a checksum of its contents. Read accepts only a whole, undamaged file of this
// format made from the same key; anything else (missing, truncated, damaged, another
// format or another key) is passed over. Write replaces the file as a whole or not at all,
// and a folder that cannot take it (read-only, full, missing) only costs the cache.
// Depends on: GeneratedAssets, Sprite, Texture, AudioClip.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {
class GeneratedAssets;
}

namespace Engine::Art {

// A fast 64-bit hash of bytes (not for security: it tells damaged or changed data apart).
uint64_t Hash64(const void* data, size_t size, uint64_t seed = 0);
// Hash of a file's bytes; a fixed value when it cannot be read.
uint64_t HashFile(const std::string& path);

class AssetCache {
 public:
  AssetCache(std::string dir, uint64_t key) : _dir(std::move(dir)), _key(key) {}

  std::string path() const { return _dir + "/generated-assets.cache"; }
  // Adds the cached sprites and clips to `out` and returns true when the file holds assets of
  // this key; otherwise returns false and leaves `out` as it was.
  bool Read(GeneratedAssets& out) const;
  // Stores every sprite and clip of `assets`; false (logged) when the file could not be written.
  bool Write(const GeneratedAssets& assets) const;

 private:
  std::string _dir;
  uint64_t _key;
};

}  // namespace Engine::Art
