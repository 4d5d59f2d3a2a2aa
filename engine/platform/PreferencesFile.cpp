/*
 * Opens the preferences database, reads its rows into memory and decides what a failure on the way
 * means. Open gets a Reading and hands it to Settle, which keeps the connection of a good file
 * that takes changes, sends a damaged file to Repair and an unavailable one to ReadAnotherWay.
 * Both of these can end without a connection, with a failure that says why. Reading comes before
 * MakeWritable, so a file is judged before anything in it is changed. Reconnect reads no rows and
 * relies on MakeWritable for its schema check.
 */
#include "engine/platform/PreferencesFile.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/platform/Log.h"

namespace Engine::PreferencesFile {
namespace {

namespace fs = std::filesystem;
using Value = PreferencesValues::Value;

// The value column has no declared type, so SQLite keeps integers, floats and text as they were
// bound. The version set here must equal kSchemaVersion, or CheckSchema would call a file made a
// moment ago foreign.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1;";

// The verdict picks the recovery: Damaged may move the file aside, while Unavailable leaves it in
// place and tries other ways to read it.
enum class Verdict { Good, Damaged, Unavailable };

struct Reading {
  Verdict verdict = Verdict::Good;
  std::string damage;
  PreferencesFailure failure;
  PreferencesValues::Map values;
  std::set<std::string> unreadable;
};

Reading Unavailable(PreferencesFailure failure) { return {Verdict::Unavailable, {}, std::move(failure), {}, {}}; }
Reading Damaged(std::string why) { return {Verdict::Damaged, std::move(why), {}, {}, {}}; }

// Extended codes keep the primary code in their low byte, so 266 (a read error) gives 266 & 0xff =
// 10, SQLITE_IOERR. Corruption and a non-database count as damage; a lock or an I/O error must
// not, since that would move a sound file aside. The message is taken from the connection, so call
// this before closing it.
Reading Failed(sqlite3* db, int rc, const std::string& path, const std::string& what) {
  const int code = rc & 0xff;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Damaged(what + ": " + sqlite3_errmsg(db));
  return Unavailable(PreferencesFailure::FromSqlite(db, rc, path, what));
}

// Runs a one-column query and returns its rows as text.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // A NULL column gives a null pointer, which must not reach the string constructor.
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  // SQLITE_DONE is how a finished query ends; it becomes SQLITE_OK so that callers have one
  // success code to test. After an error, the rows read so far stay in the vector.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class Schema { New, Ours, Foreign };

// The return value says whether the queries ran; what they found is in `schema`, so a foreign file
// still returns SQLITE_OK with `why` filled.
int CheckSchema(sqlite3* db, Schema& schema, std::string& why) {
  std::vector<std::string> version, tables, columns;
  if (int rc = Rows(db, "PRAGMA user_version", version); rc != SQLITE_OK) return rc;
  if (int rc = Rows(db, "SELECT name FROM sqlite_master", tables); rc != SQLITE_OK) return rc;
  const std::string userVersion = version.empty() ? "0" : version.front();
  schema = Schema::Ours;
  // A new or zero-length file.
  if (tables.empty() && userVersion == "0") schema = Schema::New;
  if (schema == Schema::New) return SQLITE_OK;
  // A file that has tables but still has version 0 also ends here, so another program's database
  // is not taken for a new one.
  if (userVersion != std::to_string(kSchemaVersion)) {
    schema = Schema::Foreign;
    why = "foreign schema (version " + userVersion + ")";
    return SQLITE_OK;
  }
  if (int rc = Rows(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns); rc != SQLITE_OK) return rc;
  // A missing prefs table yields no rows and so an empty list, which fails this comparison as
  // well.
  if (columns != std::vector<std::string>{"key", "type", "value"}) {
    schema = Schema::Foreign;
    why = "foreign schema (no prefs table of key, type, value)";
  }
  return SQLITE_OK;
}

std::string Text(sqlite3_stmt* stmt, int column) {
  // As a blob, so that text holding a NUL keeps its full length.
  const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// False when the row holds no value of its type.
bool Decode(sqlite3_stmt* stmt, Value& out) {
  // Both the stored type number and the kind SQLite reports must agree, so a type 1 row holding
  // text is refused instead of being converted to 0.
  const int type = sqlite3_column_int(stmt, 1);
  const int kind = sqlite3_column_type(stmt, 2);
  if (type == 1 && kind == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    // An integer outside the range of int, such as 2147483648, is refused here, where the cast
    // would turn it into another number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out.emplace<int>(static_cast<int>(v));
    return true;
  }
  if (type == 2 && (kind == SQLITE_NULL || kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
    // SQLite stores a NaN as NULL.
    out.emplace<float>(kind == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                           : static_cast<float>(sqlite3_column_double(stmt, 2)));
    return true;
  }
  if (type == 3 && kind == SQLITE_TEXT) {
    out.emplace<std::string>(Text(stmt, 2));
    return true;
  }
  return false;
}

// Rows arrive sorted by key, so the end of the map is the right place to hint and insertion needs
// no search. The hint affects speed alone; a wrong one would not misplace a key.
int ReadRows(sqlite3* db, Reading& reading) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = Text(stmt, 0);
    if (Value value; Decode(stmt, value)) {
      reading.values.emplace_hint(reading.values.end(), std::move(key), std::move(value));
      continue;
    }
    Log::Warning("Preferences: entry '" + key + "' holds an unknown value; skipped");
    // The key is kept so that PreferencesValues can still mark it as changed when it is erased,
    // though it has no value in memory. It is moved only after the log line has used it.
    reading.unreadable.insert(std::move(key));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Integrity is checked before the schema, and the schema before the rows, so no row is read from a
// file that fails either check. A new, empty file counts as good and gives no values.
Reading Read(sqlite3* db, const std::string& path) {
  std::vector<std::string> check;
  if (int rc = Rows(db, "PRAGMA integrity_check", check); rc != SQLITE_OK) return Failed(db, rc, path, "reading");
  // SQLite answers a single row "ok" for a sound file and otherwise a row for each problem; the
  // first one is enough for the log.
  if (check.empty() || check.front() != "ok")
    return Damaged("integrity check failed: " + (check.empty() ? std::string("no answer") : check.front()));
  Schema schema = Schema::New;
  std::string why;
  if (int rc = CheckSchema(db, schema, why); rc != SQLITE_OK) return Failed(db, rc, path, "reading");
  if (schema == Schema::Foreign) return Damaged(why);
  Reading reading;
  if (schema == Schema::Ours)
    if (int rc = ReadRows(db, reading); rc != SQLITE_OK) return Failed(db, rc, path, "reading");
  return reading;
}

// Switches to the durable mode and gives a new file its schema; false (with `failure`) when the
// file cannot take changes.
bool MakeWritable(sqlite3* db, const std::string& path, PreferencesFailure& failure) {
  // SQLite can open a write-protected file read-only even when asked for read and write, without
  // an error, so the mode has to be asked for.
  if (sqlite3_db_readonly(db, "main") == 1) {
    failure = PreferencesFailure::Other(SQLITE_READONLY, path, "the file opens read-only");
    return false;
  }
  std::vector<std::string> mode;
  if (int rc = Rows(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) {
    failure = PreferencesFailure::FromSqlite(db, rc, path, "switching to a write-ahead log");
    return false;
  }
  if (mode.empty() || mode.front() != "wal") {
    failure = PreferencesFailure::Other(SQLITE_READONLY, path, "cannot use a write-ahead log");
    return false;
  }
  Schema schema = Schema::New;
  std::string why;
  int rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // The schema is checked again even after Read, because another program may have changed the file
  // since; for Reconnect this is the only check. The tables are created only in a file that is
  // still empty.
  if (rc == SQLITE_OK) rc = CheckSchema(db, schema, why);
  if (rc == SQLITE_OK && schema == Schema::New) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    failure = PreferencesFailure::FromSqlite(db, rc, path, "preparing the file");
    return false;
  }
  if (schema == Schema::Foreign) failure = PreferencesFailure::Other(SQLITE_CORRUPT, path, "the file now holds a " + why);
  return schema != Schema::Foreign;
}

sqlite3* Connect(const std::string& uri, int flags, const std::string& path, PreferencesFailure& failure) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(uri.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. It holds the message, so the failure is built
    // first, and it must be closed or it would leak.
    failure = PreferencesFailure::FromSqlite(db, rc, path, "opening");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // Set on every connection made here, so a query waits up to kBusyTimeoutMs for a lock before it
  // reports SQLITE_BUSY.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

// The database file alone, without its log or index files (which it never opens).
sqlite3* ConnectAlone(const std::string& path, PreferencesFailure& failure) {
  // The path becomes a URI, where a raw '?' or '#' would end the file name. Other bytes are
  // written as two hex digits: '?' is 0x3f, so kHex[3] and kHex[15] give "%3f". The unsigned char
  // keeps both indexes within 0 to 15 and the isalnum call defined for bytes above 127.
  std::string uri = "file:";
  for (const unsigned char c : path) {
    static const char* const kHex = "0123456789abcdef";
    const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    uri += plain ? std::string(1, static_cast<char>(c)) : std::string{'%', kHex[c >> 4], kHex[c & 15]};
  }
  // With immutable=1 SQLite takes no locks and does not look for changes by others, so callers
  // must judge for themselves whether the file can be changing or has a log.
  return Connect(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path, failure);
}

// What is wrong with a -wal or -shm that SQLite must not open (a FIFO would block it); empty when
// both are regular files or absent.
std::string OddSideFile(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec;
    // status follows links, so a link to a regular file passes. A status that cannot be read has
    // neither accepted type and is reported as odd too.
    const fs::file_status status = fs::status(path + suffix, ec);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) continue;
    return path + suffix + (status.type() == fs::file_type::directory ? " is a folder" : " is not a regular file");
  }
  return {};
}

// Without a log holding frames, the database file alone is the committed state.
bool LogHoldsFrames(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0 && !ec;
}

bool MakeFolder(const std::string& path, PreferencesFailure& failure) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // An existing folder is no error here. A bare file name has no parent and needs no folder.
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) failure = PreferencesFailure::Other(SQLITE_CANTOPEN, path, "cannot create its folder: " + ec.message());
  return !ec;
}

std::string AsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string name = base;
  std::error_code ec;
  // If "prefs.db.corrupt-20240131T235959Z" is taken, the next names tried end in "-2", "-3" and so
  // on. The "-wal" name is checked too, so an earlier log that was moved aside is not overwritten.
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves the damaged file (and its logs) out of the way; false when it cannot be moved.
bool MoveAside(const std::string& path, const std::string& reason) {
  const std::string aside = AsideName(path);
  std::error_code ec;
  // The database goes first: if it cannot be moved, its logs have not been touched and still
  // belong to it.
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Preferences: " + path + " is damaged (" + reason + ") and cannot be moved to " + aside + " (" +
               ec.message() + "); leaving it as it is");
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    // A stale log left beside a new database would be replayed into it.
    if (ec) fs::remove(path + suffix, ec);
  }
  // The -shm file is only an index that SQLite rebuilds from the log, so it is deleted and not
  // kept with the damaged file.
  fs::remove(path + "-shm", ec);
  Log::Error("Preferences: " + path + " is damaged (" + reason + "); moved it to " + aside +
             " and starting with empty preferences");
  return true;
}

