#include "game/SaveLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"

namespace {

int LogFile() {
  static const int fd = [] {
    const char* path = std::getenv("BLOCKPUZZLE_SAVE_LOG");
    if (!path || !*path) return -1;
    const int opened = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (opened < 0) Engine::Log::Warning(std::string("[SaveLog] - cannot open ") + path);
    return opened;
  }();
  return fd;
}

}  // namespace

bool SaveLog::Enabled() { return LogFile() >= 0; }

std::string SaveLog::NextId() {
  static long long counter = 0;
  return std::to_string(::getpid()) + ":" + std::to_string(++counter);
}

nlohmann::ordered_json SaveLog::Snapshot(const BlockPuzzle::Grid::GridManager& grid, const BlockPieceManager& tray,
                                         const ScoreManager& score) {
  std::string cells, shields;
  for (int x = 0; x < grid.Width(); ++x)
    for (int y = 0; y < grid.Height(); ++y) {
      const auto* block = grid.GetGridBlockAt(x, y);
      cells += block->IsActive() ? '1' : '0';
      // An empty cell's count is stale (a drop sets it anew) and a game without points does not
      // restore it.
      shields += block->IsActive() ? BlockPieceData::ShieldDigit(block->Shields()) : '0';
    }
  nlohmann::ordered_json state;
  state["board"] = {{"width", grid.Width()}, {"height", grid.Height()}, {"cells", cells}, {"shields", shields}};
  auto slots = nlohmann::ordered_json::array();
  for (const BlockPiece* piece : tray.pieces) {
    // A used slot's cells keep stale shields that no rule reads and a restore does not bring back.
    const std::string digits = piece->IsUsed() ? "" : piece->GetShieldString();
    slots.push_back({{"piece", piece->IsUsed() ? std::string("!") : piece->GetPieceString()},
                     {"shields", digits},
                     {"used", piece->IsUsed()}});
  }
  state["tray"] = slots;
  state["score"] = ScoreManager::CurrentScore();
  state["matches"] = ScoreManager::CurrentMatches();
  state["piecesPlaced"] = ScoreManager::CurrentPiecesPlaced();
  state["gamesPlayed"] = score.gamesPlayed;
  state["totalScore"] = score.TotalScore();
  state["totalMatches"] = score.TotalMatches();
  state["totalPieces"] = score.PiecesPlaced();
  state["bestScore"] = ScoreManager::BestScore();
  state["bestMatches"] = ScoreManager::BestMatches();
  return state;
}

void SaveLog::Append(const nlohmann::ordered_json& line) {
  const int fd = LogFile();
  if (fd < 0) return;
  const std::string text = line.dump() + "\n";
  // One write of a short line on an O_APPEND file: never interleaved, never half-written by a kill.
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    Engine::Log::Warning("[SaveLog] - a line could not be written");
}

long long SaveLog::Length() {
  const int fd = LogFile();
  return fd < 0 ? 0 : static_cast<long long>(::lseek(fd, 0, SEEK_END));
}

void SaveLog::TruncateTo(long long length) {
  const int fd = LogFile();
  if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(length)) != 0)
    Engine::Log::Warning("[SaveLog] - the log could not be cut back");
}
