#pragma once
// Key-value preferences of the platform (the store the game's own components write, and the
// store under the desktop save bridge), like the engines' player prefs.
//
// Storage: one SQLite database "prefs.db" in the app's data directory, in WAL mode with
// synchronous=NORMAL. Every value is also held in memory from Open() on: reads never touch the
// file, and only writes that change a value reach it.
//   - Killed process (crash, SIGKILL, the OS ending the app): every write that returned, and
//     every batch that committed, while the file was taking changes is kept; a batch that had not
//     committed leaves no trace.
//   - Power loss or OS crash: the file stays consistent (never half a batch), but the writes of
//     the last moments before the loss may be gone, back to the last Save() (which syncs).
//
// Each entry has one type: int (32-bit), float (32-bit) or string. A getter returns the stored
// value only when the entry has its type; otherwise (missing key, or a key holding another
// type: an int read with GetString, a float read with GetInt...) it returns the caller's
// default. A Set of another type replaces the entry and its type.
//
// Failures. The file only ever holds complete saves: a write outside a batch, or an outermost
// batch, lands whole or not at all.
//   - A damaged file (not a database, failed integrity check, foreign schema) is moved aside to
//     "prefs.db.corrupt-<UTC timestamp>" with an error naming both paths, and the store starts
//     empty on a new file.
//   - Anything else (full disk, I/O error, read-only folder or file, permissions, another
//     program holding the file, a -wal or -shm that cannot be opened) leaves the file as it is.
//     The store goes on with the values it read, changes stay in memory, Saving() turns false
//     and NotSavingReason() says why. The log says so once (an error); later failures of the
//     same kind are counted and reported in one line when saving resumes or the store closes.
//     The file is tried again at the first write or commit after a pause of about a second, and
//     at Save() and Close(); once it takes changes again it gets every value changed since its
//     last complete save, in one transaction, without reopening.
//   - A file that can be read only in part (its log holds changes but cannot be opened) is not
//     written at all in this run, so that its save is never replaced by one built on defaults.
//   - Another program's lock is waited for a few tens of milliseconds at most, then retried as
//     above: a frame never stalls on it.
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

  // ReadOnly never creates, writes or moves anything (tools that only read, even while a game is
  // writing the same file): every value is read, changes stay in memory, and the log says so
  // once (info).
  enum class Access { ReadWrite, ReadOnly };
  // Opens (creating when needed) dataDir/prefs.db; dataDir is created when missing. Closes a
  // store already open. Returns Saving() for ReadWrite; for ReadOnly, whether every stored value
  // was read.
  static bool Open(const std::string& dataDir, Access access = Access::ReadWrite);
  // A store that lives in memory only (tools, tests).
  static void OpenInMemory();
  // Rolls back a batch still open (with a warning) and closes the file.
  static void Close();
  static bool IsOpen();
  // True while no connection can take changes (in-memory store, read-only access, a file that
  // cannot be written at the moment).
  static bool InMemory();
  // False while changes are not reaching the file (full disk, read-only folder or access, lock
  // held, in-memory store); NotSavingReason() then says why in a sentence for the player, with
  // the file's path. Empty while saving.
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
  // CommitBatch returns false when the outermost batch did not reach the file (a failure above,
  // read-only access, a store in memory after its file failed): nothing of it landed there (the last complete save
  // stays the file's), its values stay in memory as written and go to the file, whole, with the
  // next write or commit that reaches it. True when it reached the file or changed nothing, for
  // an inner batch, and for a store opened with OpenInMemory (memory is its medium).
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
