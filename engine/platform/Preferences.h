#pragma once
// Key-value preferences of the platform (the store the game's own components write, and the
// store under the desktop save bridge), like the engines' player prefs.
//
// Storage: one SQLite database "prefs.db" in the app's data directory, in WAL mode with
// synchronous=NORMAL.
//   - Killed process (crash, SIGKILL, the OS ending the app): every write that returned, and
//     every batch that committed, is kept; a batch that had not committed leaves no trace.
//   - Power loss or OS crash: the file stays consistent (never half a batch), but the writes of
//     the last moments before the loss may be gone, back to the last Save() (which syncs).
//
// Each entry has one type: int (32-bit), float (32-bit) or string. A getter returns the stored
// value only when the entry has its type; otherwise (missing key, or a key holding another
// type: an int read with GetString, a float read with GetInt...) it returns the caller's
// default. A Set of another type replaces the entry and its type.
//
// A file that cannot be opened or is damaged (not a database, failed integrity check, foreign
// schema) is moved aside to "prefs.db.corrupt-<UTC timestamp>" with a message on stderr naming
// both paths, and the store starts empty. When no file can be created at all (read-only
// directory) the store lives in memory for this run and says so on stderr.
//
// Main thread only. Every call before Open() is a programmer error (asserted); release builds
// then keep the values in memory.
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Preferences {
 public:
  enum class Type { Int = 1, Float = 2, String = 3 };
  struct Entry {
    std::string key;
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    // The value as text ("12", "0.5", the string itself), for tools.
    std::string ValueText() const;
  };

  // ReadOnly never writes the file (tools that only read, a store the player cannot write):
  // every value is read, and changes stay in memory.
  enum class Access { ReadWrite, ReadOnly };
  // Opens (creating when needed) dataDir/prefs.db; dataDir is created when missing. Closes a
  // store already open. Returns false when the store ended up in memory only.
  static bool Open(const std::string& dataDir, Access access = Access::ReadWrite);
  // A store that lives in memory only (tools, tests).
  static void OpenInMemory();
  // Rolls back a batch still open (with a warning) and closes the file.
  static void Close();
  static bool IsOpen();
  // True when values are not kept on disk (in-memory store or fallback).
  static bool InMemory();
  // False while changes are not reaching the file (full disk, read-only folder, lock held,
  // in-memory store); NotSavingReason() then says why, for the player and the log.
  static bool Saving();
  static std::string NotSavingReason();
  // The database file in use; empty when in memory.
  static std::string FilePath();

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  // The type of the key's entry; empty when the key is absent.
  static std::optional<Type> TypeOf(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes are already safe from a killed process when they return; Save() also makes them
  // safe from a power loss (folds the log into the database file, with syncs). Call it when the
  // app loses focus or quits. Inside a batch it does nothing (the batch is not committed yet).
  static void Save();

  // Several writes as one: nothing of a batch is visible in the file until its outermost
  // CommitBatch. Nested batches fold into the outer one. RollbackBatch drops the writes of the
  // innermost open batch only. Commit or rollback without an open batch is a programmer error.
  // CommitBatch returns false when the outermost batch could not reach the file: nothing of it
  // landed there (the last committed state stays the file's), its values stay in memory and are
  // written again with the next save that can reach the file.
  static void BeginBatch();
  static bool CommitBatch();
  static void RollbackBatch();
  static int BatchDepth();

  // RAII batch: commits on Commit(), rolls back when left without it (exception, early return).
  class Batch {
   public:
    Batch() { BeginBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
      if (!_done) RollbackBatch();
    }
    bool Commit() {
      if (_done) return true;
      _done = true;
      return CommitBatch();
    }

   private:
    bool _done = false;
  };

  // Every entry with its type, ordered by key (for the "prefs dump" tool).
  static std::vector<Entry> All();

  static const char* TypeName(Type type);
};

}  // namespace Engine
