#pragma once
// System fonts for text (SDL_ttf), opened once per file and pixel size and kept for the run.
// Depends on: SDL_ttf.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class Font {
 public:
  // DejaVu Sans (or its bold face) from fonts-dejavu.
  static std::string DefaultPath(bool bold = false);
  // The font at this pixel size (clamped to 4..400); nullptr, logged once, when it cannot open.
  static TTF_Font* Get(const std::string& path, int pixelSize);
  // Closes every cached font (before TTF_Quit).
  static void CloseAll();
};

}  // namespace Engine
