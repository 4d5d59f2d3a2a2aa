/*
 * Saves changed preferences through five statements that Attach prepares once and Close frees, so
 * a successful Attach must come before Write or Checkpoint. Write hands the dirty keys to
 * Transaction, which sends each through WriteKey, Bind and Run. A result other than SQLITE_DONE
 * goes to Abandon, which describes the error and rolls back what is still open.
 */
#include "engine/platform/PreferencesWriter.h"

#include <sqlite3.h>

namespace Engine {
namespace {

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the key must stay alive until
// WriteKey clears the bindings.
void Bind(sqlite3_stmt* stmt, const std::string& key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// A float has index 1, so 2 goes into the type column; reordering the variant would change what
// stored codes mean.
void Bind(sqlite3_stmt* stmt, const PreferencesValues::Value& value) {
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()) + 1);
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(stmt, 3, *i);
  if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(stmt, 3, *f);
  if (const std::string* s = std::get_if<std::string>(&value))
    sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
}

}  // namespace

bool PreferencesWriter::Attach(sqlite3* db, const std::string& path, PreferencesFailure& failure) {
  Close();
  _db = db;
  _path = path;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&_upsert, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&_erase, "DELETE FROM prefs WHERE key = ?1"},
      {&_begin, "BEGIN IMMEDIATE"},
      {&_commit, "COMMIT"},
      {&_rollback, "ROLLBACK"},
  };
  for (const auto& [stmt, sql] : statements) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) continue;
    // Recorded before Close, because FromSqlite is given the connection that Close ends.
    failure = PreferencesFailure::FromSqlite(db, rc, path, std::string("preparing \"") + sql + "\"");
    Close();
    return false;
  }
  return true;
}

void PreferencesWriter::Close() {
  // Statements go first: sqlite3_close refuses a connection that still has some. Null pointers are
  // accepted, so Close also serves a half-finished Attach.
  for (sqlite3_stmt** stmt : {&_upsert, &_erase, &_begin, &_commit, &_rollback}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(_db);
  _db = nullptr;
}

PreferencesFailure PreferencesWriter::Write(const PreferencesValues::Map& values, const std::set<std::string>& dirty) {
  PreferencesFailure failure = Transaction(values, dirty);
  if (failure.code != SQLITE_FULL) return failure;
  // Transaction has already rolled back, which matters because a checkpoint cannot run inside a
  // write transaction.
  sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return Transaction(values, dirty);
}

PreferencesFailure PreferencesWriter::Checkpoint() {
  // With synchronous=NORMAL a checkpoint syncs the log first and the database after.
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // Busy is no failure: unfolded changes stay in the log for a later checkpoint.
  if (rc == SQLITE_OK || rc == SQLITE_BUSY) return {};
  return PreferencesFailure::FromSqlite(_db, rc, _path, "folding the log into the database");
}

PreferencesFailure PreferencesWriter::Transaction(const PreferencesValues::Map& values,
                                                  const std::set<std::string>& dirty) {
  // A single statement is a transaction of its own.
  const bool several = dirty.size() > 1;
  // Three keys take five statements, one key takes one, and an empty set takes none and succeeds.
  if (several)
    if (const int rc = Run(_begin); rc != SQLITE_DONE) return Abandon(rc, "starting a save");
  for (const std::string& key : dirty) {
    const auto it = values.find(key);
    if (const int rc = WriteKey(key, it == values.end() ? nullptr : &it->second); rc != SQLITE_DONE)
      return Abandon(rc, "writing '" + key + "'");
  }
  if (several)
    if (const int rc = Run(_commit); rc != SQLITE_DONE) return Abandon(rc, "committing a save");
  return {};
}

int PreferencesWriter::WriteKey(const std::string& key, const PreferencesValues::Value* value) {
  sqlite3_stmt* stmt = value ? _upsert : _erase;
  Bind(stmt, key);
  if (value) Bind(stmt, *value);
  const int rc = Run(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

int PreferencesWriter::Run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

PreferencesFailure PreferencesWriter::Abandon(int rc, const std::string& what) {
  // Built before the rollback, which would replace the connection's error message.
  PreferencesFailure failure = PreferencesFailure::FromSqlite(_db, rc, _path, what);
  // A failed statement or commit may leave the transaction open; none of it may land later.
  if (!sqlite3_get_autocommit(_db)) Run(_rollback);
  return failure;
}

}  // namespace Engine
