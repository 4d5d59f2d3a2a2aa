#pragma once
// Tools of the preferences tests: what a file holds as another program sees it (committed rows
// only, read through SQLite's own unix file system so that a test's failing disk does not touch
// it), the log lines a test produces (LogLines.h), and a clock that moves only when told.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/PreferencesFaults.h"
#include "support/Files.h"
#include "support/LogLines.h"

namespace TestSupport {

// Every row of the file as key -> value text. A file that cannot be read fails the test (and
// reads as no rows), so that "no rows" is never an unreadable file.
inline std::map<std::string, std::string> RowsOnDisk(const std::filesystem::path& file) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
    ADD_FAILURE() << "cannot read the rows of " << file << ": " << sqlite3_errmsg(db);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = value ? value : "";
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

inline std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& item : std::filesystem::directory_iterator(dir))
    if (item.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) found.push_back(item.path());
  return found;
}

// The clock of the store's retry pauses while alive.
class FakeClock {
 public:
  FakeClock() {
    Engine::PreferencesFaults::SetClock([this] { return _now; });
  }
  ~FakeClock() { Engine::PreferencesFaults::SetClock({}); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  // Past any retry pause.
  void PassPause() { _now += std::chrono::seconds(5); }
  void Advance(std::chrono::milliseconds by) { _now += by; }

 private:
  Engine::PreferencesFaults::Clock::time_point _now{};
};

}  // namespace TestSupport
