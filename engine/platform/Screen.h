#pragma once
// The screen the app draws on: size in pixels, dots per inch and the safe area (the part free
// of notches and system bars). Set by the backend (window size, display dpi); read by the
// camera, layout and device facts. Screen coordinates have (0, 0) at the bottom-left.
// Depends on: Rect.h.
#include <optional>

#include "engine/Rect.h"

namespace Engine {

class Screen {
 public:
  static int width() { return _width; }
  static int height() { return _height; }
  static float dpi() { return _dpi; }
  // The whole screen unless a backend set a smaller area.
  static Rect safeArea();

  // Backend side. Sizes below 1 pixel are raised to 1 so conversions never divide by zero.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  // nullopt: the safe area follows the whole screen again.
  static void SetSafeArea(std::optional<Rect> area);
  // Defaults: a 720 x 1280 portrait phone at 320 dpi, no notch (tests, headless runs).
  static void Reset();

 private:
  static inline int _width = 720;
  static inline int _height = 1280;
  static inline float _dpi = 320;
  static inline std::optional<Rect> _safeArea;
};

}  // namespace Engine
