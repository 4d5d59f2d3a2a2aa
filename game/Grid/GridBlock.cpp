/*
 * Applies state changes to one cell and passes them on to the display that draws it and to the
 * board that mirrors it in masks. Either link may be null, and the cell's own flags still change.
 * Both forms of SetActive end in SetActiveState, which reports the new occupancy to the board.
 */
#include "game/Grid/GridBlock.h"

#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/GridManager.h"

namespace BlockPuzzle::Grid {

void GridBlock::SetActive(bool isActive, bool immediate, float delay) {
  if (isActive) SetPotentialPlacement(false);
  if (Display) Display->SetVisible(isActive, immediate, delay);
  SetActiveState(isActive);
}

void GridBlock::SetActive(bool isActive, Engine::Vector2 initialOffset) {
  if (Display) {
    Display->InitialOffset = initialOffset;
    Display->SetVisible(isActive, false, 0);
  }
  if (isActive) SetPotentialPlacement(false);
  SetActiveState(isActive);
}

void GridBlock::SetActiveState(bool isActive) {
  _isActive = isActive;
  if (_board) _board->CellActiveChanged(_boardIndex, isActive);
}

void GridBlock::SetShields(int count, bool isBreak) {
  // Compared before the new count is stored, since afterwards the drop could not be seen.
  if (count < _shields && isBreak && Display) Display->BreakShield();
  _shields = count;
  if (Display) Display->SetShieldsLeft(count);
}

void GridBlock::SetPotentialPlacement(bool b) {
  _isPotentialPlacement = b;
  if (_board) _board->CellPotentialChanged(_boardIndex, b);
  if (Display) Display->SetHighlight(b);
}

void GridBlock::SetBreakable(bool b, float delay) {
  // A repeated value returns early, so its delay is ignored and the display is not told again.
  if (b == _isBreakable) return;
  _isBreakable = b;
  if (Display) Display->DisplayBreakable(b, delay);
}

void GridBlock::SetUnusable(bool b) {
  _isUnusable = b;
  if (Display) Display->SetBlockAlpha(b && _isActive ? 0.5f : 1.0f);
}

}  // namespace BlockPuzzle::Grid
