#include "game/SavedGameCheck.h"

#include <algorithm>

#include "engine/platform/Preferences.h"

namespace SavedGameCheck {
namespace {

using Engine::Preferences;

bool AllOf(const std::string& s, const char* allowed) {
  return s.find_first_not_of(allowed) == std::string::npos;
}

std::string Quote(const std::string& s) {
  // Garbage can be long; the log needs only its start.
  return "\"" + (s.size() > 24 ? s.substr(0, 24) + "..." : s) + "\"";
}

}  // namespace

std::string StoredText(const std::string& key, std::string* problem) {
  const std::optional<Preferences::Type> type = Preferences::TypeOf(key);
  if (!type) return {};
  if (*type != Preferences::Type::String) {
    if (problem) *problem = "\"" + key + "\" holds a " + Preferences::TypeName(*type) + " entry, not a string";
    return {};
  }
  return Preferences::GetString(key);
}

bool ValidPieceString(const std::string& s) {
  if (s.size() < 9 || s.size() > 13) return false;
  const std::string mask = s.substr(0, 9);
  if (!AllOf(mask, "01") || mask.find('1') == std::string::npos || !AllOf(s.substr(9), "/")) return false;
  const size_t outer = s.size() - 9;
  if (outer == 1 || outer == 2) return mask == "000111000";
  if (outer == 3 || outer == 4) return mask == "010010010";
  return true;
}

bool ValidShieldString(const std::string& s) {
  if (s.find('!') != std::string::npos) return true;
  return s.size() == 9 && AllOf(s, "0123456789");
}

std::string Board(int width, int height) {
  std::string problem;
  if (!Preferences::HasKey("GridA") || !Preferences::HasKey("GridB")) return "the board's flags are missing";
  const std::string flags = StoredText("GridA", &problem) + StoredText("GridB", &problem);
  if (!problem.empty()) return problem;
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (flags.size() != cells)
    return "the board's flags hold " + std::to_string(flags.size()) + " cells, the board has " + std::to_string(cells);
  if (!AllOf(flags, "01")) return "the board's flags " + Quote(flags) + " are not all 0 or 1";
  if (!Preferences::HasKey("GridShieldsA")) return {};
  const std::string shields = StoredText("GridShieldsA", &problem) + StoredText("GridShieldsB", &problem);
  if (!problem.empty()) return problem;
  if (shields.size() != cells || !AllOf(shields, "0123456789"))
    return "the board's shields " + Quote(shields) + " do not fit " + std::to_string(cells) + " cells";
  return {};
}

std::string Tray(int slots) {
  for (int i = 0; i < slots; ++i) {
    const std::string key = "Piece" + std::to_string(i);
    if (!Preferences::HasKey(key)) return {};  // the tray is drawn anew from here on
    std::string problem;
    const std::string piece = StoredText(key, &problem);
    if (!problem.empty()) return problem;
    if (piece != "!" && !ValidPieceString(piece)) return "\"" + key + "\" holds " + Quote(piece) + ", not a piece";
    const std::string shieldsKey = key + "Shields";
    if (!Preferences::HasKey(shieldsKey)) continue;
    const std::string shields = StoredText(shieldsKey, &problem);
    if (!problem.empty()) return problem;
    if (!ValidShieldString(shields)) return "\"" + shieldsKey + "\" holds " + Quote(shields) + ", not nine shield digits";
  }
  return {};
}

}  // namespace SavedGameCheck