Opened FromReading(Reading&& reading) {
  Opened opened;
  opened.values = std::move(reading.values);
  opened.unreadable = std::move(reading.unreadable);
  return opened;
}

// Clearing `complete` tells the caller that the empty values do not stand for what the file holds.
Opened Unread(PreferencesFailure failure) {
  Opened opened;
  opened.complete = false;
  opened.failure = std::move(failure);
  return opened;
}

// Used when nothing is at `path`, or once a damaged file has been moved away. If the file cannot
// be created, `complete` stays true: there was nothing to read, so empty values are the whole
// state.
Opened Create(const std::string& path) {
  Opened opened;
  sqlite3* db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path, opened.failure);
  if (!db) return opened;
  // Opening with the create flag also accepts a file that another program made in the meantime, so
  // it is read like any other before it is changed.
  Reading reading = Read(db, path);
  if (reading.verdict == Verdict::Good) {
    opened = FromReading(std::move(reading));
    if (MakeWritable(db, path, opened.failure)) {
      opened.db = db;
      return opened;
    }
  } else {
    // Whatever appeared there since it was found missing, it is not ours to overwrite.
    opened = Unread(reading.verdict == Verdict::Unavailable
                        ? reading.failure
                        : PreferencesFailure::Other(SQLITE_CANTOPEN, path, "it changed while being created"));
  }
  sqlite3_close(db);
  return opened;
}

