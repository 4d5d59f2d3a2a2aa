#pragma once
// Opening the preferences database file, with recovery. Used by Preferences only.
//
// Only damage is repaired: a file that is not a database, fails its integrity check or holds a
// foreign schema is moved aside to "<path>.corrupt-<UTC timestamp>" (its -wal and -journal files
// along with it), both paths are logged as an error, and a new file is created. Every other
// failure (a full disk, an I/O error, permissions, a read-only folder or file, a lock, a -wal or
// -shm that is not a regular file) leaves the files as they are: the values are read through the
// first way that works (the normal connection, a read-only one, or the database file alone when
// its log holds nothing), and the caller is told why the file cannot take changes.
// A read-only open never creates, moves or changes anything.
//
// Connections wait at most kBusyTimeoutMs for another program's lock: writes run on the main
// thread, within a frame.
// Depends on: SQLite, Log, PreferencesValues, PreferencesHealth (the failure record).
#include <set>
#include <string>

#include "engine/platform/PreferencesHealth.h"
#include "engine/platform/PreferencesValues.h"

struct sqlite3;

namespace Engine::PreferencesFile {

inline constexpr int kSchemaVersion = 1;
inline constexpr int kBusyTimeoutMs = 20;

struct Opened {
  // A writable connection in WAL mode with synchronous=NORMAL; null when changes cannot reach
  // the file now (`failure` says why).
  sqlite3* db = nullptr;
  PreferencesValues::Map values;
  std::set<std::string> unreadable;  // keys of rows whose value could not be read
  // The values are the file's whole committed state, so writing changes later keeps it whole.
  // False when the file could be read only in part, or not at all.
  bool complete = true;
  PreferencesFailure failure;
};
Opened Open(const std::string& path, bool readOnly);

// A writable connection for a store whose values were read before (reads no rows, repairs
// nothing); null with `failure` set while the file still cannot take changes.
sqlite3* Reconnect(const std::string& path, PreferencesFailure& failure);

// "20240131T235959Z": the moment in UTC, for the names of moved-aside files.
std::string UtcStamp();

}  // namespace Engine::PreferencesFile
