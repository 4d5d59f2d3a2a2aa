#include "app/Autoplay.h"

#include <chrono>
#include <cstdio>

#include "engine/platform/Log.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"

namespace App {

namespace {

using BlockPuzzle::Grid::BoardBits;
using BlockPuzzle::Grid::BoardMask;
using BlockPuzzle::Grid::PopCount;

constexpr int kMaxMovesPerGame = 100000;
constexpr int kMaxFailures = 5;

// Lines full in `filled` (rows, columns, houses when they count).
int FullLines(BoardBits filled, const BlockPuzzle::Grid::LineMasks& lines, bool houses) {
  int n = 0;
  for (BoardBits l : lines.rows) n += (filled & l) == l;
  for (BoardBits l : lines.columns) n += (filled & l) == l;
  if (houses)
    for (BoardBits l : lines.houses) n += (filled & l) == l;
  return n;
}

}  // namespace

Autoplay::Move Autoplay::Choose() const {
  const GameScene& game = _runner.game();
  const auto& grid = *game.grid;
  const BoardMask board = grid.Copy();
  const auto& lines = BlockPuzzle::Grid::LineMasks::For(grid.Width(), grid.Height());
  const int already = FullLines(board.bits(), lines, grid.useHouseMatches);
  Move best;
  std::vector<Engine::Vector2Int> cells;
  for (size_t s = 0; s < game.pieces->pieces.size(); ++s) {
    const BlockPiece& piece = *game.pieces->pieces[s];
    if (piece.IsUsed() || piece.IsUnusable()) continue;
    const BoardBits fits = grid.PlacementMask(piece.pieceData);
    for (int bit = 0; bit < grid.Width() * grid.Height(); ++bit) {
      if (!((fits >> bit) & 1)) continue;
      const Engine::Vector2Int centre{bit % grid.Width(), bit / grid.Width()};
      piece.pieceData.GetAllOverlappingIndices(centre, cells);
      BoardMask after = board;
      for (auto c : cells) after.Set(c, true);
      const int cleared = FullLines(after.bits(), lines, grid.useHouseMatches) - already;
      int contact = 0;
      for (auto c : cells)
        for (Engine::Vector2Int d : {Engine::Vector2Int{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = c.x + d.x, ny = c.y + d.y;
          contact += !after.InBounds(nx, ny) || board.Get(nx, ny);
        }
      const int value = cleared * 1000 + contact * 10 + static_cast<int>(cells.size());
      if (value > best.value) best = {static_cast<int>(s), centre, value};
    }
  }
  return best;
}

AutoplayReport Autoplay::Play(int games) {
  AutoplayReport report;
  const auto start = std::chrono::steady_clock::now();
  const GameScene& game = _runner.game();
  int failures = 0;
  while (static_cast<int>(report.games.size()) < games && !_runner.quit()) {
    if (game.gameOver->IsOver) {
      report.games.push_back({ScoreManager::CurrentScore(), ScoreManager::CurrentPiecesPlaced(), ScoreManager::CurrentMatches()});
      if (static_cast<int>(report.games.size()) == games) break;
      _runner.Press({0, 0});  // the end screen's tap starts the next game
      _runner.Release();
      continue;
    }
    if (ScoreManager::CurrentPiecesPlaced() >= kMaxMovesPerGame) {
      Engine::Log::Warning("autoplay: a game passed " + std::to_string(kMaxMovesPerGame) + " moves; stopping");
      break;
    }
    const Move move = Choose();
    if (move.slot < 0) {
      _runner.Frame();  // the tray check ends the game on the next release
      _runner.Release();
      if (++failures > kMaxFailures) break;
      continue;
    }
    std::string note;
    const int placedBefore = ScoreManager::CurrentPiecesPlaced();
    const bool ok = _runner.Drag(move.slot, move.cell, note);
    if (!ok || ScoreManager::CurrentPiecesPlaced() == placedBefore) {
      ++report.failedDrags;
      Engine::Log::Warning("autoplay: " + (note.empty() ? std::string("the drop did not land") : note));
      if (++failures > kMaxFailures) break;
      continue;
    }
    failures = 0;
    ++report.drops;
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.releaseSeconds = _runner.releaseSeconds();
  return report;
}

std::string FormatReport(const AutoplayReport& r) {
  std::string out;
  char line[256];
  long long score = 0;
  for (size_t i = 0; i < r.games.size(); ++i) {
    const AutoplayGame& g = r.games[i];
    std::snprintf(line, sizeof line, "game %zu: score %d, moves %d, lines %d\n", i + 1, g.score, g.moves, g.lines);
    out += line;
    score += g.score;
  }
  const double perSecond = r.seconds > 0 ? static_cast<double>(r.drops) / r.seconds : 0.0;
  std::snprintf(line, sizeof line,
                "autoplay: %zu games, %lld drops in %.2f s (%.0f drops per second; %.1f us per release frame), "
                "mean score %.1f, %d failed drags\n",
                r.games.size(), r.drops, r.seconds, perSecond,
                r.drops > 0 ? r.releaseSeconds * 1e6 / static_cast<double>(r.drops) : 0.0,
                r.games.empty() ? 0.0 : static_cast<double>(score) / static_cast<double>(r.games.size()), r.failedDrags);
  out += line;
  return out;
}

}  // namespace App
