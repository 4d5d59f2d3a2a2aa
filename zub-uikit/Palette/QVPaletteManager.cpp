/*
 * Keeps one static colour table shared by all callers; SetColor fills it and GetColor falls back
 * to white.
 */
#include "zub-uikit/Palette/QVPaletteManager.h"

#include <string>

#include "engine/platform/Log.h"

namespace QV::UIKit::Palette {

Engine::Color QVPaletteManager::GetColor(QVColor name) {
  // Uses find because operator[] would insert a default colour, making the missing name look
  // present next time.
  if (auto it = _dictionary.find(name); it != _dictionary.end()) return it->second;
  // Once per name: a display asking every frame would flood the log.
  if (_reportedMissing.insert(name).second)
    Engine::Log::Warning("[QVPaletteManager] - no colour for QVColor " + std::to_string(static_cast<int>(name)) +
                         " (palette not loaded yet?); using white");
  return Engine::Color::White();
}

void QVPaletteManager::SetColor(QVColor name, Engine::Color color) { _dictionary[name] = color; }

void QVPaletteManager::ClearColors() {
  _dictionary.clear();
  // Reset too, so names still missing after a refill are logged again.
  _reportedMissing.clear();
}

}  // namespace QV::UIKit::Palette
