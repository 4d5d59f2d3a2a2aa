#pragma once
// Writes changed preferences to the file, all of them in one transaction, so that the file goes
// from one complete save to the next and never holds part of one. Used by Preferences only.
// Depends on: SQLite, PreferencesValues, PreferencesHealth (the failure record).
#include <set>
#include <string>

#include "engine/platform/PreferencesHealth.h"
#include "engine/platform/PreferencesValues.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PreferencesWriter {
 public:
  PreferencesWriter() = default;
  PreferencesWriter(const PreferencesWriter&) = delete;
  PreferencesWriter& operator=(const PreferencesWriter&) = delete;
  ~PreferencesWriter() { Close(); }

  // Takes over `db`, a writable connection from PreferencesFile. False, with the connection
  // closed and `failure` set, when its statements cannot be prepared.
  bool Attach(sqlite3* db, const std::string& path, PreferencesFailure& failure);
  bool Attached() const { return _db != nullptr; }
  void Close();

  // Upserts the `dirty` keys found in `values` and deletes the others. On failure none of it
  // is in the file. A full disk is tried a second time after folding the log into the database,
  // since a folded log starts over in the space it already holds.
  PreferencesFailure Write(const PreferencesValues::Map& values, const std::set<std::string>& dirty);
  // Folds the log into the database file, with syncs (safe from a power loss).
  PreferencesFailure Checkpoint();

 private:
  PreferencesFailure Transaction(const PreferencesValues::Map& values, const std::set<std::string>& dirty);
  int WriteKey(const std::string& key, const PreferencesValues::Value* value);
  int Run(sqlite3_stmt* stmt);
  PreferencesFailure Abandon(int rc, const std::string& what);

  sqlite3* _db = nullptr;
  std::string _path;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _erase = nullptr;
  sqlite3_stmt* _begin = nullptr;
  sqlite3_stmt* _commit = nullptr;
  sqlite3_stmt* _rollback = nullptr;
};

}  // namespace Engine
