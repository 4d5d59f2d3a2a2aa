/*
 * Keeps an RGBA32 surface in memory and one uploaded copy for each renderer that asks for it. A
 * version number links them: MarkDirty raises it, and ForRenderer and RegionOpaque redo their work
 * when the version they stored is behind. Every texture is also in a process-wide list, through
 * which a renderer being destroyed is removed from all of them. That has to happen before a
 * texture's destructor runs, or it would destroy handles the renderer has already freed.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/SoftwareRaster.h"

namespace Engine {

namespace {
// Every live texture, so a renderer going away can be forgotten by all of them. Never freed:
// textures held by other statics die after this function's statics would.
std::vector<Texture*>& LiveTextures() {
  static auto* all = new std::vector<Texture*>;
  return *all;
}
uint64_t NextId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

// Sizes below 1 are raised to 1, so width() and height() can differ from what was asked for.
Texture::Texture(int width, int height) : _width(std::max(1, width)), _height(std::max(1, height)), _id(NextId()) {
  _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
  assert(_surface && "out of memory for a texture");
  SDL_FillRect(_surface, nullptr, 0);
  LiveTextures().push_back(this);
}

Texture::Texture(SDL_Surface* surface) : _id(NextId()) {
  // Conversion frees the surface passed in, so the caller must not use its pointer afterwards.
  if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    surface = converted;
  }
  // A null argument and a failed conversion both end here, with a 1 x 1 surface in place of the
  // image.
  if (!surface) surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  _surface = surface;
  _width = surface->w;
  _height = surface->h;
  LiveTextures().push_back(this);
}

Texture::~Texture() {
  for (auto& [renderer, upload] : _uploads)
    if (upload.texture) SDL_DestroyTexture(upload.texture);
  SDL_FreeSurface(_surface);
  // Leaving the list keeps ForgetRendererEverywhere from reaching a dead object.
  auto& all = LiveTextures();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

uint8_t* Texture::pixels() { return static_cast<uint8_t*>(_surface->pixels); }
const uint8_t* Texture::pixels() const { return static_cast<const uint8_t*>(_surface->pixels); }
int Texture::pitch() const { return _surface->pitch; }
void Texture::MarkDirty() { ++_version; }

bool Texture::RegionOpaque(int x, int y, int w, int h) {
  // The version is part of the match, so answers from before a MarkDirty are ignored without being
  // cleared.
  for (const OpaqueCheck& c : _opaqueChecks)
    if (c.x == x && c.y == y && c.w == w && c.h == h && c.version == _version) return c.opaque;
  const bool opaque = SoftwareRaster::RegionOpaque({pixels(), _width, _height, pitch()}, {x, y, w, h});
  // A texture is asked about one or two regions (a background, a sheet's frame).
  if (_opaqueChecks.size() >= 4) _opaqueChecks.erase(_opaqueChecks.begin());
  // The oldest entry made room above, so at most four are held and outdated ones drop out in time.
  _opaqueChecks.push_back({x, y, w, h, _version, opaque});
  return opaque;
}

SDL_Texture* Texture::ForRenderer(SDL_Renderer* renderer) {
  // This inserts an empty entry for a new renderer. The failure path erases it again, which
  // invalidates `up`, and the next call makes a fresh attempt.
  Upload& up = _uploads[renderer];
  if (up.texture && up.version == _version) return up.texture;
  if (!up.texture) {
    up.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (!up.texture) {
      Log::Error(std::string("Texture: cannot create a texture: ") + SDL_GetError());
      _uploads.erase(renderer);
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
  }
  // A refresh writes the whole surface into the existing SDL texture, so the handle stays the same
  // across versions.
  SDL_UpdateTexture(up.texture, nullptr, _surface->pixels, _surface->pitch);
  up.version = _version;
  return up.texture;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
  auto it = _uploads.find(renderer);
  if (it == _uploads.end()) return;
  // The renderer destroys its own textures; only forget the handle.
  _uploads.erase(it);
}

void Texture::ForgetRendererEverywhere(SDL_Renderer* renderer) {
  // ForgetRenderer changes only the texture's own map, so the list is stable during the loop.
  for (Texture* t : LiveTextures()) t->ForgetRenderer(renderer);
}

}  // namespace Engine
