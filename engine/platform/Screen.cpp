#include "engine/platform/Screen.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace Engine {

Rect Screen::safeArea() {
  if (_safeArea) return *_safeArea;
  return {0, 0, float(_width), float(_height)};
}

void Screen::SetSize(int width, int height) {
  _width = width < 1 ? 1 : width;
  _height = height < 1 ? 1 : height;
}

void Screen::SetDpi(float dpi) {
  // Some displays report 0 or garbage; a usable default keeps inch conversions finite.
  if (!(dpi > 0) || !std::isfinite(dpi)) {
    Log::Warning("Screen: ignoring dpi " + std::to_string(dpi));
    return;
  }
  _dpi = dpi;
}

void Screen::SetSafeArea(std::optional<Rect> area) { _safeArea = area; }

void Screen::Reset() {
  _width = 720;
  _height = 1280;
  _dpi = 320;
  _safeArea.reset();
}

}  // namespace Engine
