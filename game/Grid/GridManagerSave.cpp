// The board's saved form: one flag character, one shield digit and one colour per cell,
// column by column.
#include <algorithm>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/Grid/GridManager.h"
#include "game/SavedGameCheck.h"

namespace BlockPuzzle::Grid {

using Engine::Preferences;

// The cell (x, y) lands at position x * h + y of the joined flags, of the shields and of the
// colours. LoadGridState and LoadGridColours undo exactly this with i / h and i % h, so the loop
// order here and the arithmetic there must change together. On the 9×9 board the flags split into
// 36 characters for columns 0..3 and 45 for the rest.
void GridManager::SaveGridState() const {
  if (!Preferences::IsOpen()) return;
  const int w = Width(), h = Height();
  std::string a, b, shields;
  std::vector<const Engine::Sprite*> colours;
  colours.reserve(static_cast<size_t>(w * h));
  a.reserve(static_cast<size_t>(std::min(w, 4) * h));
  b.reserve(static_cast<size_t>(std::max(w - 4, 0) * h));
  shields.reserve(static_cast<size_t>(w * h));
  for (int x = 0; x < w; ++x) {
    std::string& flags = x < 4 ? a : b;
    for (int y = 0; y < h; ++y) {
      const GridBlock& block = Block({x, y});
      flags += block.IsActive() ? '1' : '0';
      shields += BlockPieceData::ShieldDigit(block.Shields());
      // An empty cell still adds a null entry, so that later colours keep their positions.
      colours.push_back(block.IsActive() && block.Display ? block.Display->BlockSprite() : nullptr);
    }
  }
  Preferences::SetString("GridA", a);
  Preferences::SetString("GridB", b);
  // Unlike the flags, the shields are not split at column 4: all columns go under the first key.
  Preferences::SetString("GridShieldsA", shields);
  Preferences::SetString("GridShieldsB", "");
  Preferences::SetString("GridColours", SavedGameCheck::ColourText(colours));
}

bool GridManager::LoadGridState() {
  // True here means that no saved board was rejected, not that cells were restored.
  if (!Preferences::IsOpen()) return true;
  // A game without points is not restored.
  if (Preferences::GetInt("CurrentScore", 0) == 0) return true;
  // Checked before any cell is touched, so a rejected save leaves the board as it was.
  if (const std::string problem = SavedGameCheck::Board(Width(), Height()); !problem.empty()) {
    Engine::Log::Warning("[GridManager] - the saved board cannot be read (" + problem + "); the board stays empty");
    return false;
  }
  std::string problem;
  const std::string flags = SavedGameCheck::BoardText("GridA", "GridB", &problem);
  const std::string shields =
      Preferences::HasKey("GridShieldsA") ? SavedGameCheck::BoardText("GridShieldsA", "GridShieldsB", &problem) : "";
  if (!problem.empty()) Engine::Log::Warning("[GridManager] - " + problem + "; read as empty text");
  // The save's own order (column by column), so that every position is a cell of this board.
  const int h = Height();
  for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
    // With h = 9, position 40 is column 4, row 4; with h = 8 it is column 5, row 0.
    const Engine::Vector2Int index{i / h, i % h};
    // A shield text that is missing or too short, or a character that is no digit, gives the cell
    // no shields.
    const char digit = i < static_cast<int>(shields.size()) ? shields[i] : '0';
    SetIndexShields(index, digit >= '0' && digit <= '9' ? digit - '0' : 0);
    if (flags[i] == '1') SetIndexActive(index, true);
  }
  // Must follow the loop above, because colours are applied to active cells only.
  LoadGridColours();
  UpdateCellFillCount();
  return true;
}

void GridManager::LoadGridColours() {
  // Colours are a nicety beside the board: whatever their key holds, the board stands.
  std::vector<const Engine::Sprite*> palette;
  // Names without a loaded sprite are left out, so the palette holds no null pointers.
  for (const std::string& name : blockTemplate.blockSprites)
    if (const Engine::Sprite* sprite = Engine::GeneratedAssets::Shared().GetSprite(name)) palette.push_back(sprite);
  std::string problem, unknown;
  const auto colours = SavedGameCheck::StoredColours("GridColours", _blocks.size(), palette, &problem, &unknown);
  if (!problem.empty()) Engine::Log::Warning("[GridManager] - " + problem + "; the blocks keep the default colour");
  if (colours.empty()) return;
  int uncoloured = 0;
  const int h = Height();
  for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
    const Engine::Vector2Int index{i / h, i % h};
    // Empty cells have no colour to restore and must not count as uncoloured.
    if (!Block(index).IsActive()) continue;
    if (colours[i])
      SetIndexSprite(index, colours[i]);
    else
      ++uncoloured;
  }
  // One warning sums up all such blocks, with one unknown name as an example when there is one.
  if (uncoloured > 0)
    Engine::Log::Warning("[GridManager] - " + std::to_string(uncoloured) + " saved block(s) name no known colour" +
                         (unknown.empty() ? "" : " (such as " + unknown + ")") + "; they keep the default colour");
}

}  // namespace BlockPuzzle::Grid
