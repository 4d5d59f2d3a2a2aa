#include "engine/platform/PreferencesFile.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/Log.h"

namespace Engine::PreferencesFile {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1;";

enum class Verdict { Good, Damaged, Busy };

struct Inspection {
  Verdict verdict = Verdict::Good;
  std::string reason;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

Inspection Failed(sqlite3* db, int rc, const std::string& what) {
  Inspection result;
  result.verdict = IsBusy(rc) ? Verdict::Busy : Verdict::Damaged;
  result.reason = what + ": " + sqlite3_errmsg(db);
  return result;
}

// Runs a one-column query and returns its rows as text.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Inspection Inspect(sqlite3* db) {
  std::vector<std::string> rows;
  if (int rc = Rows(db, "PRAGMA integrity_check", rows); rc != SQLITE_OK)
    return Failed(db, rc, "cannot be read");
  if (rows.empty() || rows.front() != "ok")
    return {Verdict::Damaged, "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows.front())};

  std::vector<std::string> version, tables, columns;
  if (int rc = Rows(db, "PRAGMA user_version", version); rc != SQLITE_OK) return Failed(db, rc, "cannot be read");
  if (int rc = Rows(db, "SELECT name FROM sqlite_master", tables); rc != SQLITE_OK)
    return Failed(db, rc, "cannot be read");
  const std::string userVersion = version.empty() ? "0" : version.front();
  if (tables.empty() && userVersion == "0") {
    // A new or zero-length file: give it the schema.
    if (int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK)
      return Failed(db, rc, "cannot be written");
    return {};
  }
  if (userVersion != std::to_string(kSchemaVersion))
    return {Verdict::Damaged, "foreign schema (version " + userVersion + ")"};
  if (int rc = Rows(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns); rc != SQLITE_OK)
    return Failed(db, rc, "cannot be read");
  if (columns != std::vector<std::string>{"key", "type", "value"})
    return {Verdict::Damaged, "foreign schema (no prefs table of key, type, value)"};
  return {};
}

std::string AsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves the damaged file (and its logs) out of the way; false when it cannot be moved.
bool MoveAside(const std::string& path, const std::string& reason) {
  const std::string aside = AsideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Preferences: " + path + " is unusable (" + reason + ") and cannot be moved to " + aside + " (" +
               ec.message() + "); keeping preferences in memory for this run");
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    // A stale log left beside a new database would be replayed into it.
    if (ec) fs::remove(path + suffix, ec);
  }
  fs::remove(path + "-shm", ec);
  Log::Error("Preferences: " + path + " is unusable (" + reason + "); moved it to " + aside +
             " and starting with empty preferences");
  return true;
}

sqlite3* CopyToMemory(sqlite3* file) {
  sqlite3* memory = nullptr;
  sqlite3_open(":memory:", &memory);
  if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main")) {
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  std::vector<std::string> tables;
  Rows(memory, "SELECT name FROM sqlite_master WHERE name='prefs'", tables);
  if (tables.empty()) sqlite3_exec(memory, kCreateSchema, nullptr, nullptr, nullptr);
  return memory;
}

// Switches to the durable mode; false when the file cannot take it (read-only).
bool UseWal(sqlite3* db) {
  std::vector<std::string> mode;
  if (Rows(db, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK || mode.empty() || mode.front() != "wal") return false;
  return sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* OpenConnection(const std::string& path, int flags, std::string& reason) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    reason = std::string("cannot be opened: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  return db;
}

Opened Memory(const std::string& path, const std::string& why) {
  Log::Error("Preferences: " + path + " " + why + "; keeping preferences in memory for this run (changes will not be kept)");
  return {OpenMemory(), true};
}

Opened OpenExisting(const std::string& path, bool& damaged) {
  damaged = false;
  std::string reason;
  sqlite3* db = OpenConnection(path, SQLITE_OPEN_READWRITE, reason);
  Inspection inspection{Verdict::Damaged, reason};
  if (db) inspection = Inspect(db);
  if (inspection.verdict == Verdict::Busy) {
    sqlite3_close(db);
    return Memory(path, "is in use by another program (" + inspection.reason + ")");
  }
  if (inspection.verdict == Verdict::Damaged) {
    sqlite3_close(db);
    damaged = true;
    if (!MoveAside(path, inspection.reason)) return {OpenMemory(), true};
    return {};
  }
  if (sqlite3_db_readonly(db, "main") == 1 || !UseWal(db)) {
    sqlite3* memory = CopyToMemory(db);
    sqlite3_close(db);
    Log::Error("Preferences: " + path + " cannot be written; keeping preferences in memory for this run, starting from the file's values (changes will not be kept)");
    return {memory, true};
  }
  return {db, false};
}

}  // namespace

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

sqlite3* OpenMemory() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  return db;
}

Opened OpenFile(const std::string& path) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  if (fs::exists(path, ec) || fs::is_symlink(path, ec)) {
    bool damaged = false;
    Opened existing = OpenExisting(path, damaged);
    if (!damaged || existing.db) return existing;
  }
  std::string reason;
  sqlite3* db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
  if (!db) return Memory(path, reason);
  const Inspection inspection = Inspect(db);
  if (inspection.verdict != Verdict::Good || !UseWal(db)) {
    const std::string why = inspection.verdict != Verdict::Good ? inspection.reason : "cannot use a write-ahead log";
    sqlite3_close(db);
    return Memory(path, "cannot be created (" + why + ")");
  }
  return {db, false};
}

}  // namespace Engine::PreferencesFile