// A new file is created only after the damaged one has been moved. In read-only mode, or when the
// move fails, the result has no values and carries the damage as its failure.
Opened Repair(const std::string& path, bool readOnly, const std::string& damage) {
  const PreferencesFailure failure = PreferencesFailure::Other(SQLITE_CORRUPT, path, "the file is damaged: " + damage);
  if (readOnly) {
    Log::Error("Preferences: " + path + " is damaged (" + damage + "); nothing read from it");
    return Unread(failure);
  }
  if (!MoveAside(path, damage)) return Unread(failure);
  return Create(path);
}

bool HasSideFiles(const std::string& path) {
  std::error_code ec;
  return fs::exists(path + "-wal", ec) || fs::exists(path + "-shm", ec);
}

// A reading through `db` (closed here), or null's failure.
Reading ReadAndClose(sqlite3* db, const std::string& path, const PreferencesFailure& failure) {
  if (!db) return Unavailable(failure);
  Reading reading = Read(db, path);
  sqlite3_close(db);
  return reading;
}

// The values of a file the normal connection could not use, by the ways that still read it whole.
Opened ReadAnotherWay(const std::string& path, bool readOnly, const PreferencesFailure& why) {
  // Starting as Unavailable lets an odd side file skip the first attempt and go straight to the
  // database file alone.
  Reading reading = Unavailable(why);
  PreferencesFailure failure;
  if (OddSideFile(path).empty())
    reading = ReadAndClose(Connect(path, SQLITE_OPEN_READONLY, path, failure), path, failure);
  // A log with frames may hold commits that the database file lacks, so reading the file alone
  // would then give old values as if they were current.
  if (reading.verdict == Verdict::Unavailable && !LogHoldsFrames(path))
    reading = ReadAndClose(ConnectAlone(path, failure), path, failure);
  if (reading.verdict == Verdict::Damaged) return Repair(path, readOnly, reading.damage);
  // The caller gets the first failure, which explains why the file takes no changes, not the
  // errors of these fallback attempts.
  if (reading.verdict == Verdict::Unavailable) return Unread(why);
  Opened opened = FromReading(std::move(reading));
  opened.failure = why;
  return opened;
}

