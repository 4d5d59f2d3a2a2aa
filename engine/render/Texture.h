#pragma once
// Pixels in memory (RGBA, straight alpha) and their upload to each SDL renderer that draws
// them. Art is generated into the pixels once; a renderer gets its texture on first draw.
// Depends on: SDL2.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace Engine {

class Texture {
 public:
  Texture(int width, int height);
  // Takes ownership of an RGBA32 surface (converted when it has another format).
  explicit Texture(SDL_Surface* surface);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // Unique for the process's life (an address may be reused by a later texture).
  uint64_t id() const { return _id; }
  // Grows with every MarkDirty.
  unsigned version() const { return _version; }
  int width() const { return _width; }
  int height() const { return _height; }
  // Row-major RGBA bytes, row 0 at the top; valid for the texture's life.
  uint8_t* pixels();
  const uint8_t* pixels() const;
  int pitch() const;
  SDL_Surface* surface() const { return _surface; }
  // Call after changing pixels(): every renderer uploads again on its next draw.
  void MarkDirty();
  // Whether every pixel of the region (cut to the texture) has alpha 255; an empty region is
  // not. Remembered until the pixels change (MarkDirty).
  bool RegionOpaque(int x, int y, int w, int h);

  // The texture for this renderer, made (or refreshed) on demand; nullptr with a log on failure.
  SDL_Texture* ForRenderer(SDL_Renderer* renderer);
  // Drops the upload for a renderer that is being destroyed.
  void ForgetRenderer(SDL_Renderer* renderer);
  static void ForgetRendererEverywhere(SDL_Renderer* renderer);

 private:
  struct Upload {
    SDL_Texture* texture = nullptr;
    unsigned version = 0;
  };
  SDL_Surface* _surface = nullptr;
  int _width = 0, _height = 0;
  uint64_t _id;
  unsigned _version = 1;
  std::map<SDL_Renderer*, Upload> _uploads;
  struct OpaqueCheck {
    int x, y, w, h;
    unsigned version;
    bool opaque;
  };
  std::vector<OpaqueCheck> _opaqueChecks;
};

}  // namespace Engine
