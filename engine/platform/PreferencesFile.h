#pragma once
// Opening the preferences database file, with recovery. Used by Preferences only.
//
// OpenFile returns a connection in WAL mode with synchronous=NORMAL and the preferences schema
// in place. When no file can be written (read-only directory or file, file locked by another
// program) it returns an in-memory database instead, holding a copy of the file's entries when
// the file could be read, and says so in the log. A damaged
// file (not a database, failed integrity check, foreign schema, cannot be opened) is moved
// aside to "<path>.corrupt-<UTC timestamp>" (its -wal and -journal files along with it) and a
// new file is created; both paths are written to the log as an error.
#include <string>

struct sqlite3;

namespace Engine::PreferencesFile {

inline constexpr int kSchemaVersion = 1;

struct Opened {
  sqlite3* db = nullptr;
  bool inMemory = false;
};
Opened OpenFile(const std::string& path);
// An empty in-memory database with the schema; never fails short of out-of-memory.
sqlite3* OpenMemory();
// "20240131T235959Z": the moment in UTC, for the names of moved-aside files.
std::string UtcStamp();

}  // namespace Engine::PreferencesFile
