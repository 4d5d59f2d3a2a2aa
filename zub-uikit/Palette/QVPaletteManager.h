#pragma once
// The palette lookup: a colour for each QVColor name, and whether dark mode is on.
// Only the lookup lives here for now; the palette asset that fills the dictionary, the
// palette setters and the dark-mode switch of the settings popup come with the UI kit's
// settings, and will call SetColor / SetDarkMode.
// Depends on: Math, Log.
#include <map>
#include <set>

#include "engine/Math.h"
#include "zub-uikit/Palette/QVColor.h"

namespace QV::UIKit::Palette {

class QVPaletteManager {
 public:
  // The colour of `name`. A name the dictionary lacks is a failed lookup: it is logged once
  // per name and answers white.
  static Engine::Color GetColor(QVColor name);
  static void SetColor(QVColor name, Engine::Color color);
  // Forgets every colour (and which missing names were already logged).
  static void ClearColors();

  static bool IsDarkMode() { return _isDarkMode; }
  static void SetDarkMode(bool dark) { _isDarkMode = dark; }

 private:
  static inline std::map<QVColor, Engine::Color> _dictionary;
  static inline std::set<QVColor> _reportedMissing;
  static inline bool _isDarkMode = false;
};

}  // namespace QV::UIKit::Palette
