#include "game/SavedGameCheck.h"

#include "engine/platform/Preferences.h"

namespace SavedGameCheck {
namespace {

using Engine::Preferences;

std::string Quote(const std::string& s) {
  // Garbage can be long; the log needs only its start.
  return "\"" + (s.size() > 24 ? s.substr(0, 24) + "..." : s) + "\"";
}

std::string Noted(const std::string& problem) { return problem.empty() ? "" : " (" + problem + ")"; }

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

std::string BoardText(const char* first, const char* second, std::string* problem) {
  std::string firstProblem, secondProblem;
  std::string text = StoredText(first, &firstProblem) + StoredText(second, &secondProblem);
  // Left alone when both halves read, so that one call does not wipe an earlier call's finding.
  if (problem && !(firstProblem.empty() && secondProblem.empty()))
    *problem = !firstProblem.empty() ? firstProblem : secondProblem;
  return text;
}

bool ReadablePiece(const std::string& s) { return s.size() >= 9; }

std::string Board(int width, int height) {
  std::string problem;
  const std::string flags = BoardText("GridA", "GridB", &problem);
  if (flags.empty()) return {};
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (flags.size() != cells)
    return "the board's flags hold " + std::to_string(flags.size()) + " cells, the board has " + std::to_string(cells) +
           Noted(problem);
  return {};
}

std::string Tray(int slots) {
  for (int i = 0; i < slots; ++i) {
    const std::string key = "Piece" + std::to_string(i);
    if (!Preferences::HasKey(key)) return {};  // the tray is drawn anew from here on
    std::string problem;
    const std::string piece = StoredText(key, &problem);
    if (!problem.empty()) return problem;
    if (piece != "!" && !ReadablePiece(piece)) return "\"" + key + "\" holds " + Quote(piece) + ", not a piece";
  }
  return {};
}

}  // namespace SavedGameCheck
