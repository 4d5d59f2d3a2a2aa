#pragma once
// Whether the preferences are reaching their file, and what the log and the player are told when
// they are not. The first failure of each kind is logged as an error; later ones are counted and
// the count is reported once saving resumes or the store closes. After a failure the file is tried
// again only once a short pause has passed, so a full disk or a held lock does not cost every
// frame a failed write. Used by Preferences only.
// Depends on: Log, PreferencesFaults (the clock).
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/PreferencesFaults.h"

struct sqlite3;

namespace Engine {

// Why changes could not reach the file.
struct PreferencesFailure {
  int code = 0;         // SQLite primary result code; one kind of failure for the log
  std::string reason;   // for the player: "the disk is full (/path/prefs.db)"
  std::string detail;   // for the log: what failed, in SQLite's words
  explicit operator bool() const { return code != 0; }

  // From a failed SQLite call (on `db`, or null for the code alone) about the file at `path`. An
  // I/O error on a folder with no space left counts as a full disk.
  static PreferencesFailure FromSqlite(sqlite3* db, int rc, const std::string& path, const std::string& what);
  // A failure outside SQLite (a folder that cannot be made, a side file that is not a file).
  static PreferencesFailure Other(int code, const std::string& path, const std::string& detail);
};

class PreferencesHealth {
 public:
  static constexpr std::chrono::milliseconds kRetryPause{1000};

  explicit PreferencesHealth(std::string path = {}) : _path(std::move(path)) {}
  // Changes never reach the file in this run (read-only access, a store in memory, a file that
  // could be read only in part). `line` is logged at `level` unless empty.
  void Never(std::string reason, Log::Level level, const std::string& line);
  void Failed(const PreferencesFailure& failure);
  void Succeeded();
  // Reports what is left unsaved and the failures not yet reported.
  void Close(std::size_t unsavedKeys);

  bool Saving() const { return !_never && _failing.empty(); }
  const std::string& Reason() const { return _reason; }
  bool MayWrite() const { return !_never; }
  // False while the pause after the last failure lasts.
  bool DueForRetry() const { return PreferencesFaults::Now() >= _retryAt; }

 private:
  std::string Counts() const;

  struct Kind {
    std::string reason;
    long more = 0;
  };
  std::string _path;
  std::string _reason;
  bool _never = false;
  std::map<int, Kind> _failing;
  PreferencesFaults::Clock::time_point _retryAt{};
};

}  // namespace Engine
