#pragma once
// One running game per data folder. The lock is an advisory lock on the folder itself (no lock
// file, so it also works on a read-only folder); the kernel drops it when the process ends, so a
// killed game never leaves a stale lock behind.
// Depends on: nothing but POSIX.
#include <optional>
#include <string>

namespace Engine {

class DataDirLock {
 public:
  // Creates the folder when missing and takes its lock. Returns nothing, with `error` saying
  // why, when another process holds it or the folder cannot be opened.
  static std::optional<DataDirLock> Acquire(const std::string& dir, std::string& error);
  // As above; `heldElsewhere` tells a refusal because another holder has the lock apart from a
  // folder that cannot be opened or locked at all.
  static std::optional<DataDirLock> Acquire(const std::string& dir, std::string& error, bool& heldElsewhere);
  // True when the folder's lock is held right now, by another process or through another
  // DataDirLock of this one (false for a missing folder). Reads the kernel's list of locks, so
  // asking never disturbs a copy taking the lock.
  static bool IsHeld(const std::string& dir);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

 private:
  explicit DataDirLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace Engine
