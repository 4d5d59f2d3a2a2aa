#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/platform/PreferencesFile.h"

namespace Engine {
namespace {

// A statement prepared once per connection and reset after every use.
class Statement {
 public:
  void Prepare(sqlite3* db, const char* sql) {
    _db = db;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr) != SQLITE_OK)
      Log::Error(std::string("Preferences: cannot prepare \"") + sql + "\": " + sqlite3_errmsg(db));
  }
  void Finalize() {
    sqlite3_finalize(_stmt);
    _stmt = nullptr;
  }
  sqlite3_stmt* Bind(const std::string& key) {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    sqlite3_bind_text(_stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return _stmt;
  }
  sqlite3_stmt* get() { return _stmt; }
  // Steps to completion; logs and returns false on failure.
  bool Run(const std::string& what) {
    const int rc = sqlite3_step(_stmt);
    sqlite3_reset(_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Error("Preferences: " + what + " failed: " + sqlite3_errmsg(_db));
    return false;
  }

 private:
  sqlite3* _db = nullptr;
  sqlite3_stmt* _stmt = nullptr;
};

struct State {
  sqlite3* db = nullptr;
  bool inMemory = false;
  std::string path;
  int depth = 0;
  Statement set, get, has, remove, removeAll, all, savepoint, release, rollbackTo;
};

State& S() {
  static State state;
  return state;
}

void Attach(sqlite3* db, bool inMemory, std::string path) {
  State& s = S();
  s.db = db;
  s.inMemory = inMemory;
  s.path = inMemory ? std::string() : std::move(path);
  s.depth = 0;
  s.set.Prepare(db, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  s.get.Prepare(db, "SELECT type, value FROM prefs WHERE key = ?1");
  s.has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1");
  s.remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
  s.removeAll.Prepare(db, "DELETE FROM prefs");
  s.all.Prepare(db, "SELECT key, type, value FROM prefs ORDER BY key");
  s.savepoint.Prepare(db, "SAVEPOINT batch");
  s.release.Prepare(db, "RELEASE batch");
  s.rollbackTo.Prepare(db, "ROLLBACK TO batch");
}

State& Db() {
  State& s = S();
  if (!s.db) {
    assert(false && "Preferences::Open must come before any other Preferences call");
    Log::Warning("Preferences used before Open; keeping preferences in memory");
    Attach(PreferencesFile::OpenMemory(), true, {});
  }
  return s;
}

void Write(const std::string& key, Preferences::Type type, const std::function<void(sqlite3_stmt*)>& bindValue) {
  State& s = Db();
  sqlite3_stmt* stmt = s.set.Bind(key);
  sqlite3_bind_int(stmt, 2, static_cast<int>(type));
  bindValue(stmt);
  s.set.Run("writing '" + key + "'");
}

// Positions the read statement on the key's row when it holds `type`; null otherwise.
sqlite3_stmt* Row(const std::string& key, Preferences::Type type) {
  State& s = Db();
  sqlite3_stmt* stmt = s.get.Bind(key);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) == static_cast<int>(type)) return stmt;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preferences: reading '" + key + "' failed: " + sqlite3_errmsg(s.db));
  sqlite3_reset(stmt);
  return nullptr;
}

bool ReadInt(sqlite3_stmt* stmt, int column, int& out) {
  if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
  const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadFloat(sqlite3_stmt* stmt, int column, float& out) {
  const int kind = sqlite3_column_type(stmt, column);
  // SQLite stores a NaN as NULL.
  if (kind == SQLITE_NULL) {
    out = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) return false;
  out = static_cast<float>(sqlite3_column_double(stmt, column));
  return true;
}

std::string ReadText(sqlite3_stmt* stmt, int column) {
  const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

bool Preferences::Open(const std::string& dataDir, Access) {
  Close();
  const std::string path = (std::filesystem::path(dataDir) / "prefs.db").string();
  const PreferencesFile::Opened opened = PreferencesFile::OpenFile(path);
  Attach(opened.db, opened.inMemory, path);
  return !opened.inMemory;
}

void Preferences::OpenInMemory() {
  Close();
  Attach(PreferencesFile::OpenMemory(), true, {});
}

void Preferences::Close() {
  State& s = S();
  if (!s.db) return;
  if (s.depth > 0) {
    Log::Warning("Preferences: closing with " + std::to_string(s.depth) + " open batch(es); their writes are dropped");
    while (s.depth > 0) RollbackBatch();
  }
  for (Statement* st : {&s.set, &s.get, &s.has, &s.remove, &s.removeAll, &s.all, &s.savepoint, &s.release, &s.rollbackTo})
    st->Finalize();
  sqlite3_close(s.db);
  s = State();
}

bool Preferences::IsOpen() { return S().db != nullptr; }
bool Preferences::InMemory() { return S().inMemory; }
bool Preferences::Saving() { return !S().inMemory; }
std::string Preferences::NotSavingReason() { return S().inMemory ? "preferences are kept in memory only" : ""; }
std::string Preferences::FilePath() { return S().path; }

void Preferences::SetInt(const std::string& key, int value) {
  Write(key, Type::Int, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void Preferences::SetFloat(const std::string& key, float value) {
  Write(key, Type::Float, [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, value); });
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Write(key, Type::String, [&value](sqlite3_stmt* st) {
    sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  sqlite3_stmt* row = Row(key, Type::Int);
  if (!row) return defaultValue;
  int value = defaultValue;
  if (!ReadInt(row, 1, value)) value = defaultValue;
  sqlite3_reset(row);
  return value;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
  sqlite3_stmt* row = Row(key, Type::Float);
  if (!row) return defaultValue;
  float value = defaultValue;
  if (!ReadFloat(row, 1, value)) value = defaultValue;
  sqlite3_reset(row);
  return value;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  sqlite3_stmt* row = Row(key, Type::String);
  if (!row) return defaultValue;
  std::string value = sqlite3_column_type(row, 1) == SQLITE_TEXT ? ReadText(row, 1) : defaultValue;
  sqlite3_reset(row);
  return value;
}

bool Preferences::HasKey(const std::string& key) {
  State& s = Db();
  sqlite3_stmt* stmt = s.has.Bind(key);
  const bool found = sqlite3_step(stmt) == SQLITE_ROW;
  sqlite3_reset(stmt);
  return found;
}

std::optional<Preferences::Type> Preferences::TypeOf(const std::string& key) {
  State& s = Db();
  sqlite3_stmt* stmt = s.get.Bind(key);
  std::optional<Type> type;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const int code = sqlite3_column_int(stmt, 0);
    if (code >= static_cast<int>(Type::Int) && code <= static_cast<int>(Type::String)) type = static_cast<Type>(code);
  }
  sqlite3_reset(stmt);
  return type;
}

void Preferences::DeleteKey(const std::string& key) {
  State& s = Db();
  s.remove.Bind(key);
  s.remove.Run("deleting '" + key + "'");
}

void Preferences::DeleteAll() {
  State& s = Db();
  s.removeAll.Run("deleting every key");
}

void Preferences::Save() {
  State& s = Db();
  if (s.inMemory || s.depth > 0) return;
  // With synchronous=NORMAL a checkpoint syncs the log first and the database after.
  const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) Log::Error(std::string("Preferences: save failed: ") + sqlite3_errmsg(s.db));
}

void Preferences::BeginBatch() {
  State& s = Db();
  // Counted even when it fails, so that the caller's commit or rollback still pairs with it.
  if (!s.savepoint.Run("starting a batch")) Log::Error("Preferences: this batch will not be atomic");
  ++s.depth;
}

bool Preferences::CommitBatch() {
  State& s = Db();
  assert(s.depth > 0 && "Preferences::CommitBatch without an open batch");
  if (s.depth == 0) return false;
  if (s.release.Run("committing a batch")) {
    --s.depth;
    return true;
  }
  // A commit that failed leaves the transaction open; drop it rather than commit it later.
  RollbackBatch();
  return false;
}

void Preferences::RollbackBatch() {
  State& s = Db();
  assert(s.depth > 0 && "Preferences::RollbackBatch without an open batch");
  if (s.depth == 0) return;
  s.rollbackTo.Run("rolling back a batch");
  s.release.Run("closing a rolled-back batch");
  --s.depth;
}

int Preferences::BatchDepth() { return S().depth; }

std::vector<Preferences::Entry> Preferences::All() {
  State& s = Db();
  std::vector<Entry> entries;
  sqlite3_stmt* stmt = s.all.get();
  sqlite3_reset(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Entry entry;
    entry.key = ReadText(stmt, 0);
    const int type = sqlite3_column_int(stmt, 1);
    bool good = false;
    if (type == static_cast<int>(Type::Int)) good = ReadInt(stmt, 2, entry.intValue);
    if (type == static_cast<int>(Type::Float)) good = ReadFloat(stmt, 2, entry.floatValue);
    if (type == static_cast<int>(Type::String)) good = sqlite3_column_type(stmt, 2) == SQLITE_TEXT;
    if (type == static_cast<int>(Type::String) && good) entry.stringValue = ReadText(stmt, 2);
    if (!good) {
      Log::Warning("Preferences: entry '" + entry.key + "' holds an unknown value; skipped");
      continue;
    }
    entry.type = static_cast<Type>(type);
    entries.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) Log::Error(std::string("Preferences: listing entries failed: ") + sqlite3_errmsg(s.db));
  sqlite3_reset(stmt);
  return entries;
}

const char* Preferences::TypeName(Type type) {
  switch (type) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
  }
  return "?";
}

std::string Preferences::Entry::ValueText() const {
  switch (type) {
    case Type::Int: return std::to_string(intValue);
    case Type::Float: {
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(floatValue));
      return text;
    }
    case Type::String: return stringValue;
  }
  return {};
}

}  // namespace Engine
