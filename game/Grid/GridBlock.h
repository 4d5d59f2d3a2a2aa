#pragma once
// One cell: of the board, or a display cell of a tray piece. Its state changes drive its
// display. A board cell also reports its changes to its board, which keeps its bit masks of
// occupied and potential-placement cells in step with the cells.
#include "engine/Math.h"
#include "engine/scene/Component.h"

class GridBlockDisplay;
namespace Engine {
class Sprite;
}

namespace BlockPuzzle::Grid {

class GridManager;

class GridBlock : public Engine::Component {
 public:
  GridBlockDisplay* Display = nullptr;

  bool IsActive() const { return _isActive; }
  bool IsBreakable() const { return _isBreakable; }
  bool IsPotentialPlacement() const { return _isPotentialPlacement; }
  bool IsUnusable() const { return _isUnusable; }
  int Shields() const { return _shields; }

  // Becoming active first clears the potential-placement mark; the display then shows or
  // hides the block (after `delay` seconds when animated).
  void SetActive(bool isActive, bool immediate = false, float delay = 0);
  // The block flies in from `initialOffset` relative to its cell.
  void SetActive(bool isActive, Engine::Vector2 initialOffset);
  // A lower count with `isBreak` plays the shield-break effect.
  void SetShields(int count, bool isBreak);
  void SetPotentialPlacement(bool b);
  // Only a change reaches the display.
  void SetBreakable(bool b, float delay);
  // Half transparent while unusable and active.
  void SetUnusable(bool b);

  // Makes this a cell of `board` at `index` (the board's InitializeGrid does it).
  void AttachToBoard(GridManager* board, Engine::Vector2Int index) {
    _board = board;
    _boardIndex = index;
  }
  Engine::Vector2Int BoardIndex() const { return _boardIndex; }

 private:
  void SetActiveState(bool isActive);

  bool _isActive = false;
  bool _isBreakable = false;
  bool _isPotentialPlacement = false;
  bool _isUnusable = false;
  int _shields = 0;
  GridManager* _board = nullptr;
  Engine::Vector2Int _boardIndex;
};

}  // namespace BlockPuzzle::Grid
