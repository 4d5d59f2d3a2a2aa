// GridManager: line search, clearing, streak and the board side of a drop.
#include <algorithm>
#include <cassert>
#include <climits>

#include "engine/platform/Log.h"
#include "game/ComboDisplay.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/OfferManager.h"
#include "game/SaturatingCount.h"
#include "game/ScoreManager.h"
#include "game/StreakDisplay.h"
#include "zub-helpers/SoundGroup.h"

using Engine::Vector2;
using Engine::Vector2Int;

namespace BlockPuzzle::Grid {

namespace {
enum class LineKind { Row, Column, House };
}

template <typename Visit>
int GridManager::ForEachFullLine(BoardBits filled, Visit visit) const {
  const LineMasks& lines = *_lines;
  int found = 0;
  for (size_t y = 0; y < lines.rows.size(); ++y)
    if ((filled & lines.rows[y]) == lines.rows[y]) visit(LineKind::Row, int(y), lines.rows[y], found++);
  for (size_t x = 0; x < lines.columns.size(); ++x)
    if ((filled & lines.columns[x]) == lines.columns[x]) visit(LineKind::Column, int(x), lines.columns[x], found++);
  if (useHouseMatches)
    for (size_t h = 0; h < lines.houses.size(); ++h)
      if ((filled & lines.houses[h]) == lines.houses[h]) visit(LineKind::House, int(h), lines.houses[h], found++);
  return found;
}

GridManager::GridMatch& GridManager::MatchSlot(int i) {
  // Past the table's ten only when shielded blocks kept earlier lines full; those lines are
  // recorded (and cleared and scored) too, in extra slots kept for reuse.
  if (i >= static_cast<int>(_matches.size())) _matches.resize(static_cast<size_t>(i) + 1);
  return _matches[i];
}

int GridManager::GetBreakIndicesList() {
  assert(_lines && "GridManager: Initialize must run before the line search");
  // Lists past the previous count are empty already.
  for (int i = 0; i < _matchCount; ++i) _matches[i].GridIndices.clear();
  const int w = Width(), h = Height();
  _matchCount = ForEachFullLine(_active.bits() | _potential.bits(), [&](LineKind kind, int n, BoardBits, int slot) {
    auto& cells = MatchSlot(slot).GridIndices;
    switch (kind) {
      case LineKind::Row:
        for (int x = 0; x < w; ++x) cells.emplace_back(x, n);
        break;
      case LineKind::Column:
        for (int y = 0; y < h; ++y) cells.emplace_back(n, y);
        break;
      case LineKind::House:
        for (int c = 0; c < 9; ++c) cells.emplace_back(3 * (n % 3) + c % 3, 3 * (n / 3) + c / 3);
        break;
    }
  });
  return _matchCount;
}

int GridManager::GetMatchCount(const BoardMask& tempGrid, const std::vector<Vector2Int>& matchIndices,
                               int& involvedCount) const {
  assert(tempGrid.Width() == Width() && tempGrid.Height() == Height() &&
         "GridManager::GetMatchCount: the hypothetical board must have the board's size");
  BoardBits onLines = 0;
  const int count = ForEachFullLine(tempGrid.bits(), [&](LineKind, int, BoardBits line, int) { onLines |= line; });
  involvedCount = 0;
  for (Vector2Int c : matchIndices)
    if (tempGrid.InBounds(c.x, c.y) && ((onLines >> tempGrid.Bit(c.x, c.y)) & 1)) ++involvedCount;
  return count;
}

void GridManager::CheckForMatches() {
  float d = 0;
  for (GridBlock* b : _blocks) {
    if (!b->IsBreakable()) continue;
    b->SetBreakable(false, d);
    d += matchCheckDelayIncrease;
  }
  GetBreakIndicesList();
  for (int i = 0; i < _matchCount; ++i) {
    float delay = 0;
    for (Vector2Int c : _matches[i].GridIndices) {
      Block(c).SetBreakable(true, delay);
      delay += matchCheckDelayIncrease;
    }
  }
}

void GridManager::BreakAllMatches() {
  const int lines = GetBreakIndicesList();
  if (lines == 0) {
    if (!_longStreakContinue) _streak = 0;
  } else {
    if (lines > 1 && comboDisplay)
      comboDisplay->DisplayCombo(lines, _lastPlacedPosition + Vector2(0, 2), _streak < 3 || lines > 2);
    _streak = SaturatingAdd(_streak, 1);
    if (_streak > 1 && streakDisplay) streakDisplay->DisplayStreak(_streak, _lastPlacedPosition - Vector2(0, 2), true);
    _continueStreak = true;
    if (makeMatchSound) makeMatchSound->PlayNext();
  }
  int m = std::max(_streak, 1);
  if (OfferManager::IsOfferMode()) m = std::min(m, 10);
  if (ScoreManager* score = ScoreManager::Main) {
    if (lines > 0) score->AddScore(static_cast<int>(std::min<long long>(18LL * lines * m, INT_MAX)));
    score->AddMatches(lines);
  }
  // A cell on several lines is visited once per line: each visit uses up a shield, and a
  // block whose shields ran out on an earlier visit goes on a later one.
  for (int i = 0; i < _matchCount; ++i) {
    float delay = 0;
    const auto& cells = _matches[i].GridIndices;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
      GridBlock& block = Block(*it);
      if (block.Shields() >= 1) {
        block.SetShields(block.Shields() - 1, true);
        block.SetBreakable(false, 0);
      } else {
        block.SetActive(false, false, delay);
      }
      delay += matchCheckDelayIncrease;
    }
  }
}

