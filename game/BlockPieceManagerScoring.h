#pragma once
// The fast path of the spawn ranking: for each shape, its placements on a board size are
// precomputed once (the covered cells as bits and the lines each placement touches), so that
// scoring a shape on a board is one AND per placement plus a test of the few lines that are
// nearly full. The result is the one the plain definition gives: the most lines one drop
// completes, less 0.111 per cell outside them (-1 fits but completes nothing, -100 no fit).
// Depends on: BoardMask (bits and line masks), BlockPieceData.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/Grid/BoardMask.h"
#include "game/Pieces/BlockPieceData.h"

class BlockPieceManagerScoring {
 public:
  using BoardBits = BlockPuzzle::Grid::BoardBits;
  using BoardMask = BlockPuzzle::Grid::BoardMask;

  // Scores `piece` on `board` (rows, columns and, with useHouses, the 3×3 houses count).
  float Score(const BlockPieceData& piece, const BoardMask& board, bool useHouses);

  // The state of one board that every shape's score reads: the lines, which of them are
  // already full and which could still be completed by a piece (at most nine free cells).
  struct BoardView {
    const BoardMask* board = nullptr;
    BoardBits occupied = 0;
    int preFull = 0;
    // near[k] bit i: line i has 1..k free cells, so a piece with k cells on it could fill it.
    std::uint32_t near[10] = {};
  };
  BoardView View(const BoardMask& board, bool useHouses);
  float Score(const BlockPieceData& piece, const BoardView& view);

 private:
  struct Placement {
    BoardBits cells;
    std::uint32_t lines;  // bit i: the placement covers a cell of line i
  };
  struct ShapeTable {
    int cellCount = 0;
    // The most cells the shape puts on one row, one column, one house: lines with more free
    // cells than that can never be completed by it.
    int maxOnRow = 0, maxOnColumn = 0, maxOnHouse = 0;
    std::vector<Placement> placements;
  };
  void Prepare(int width, int height, bool useHouses);
  const ShapeTable& Table(const BlockPieceData& piece);
  static int Key(const BlockPieceData& piece);

  int _width = -1, _height = -1;
  bool _useHouses = false;
  std::uint32_t _rowLines = 0, _columnLines = 0, _houseLines = 0;  // bits of each kind
  std::vector<BoardBits> _lines;  // rows, columns, then houses when they count
  std::vector<std::unique_ptr<ShapeTable>> _tables;  // by Key
};
