#pragma once
// A write-ahead log of game-state saves for crash tests and tools: with the environment
// variable BLOCKPUZZLE_SAVE_LOG naming a file, every game-state save appends one JSON line
// describing the state it writes, before that save is committed, and stamps the save with a
// unique id (the preferences key "SaveLogId", in the same batch). A save whose commit fails is
// cut back out (TruncateTo), so the log holds only saves that landed. Each launch appends a line
// {"restored": ...} with the state it loaded and the id of the save it found. A test can then
// tell which save a restarted game resumed and compare the two states exactly.
//
// Lines: {"id", "inRelease" (a piece was being dropped), "board": {"width", "height",
// "cells", "shields" (0 on empty cells)} (column by column), "tray": [{"piece", "shields"
// (empty for a used slot), "used"}], "score", "matches", "piecesPlaced", "gamesPlayed",
// "totalScore", "totalMatches", "totalPieces", "bestScore", "bestMatches"}; the launch line
// adds "restored" (true when a saved game was restored).
// Off (and free) without the variable. Depends on: the board, the tray, the score.
#include <string>

#include <nlohmann/json_fwd.hpp>

class BlockPieceManager;
class ScoreManager;
namespace BlockPuzzle::Grid {
class GridManager;
}

class SaveLog {
 public:
  static bool Enabled();
  // A new id for one save: the process id and a counter.
  static std::string NextId();
  static nlohmann::ordered_json Snapshot(const BlockPuzzle::Grid::GridManager& grid, const BlockPieceManager& tray,
                                         const ScoreManager& score);
  // Appends the line with one write (it reaches the kernel at once, so a killed process keeps it).
  static void Append(const nlohmann::ordered_json& line);
  // The log's length in bytes (0 when off), and cutting it back to such a length.
  static long long Length();
  static void TruncateTo(long long length);
};
