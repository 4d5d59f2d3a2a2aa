/*
 * Reads the saved board flags, tray pieces and block colours from the preferences and decides
 * whether they fit the current board and tray. Stored strings are fetched through StoredText,
 * which turns an entry of another type into empty text plus a finding. Board and Tray return a
 * message for the log, while StoredColours undoes what ColourText joins. Nothing here writes to
 * the preferences or keeps state between calls.
 */
#include "game/SavedGameCheck.h"

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "engine/render/Sprite.h"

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
  // The type is asked for before the value, so GetString runs only on a string entry; a missing
  // key gives empty text and leaves problem alone.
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
  // If GridA gives 32 characters and GridB is of another type, an 8 by 8 board compares 32 with
  // 64, and the type finding is added in brackets as the cause.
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

std::string ColourText(const std::vector<const Engine::Sprite*>& cells) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    // A null cell adds only its comma, so red, none, blue becomes "red,,blue" and positions
    // survive.
    if (i > 0) text += ',';
    if (cells[i]) text += cells[i]->name();
  }
  return text;
}

std::vector<const Engine::Sprite*> StoredColours(const std::string& key, size_t cells,
                                                 const std::vector<const Engine::Sprite*>& palette,
                                                 std::string* problem, std::string* unknown) {
  const std::string text = StoredText(key, problem);
  if (text.empty()) return {};
  // One more entry than commas: "red,,blue" counts as 3. This relies on names that hold no comma.
  const size_t entries = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  if (entries != cells) {
    if (problem)
      *problem = "\"" + key + "\" holds " + std::to_string(entries) + " colours for " + std::to_string(cells) + " cells";
    return {};
  }
  std::vector<const Engine::Sprite*> sprites;
  sprites.reserve(cells);
  size_t from = 0;
  for (size_t i = 0; i < cells; ++i) {
    // No comma follows the last entry, so find returns npos and min cuts at the end of the text.
    // The count check above ends the loop before from, by then past the end, is used again.
    const size_t to = std::min(text.find(',', from), text.size());
    const std::string name = text.substr(from, to - from);
    from = to + 1;
    const auto known = std::find_if(palette.begin(), palette.end(),
                                    [&](const Engine::Sprite* s) { return s && s->name() == name; });
    sprites.push_back(known == palette.end() ? nullptr : *known);
    if (known == palette.end() && !name.empty() && unknown && unknown->empty()) *unknown = Quote(name);
  }
  return sprites;
}

}  // namespace SavedGameCheck
