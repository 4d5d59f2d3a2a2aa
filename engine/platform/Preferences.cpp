/*
 * Keeps preferences in memory and brings the database file up to date after each change outside a
 * batch. Setters and deletes alter the values, then Changed calls Sync, which writes the dirty
 * keys through the writer and reports the outcome to the health record; getters read memory alone.
 * One shared State ties these parts together. Open, OpenInMemory and Close replace its contents,
 * and the other calls that read or change values reach it through Db, which makes sure that a
 * store is open.
 */
#include "engine/platform/Preferences.h"

#include <cassert>
#include <cstdio>
#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/platform/PreferencesFile.h"
#include "engine/platform/PreferencesHealth.h"
#include "engine/platform/PreferencesValues.h"
#include "engine/platform/PreferencesWriter.h"

namespace Engine {
namespace {

using Value = PreferencesValues::Value;

struct State {
  bool open = false;
  std::string path;
  PreferencesValues values;
  PreferencesWriter writer;
  PreferencesHealth health;
};

// Built on first use, so it does not depend on the initialization order of other files' statics.
State& S() {
  static State state;
  return state;
}

// Starts a new store in the shared state. The writer is closed first so that no connection to the
// previous file outlives its values, and health is built from s.path because the path argument has
// been moved from by then.
void Reset(State& s, std::string path, PreferencesValues values) {
  s.writer.Close();
  s.open = true;
  s.path = std::move(path);
  s.values = std::move(values);
  s.health = PreferencesHealth(s.path);
}

// Entry point for calls that need an open store. A debug build stops at the assert; with asserts
// compiled out, the call falls back to a memory store and goes on. Queries such as IsOpen and
// BatchDepth use S() instead, so they do not trigger this.
State& Db() {
  State& s = S();
  if (!s.open) {
    assert(false && "Preferences::Open must come before any other Preferences call");
    Log::Warning("Preferences used before Open; keeping preferences in memory");
    Preferences::OpenInMemory();
  }
  return s;
}

// Reconnects on demand when a write is due but no connection is attached. A failure of either step
// is recorded in health, and the caller leaves its values dirty for a later try.
bool Connected(State& s) {
  if (s.writer.Attached()) return true;
  PreferencesFailure failure;
  sqlite3* db = PreferencesFile::Reconnect(s.path, failure);
  if (db && s.writer.Attach(db, s.path, failure)) return true;
  s.health.Failed(failure);
  return false;
}

// Brings the file up to the values in memory. `now` skips the pause after a failure (a save the
// caller asked for, a close). False when the file does not hold the values in memory.
bool Sync(bool now) {
  State& s = S();
  // A store opened in memory has no file to reach: memory is where its saves land.
  if (s.path.empty()) s.values.MarkClean();
  // Tested before health, so a save with nothing to write succeeds even on a read-only or failing
  // store.
  if (s.values.Dirty().empty()) return true;
  // Order matters here: Connected comes last because it may open the file, which must not happen
  // when writing is ruled out or the pause is still running.
  if (!s.health.MayWrite() || (!now && !s.health.DueForRetry()) || !Connected(s)) return false;
  // The failure converts to true when something went wrong. The dirty keys are cleared only after
  // a successful write, so a failed one leaves them to go out with the next.
  if (const PreferencesFailure failure = s.writer.Write(s.values.All(), s.values.Dirty())) {
    s.health.Failed(failure);
    return false;
  }
  s.values.MarkClean();
  s.health.Succeeded();
  return true;
}

// Outside a batch every change goes to the file before the call returns.
void Changed() {
  // Inside a batch nothing is written here; the outermost CommitBatch does it.
  if (S().values.Depth() == 0) Sync(false);
}

// Returns null both for a missing key and for an entry of another type, which is how the getters
// come to return the caller's default. The pointer refers into the store, so use it before the
// next change.
template <typename T>
const T* Held(const std::string& key) {
  const Value* value = Db().values.Find(key);
  return value ? std::get_if<T>(value) : nullptr;
}

// Sorts the result of opening into three cases: read-only access, a file read only in part, and a
// file read whole that cannot take changes now. The first two go to Never; the last goes to
// Failed, the same call that Sync uses for write errors.
void Report(State& s, const PreferencesFile::Opened& opened, Preferences::Access access) {
  if (access == Preferences::Access::ReadOnly) {
    const std::string why = opened.complete ? "" : " (" + opened.failure.reason + ": " + opened.failure.detail + ")";
    s.health.Never("opened read-only; changes are kept in memory", Log::Level::Info,
                   "Preferences: " + s.path + " opened read-only" + why + "; changes are kept in memory");
  } else if (!opened.complete) {
    s.health.Never(opened.failure.reason, Log::Level::Error,
                   "Preferences: progress is not being saved: " + opened.failure.reason + "; " + opened.failure.detail +
                       ". The file cannot be read whole, so it is left as it is and preferences are kept in memory "
                       "for this run");
  } else if (opened.failure) {
    s.health.Failed(opened.failure);
  }
}

}  // namespace

// Closing comes first, so changes pending in a previous store are written before the new file is
// read, which matters when both are the same file.
bool Preferences::Open(const std::string& dataDir, Access access) {
  Close();
  State& s = S();
  const std::string path = (std::filesystem::path(dataDir) / "prefs.db").string();
  PreferencesFile::Opened opened = PreferencesFile::Open(path, access == Access::ReadOnly);
  Reset(s, path, PreferencesValues(std::move(opened.values), std::move(opened.unreadable)));
  PreferencesFailure failure;
  // An attach failure replaces the one from opening, so that Report sees it. The values already
  // read stay in use.
  if (opened.db && !s.writer.Attach(opened.db, path, failure)) opened.failure = failure;
  Report(s, opened, access);
  return access == Access::ReadOnly ? opened.complete : s.health.Saving();
}

void Preferences::OpenInMemory() {
  Close();
  State& s = S();
  Reset(s, {}, {});
  s.health.Never("preferences are kept in memory only", Log::Level::Info, "");
}

// The order is the point: open batches are rolled back first so that the final Sync cannot write
// uncommitted changes, then health learns how many keys remain unsaved, and only then are the
// connection and the state dropped. Calling it on a closed store does nothing.
void Preferences::Close() {
  State& s = S();
  if (!s.open) return;
  if (s.values.Depth() > 0) {
    Log::Warning("Preferences: closing with " + std::to_string(s.values.Depth()) +
                 " open batch(es); their writes are dropped");
    while (s.values.Depth() > 0) s.values.Rollback();
  }
  Sync(true);
  s.health.Close(s.values.Dirty().size());
  s.writer.Close();
  s.open = false;
  s.path.clear();
  s.values = PreferencesValues();
  s.health = PreferencesHealth();
}

bool Preferences::IsOpen() { return S().open; }
bool Preferences::InMemory() { return !S().writer.Attached(); }
bool Preferences::Saving() { return S().health.Saving(); }
std::string Preferences::NotSavingReason() { return S().health.Reason(); }
std::string Preferences::FilePath() { return S().path; }

void Preferences::SetInt(const std::string& key, int value) {
  Db().values.Set(key, value);
  Changed();
}

void Preferences::SetFloat(const std::string& key, float value) {
  Db().values.Set(key, value);
  Changed();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Db().values.Set(key, value);
  Changed();
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  const int* value = Held<int>(key);
  return value ? *value : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
  const float* value = Held<float>(key);
  return value ? *value : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* value = Held<std::string>(key);
  return value ? *value : defaultValue;
}

bool Preferences::HasKey(const std::string& key) { return Db().values.Find(key) != nullptr; }

std::optional<Preferences::Type> Preferences::TypeOf(const std::string& key) {
  const Value* value = Db().values.Find(key);
  if (!value) return std::nullopt;
  // Relies on the variant holding int, float and string in the order of Type, whose values start
  // at 1: index 0 becomes Type::Int. Reordering either one breaks this and All().
  return static_cast<Type>(value->index() + 1);
}

void Preferences::DeleteKey(const std::string& key) {
  Db().values.Erase(key);
  Changed();
}

void Preferences::DeleteAll() {
  Db().values.EraseAll();
  Changed();
}

void Preferences::Save() {
  State& s = Db();
  // The checkpoint runs only once the file holds the current values and a connection is attached;
  // a memory store passes Sync but stops at the last test.
  if (s.values.Depth() > 0 || !Sync(true) || !s.writer.Attached()) return;
  if (const PreferencesFailure failure = s.writer.Checkpoint()) s.health.Failed(failure);
}

void Preferences::BeginBatch() { Db().values.Begin(); }

bool Preferences::CommitBatch() {
  State& s = Db();
  assert(s.values.Depth() > 0 && "Preferences::CommitBatch without an open batch");
  if (s.values.Depth() == 0) return false;
  s.values.Commit();
  // An inner commit reports true without touching the file, as its writes now belong to the
  // enclosing batch. Only at depth 0 does the result depend on Sync, which respects the pause
  // after a failure.
  return s.values.Depth() > 0 || Sync(false);
}

void Preferences::RollbackBatch() {
  State& s = Db();
  assert(s.values.Depth() > 0 && "Preferences::RollbackBatch without an open batch");
  // With asserts compiled out, an unmatched rollback is ignored.
  if (s.values.Depth() > 0) s.values.Rollback();
}

int Preferences::BatchDepth() { return S().values.Depth(); }

std::vector<Preferences::Entry> Preferences::All() {
  const PreferencesValues::Map& values = Db().values.All();
  std::vector<Entry> entries;
  entries.reserve(values.size());
  for (const auto& [key, value] : values) {
    Entry& entry = entries.emplace_back();
    entry.key = key;
    entry.type = static_cast<Type>(value.index() + 1);
    // Only the field that matches the type is filled; the others keep their defaults.
    if (const int* i = std::get_if<int>(&value)) entry.intValue = *i;
    if (const float* f = std::get_if<float>(&value)) entry.floatValue = *f;
    if (const std::string* text = std::get_if<std::string>(&value)) entry.stringValue = *text;
  }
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
      // Nine significant digits are enough to read back the same 32-bit float, so 0.1f prints as
      // 0.100000001 while 0.5f stays 0.5.
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(floatValue));
      return text;
    }
    case Type::String: return stringValue;
  }
  return {};
}

}  // namespace Engine