// The store opened from a reading of the file through `db` (null when it was read some other way).
Opened Settle(Reading&& reading, const std::string& path, bool readOnly, sqlite3* db) {
  // The connection is closed before Repair can rename the file or another one is opened. It may be
  // null, which sqlite3_close accepts.
  if (reading.verdict != Verdict::Good) sqlite3_close(db);
  if (reading.verdict == Verdict::Unavailable) return ReadAnotherWay(path, readOnly, reading.failure);
  if (reading.verdict == Verdict::Damaged) return Repair(path, readOnly, reading.damage);
  Opened opened = FromReading(std::move(reading));
  if (db && !readOnly && MakeWritable(db, path, opened.failure)) {
    opened.db = db;
    return opened;
  }
  // Reached by a read-only open, whose values are already in memory, and by a file that cannot
  // take changes, where `failure` is set.
  sqlite3_close(db);
  return opened;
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

Opened Open(const std::string& path, bool readOnly) {
  if (Opened opened; !readOnly && !MakeFolder(path, opened.failure)) return opened;
  std::error_code ec;
  // A link whose target is missing does not "exist", but something is there: it goes on to the
  // open below, which has no create flag, so no file is made at the target. A missing file opened
  // read-only is simply empty, with no failure.
  if (!fs::exists(path, ec) && !fs::is_symlink(path, ec)) return readOnly ? Opened{} : Create(path);
  if (const std::string odd = OddSideFile(path); !odd.empty())
    return ReadAnotherWay(path, readOnly, PreferencesFailure::Other(SQLITE_CANTOPEN, path, odd));

  PreferencesFailure failure;
  // A reader of a closed file would leave a -wal and a -shm behind: read the file alone.
  if (readOnly && !HasSideFiles(path)) {
    // This reading takes no locks, so it counts only if there are still no side files afterwards;
    // otherwise it is dropped and the normal connection reads again.
    Reading alone = ReadAndClose(ConnectAlone(path, failure), path, failure);
    // A game that opened the file meanwhile may have changed it under this reading.
    if (!HasSideFiles(path)) return Settle(std::move(alone), path, true, nullptr);
  }
  sqlite3* db = Connect(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, path, failure);
  Reading reading = db ? Read(db, path) : Unavailable(failure);
  return Settle(std::move(reading), path, readOnly, db);
}

sqlite3* Reconnect(const std::string& path, PreferencesFailure& failure) {
  if (const std::string odd = OddSideFile(path); !odd.empty()) {
    failure = PreferencesFailure::Other(SQLITE_CANTOPEN, path, odd);
    return nullptr;
  }
  if (!MakeFolder(path, failure)) return nullptr;
  // The create flag lets a store recover when its file is gone; MakeWritable then gives the new
  // file its schema.
  sqlite3* db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path, failure);
  if (db && !MakeWritable(db, path, failure)) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace Engine::PreferencesFile
