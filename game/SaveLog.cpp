#include "game/SaveLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"

namespace {

// True when the file's last byte is not a newline: a killed writer left a torn record.
bool EndsTorn(int fd) {
  struct stat info {};
  char last = '\n';
  return ::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

struct LogFile {
  int fd = -1;
  bool startOnNewLine = false;  // the first record ends a torn one left by a killed process
};

LogFile Opened() {
  LogFile opened;
  const char* path = std::getenv("BLOCKPUZZLE_SAVE_LOG");
  if (!path || !*path) return opened;
  opened.fd = ::open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (opened.fd < 0) Engine::Log::Warning(std::string("[SaveLog] - cannot open ") + path);
  if (opened.fd >= 0) opened.startOnNewLine = EndsTorn(opened.fd);
  return opened;
}

LogFile& TheLog() {
  static LogFile log = Opened();
  return log;
}

}  // namespace

bool SaveLog::Enabled() { return TheLog().fd >= 0; }

void SaveLog::Reopen() {
  LogFile& log = TheLog();
  if (log.fd >= 0) ::close(log.fd);
  log = Opened();
}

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
  LogFile& log = TheLog();
  if (log.fd < 0) return;
  // Stored text (the save id) may hold any bytes; an exception here would end the game.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  if (log.startOnNewLine) text.insert(0, 1, '\n');
  log.startOnNewLine = false;
  // One write on an O_APPEND file: records of several processes never interleave.
  if (::write(log.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    Engine::Log::Warning("[SaveLog] - a line could not be written");
}

namespace {

enum class LineKind { Record, Torn, Unreadable };

// A record cut short is valid JSON up to its end: the parser fails only there.
LineKind Classify(const std::string& line, nlohmann::json& record) {
  try {
    record = nlohmann::json::parse(line);
    return LineKind::Record;
  } catch (const nlohmann::json::parse_error& e) {
    return e.byte > line.size() ? LineKind::Torn : LineKind::Unreadable;
  }
}

}  // namespace

SaveLog::Records SaveLog::Read(const std::string& path, size_t& offset, bool writerGone) {
  Records records;
  std::ifstream in(path, std::ios::binary);
  if (!in) return records;
  in.seekg(static_cast<std::streamoff>(offset));
  std::string line;
  while (std::getline(in, line)) {
    const bool complete = !in.eof();
    if (!complete && !writerGone) break;  // still being written: the next read takes it
    offset += line.size() + (complete ? 1 : 0);
    if (line.empty()) continue;
    nlohmann::json record;
    const LineKind kind = complete ? Classify(line, record) : LineKind::Torn;
    if (kind == LineKind::Record) {
      records.lines.push_back(std::move(record));
    } else if (kind == LineKind::Torn) {
      ++records.torn;
      Engine::Log::Warning("[SaveLog] - a record cut short by a killed writer (" + std::to_string(line.size()) + " bytes) skipped");
    } else {
      ++records.unreadable;
      Engine::Log::Warning("[SaveLog] - a line of " + std::to_string(line.size()) + " bytes that is no JSON skipped");
    }
  }
  return records;
}

long long SaveLog::Length() {
  const int fd = TheLog().fd;
  return fd < 0 ? 0 : static_cast<long long>(::lseek(fd, 0, SEEK_END));
}

void SaveLog::TruncateTo(long long length) {
  LogFile& log = TheLog();
  if (log.fd < 0) return;
  if (::ftruncate(log.fd, static_cast<off_t>(length)) != 0) Engine::Log::Warning("[SaveLog] - the log could not be cut back");
  // The cut may take away the newline that closed a torn record before it.
  log.startOnNewLine = EndsTorn(log.fd);
}
