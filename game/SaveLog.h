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
//
// Each line is written with one append of the whole record, so records of several processes
// never interleave. A process killed during the append may still leave a record cut short (a
// torn last line, without its newline): the next process to open the log starts its first
// record on a new line, and Read() skips the torn one and says so.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class BlockPieceManager;
class ScoreManager;
namespace BlockPuzzle::Grid {
class GridManager;
}

class SaveLog {
 public:
  static bool Enabled();
  // Reads BLOCKPUZZLE_SAVE_LOG again (the program reads it once, at the first save; tests that
  // switch the log on and off call this).
  static void Reopen();
  // A new id for one save: the process id and a counter.
  static std::string NextId();
  static nlohmann::ordered_json Snapshot(const BlockPuzzle::Grid::GridManager& grid, const BlockPieceManager& tray,
                                         const ScoreManager& score);
  // Appends the line with one write (it reaches the kernel at once, so a killed process keeps it).
  // Text that is not valid UTF-8 is written with U+FFFD in place of each bad byte.
  static void Append(const nlohmann::ordered_json& line);

  struct Records {
    std::vector<nlohmann::json> lines;
    int torn = 0;        // records cut short by a killed writer, skipped
    int unreadable = 0;  // other lines that are no JSON, skipped
  };
  // The records of the log at `path` from byte `offset` on; `offset` moves past what was read.
  // A last line without its newline is a record still being written and is left for the next
  // read, unless `writerGone` (no process appends any more): then it is torn. A line that is
  // valid JSON up to its end and no further is torn too (a later launch wrote after it). Skipped
  // lines are logged as warnings; nothing throws. A missing file reads as no records.
  static Records Read(const std::string& path, size_t& offset, bool writerGone);

  // The log's length in bytes (0 when off), and cutting it back to such a length.
  static long long Length();
  static void TruncateTo(long long length);
};