void GridManager::TryClearStreak() {
  if (_continueStreak)
    _continueStreak = false;
  else
    _streak = 0;
}

bool GridManager::CanPlace(const BlockPieceData& piece) const { return PlacementMask(piece) != 0; }

BoardBits GridManager::PlacementMask(const BlockPieceData& piece) const {
  // The footprint around (0, 0) gives the offsets of the covered cells.
  thread_local std::vector<Vector2Int> offsets;
  piece.GetAllOverlappingIndices({0, 0}, offsets);
  return PieceMask(offsets).Placements(_active);
}

bool GridManager::IsPlacementAvailable(const std::vector<Vector2Int>& footprint) const {
  return std::all_of(footprint.begin(), footprint.end(), [&](Vector2Int c) { return IsAvailable(c); });
}

bool GridManager::UpdateGridPlacement(const std::vector<Vector2Int>& footprint,
                                      const std::vector<const Engine::Sprite*>& sprites) {
  ClearPotentialPlacements();
  const bool valid = IsPlacementAvailable(footprint);
  if (valid)
    for (size_t k = 0; k < footprint.size(); ++k) {
      // The landing spot in the piece's own colours reads at a glance.
      SetIndexHighlightSprite(footprint[k], k < sprites.size() ? sprites[k] : nullptr);
      SetPotentialPlacement(footprint[k]);
    }
  CheckForMatches();
  return valid;
}

void GridManager::PlacePiece(const std::vector<Vector2Int>& footprint, Vector2Int centre,
                             const std::vector<const Engine::Sprite*>& sprites, const std::vector<int>& shields,
                             Vector2 from) {
  const Vector2 target = GridCalculations::PositionAt(centre);
  for (size_t k = 0; k < footprint.size(); ++k) {
    const Vector2Int cell = footprint[k];
    assert(IsAvailable(cell) && "GridManager::PlacePiece: drop only where UpdateGridPlacement found a fit");
    if (!InBounds(cell.x, cell.y)) {
      Engine::Log::Error("[GridManager] - dropped cell outside the board; skipped");
      continue;
    }
    SetIndexActive(cell, from - target);
    if (k < sprites.size()) SetIndexSprite(cell, sprites[k]);
    SetIndexShields(cell, k < shields.size() ? shields[k] : 0);
  }
  _lastPlacedPosition = target;
  BreakAllMatches();
  UpdateCellFillCount();
  // No save here: the piece manager saves once its whole release is done (slot used, tray
  // refilled and checked), so a killed process never resumes a half-finished drop.
}

}  // namespace BlockPuzzle::Grid
