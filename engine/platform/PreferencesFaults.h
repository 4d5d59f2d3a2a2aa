#pragma once
// Test seams of the preferences store: a disk whose writes fail on demand, and the clock that
// paces retries after a failed write. Production code only reads Now().
// Depends on: SQLite (a file system shim over its default one).
#include <chrono>
#include <functional>

namespace Engine::PreferencesFaults {

using Clock = std::chrono::steady_clock;
// The clock of retry pauses: steady_clock unless a test set another (an empty one restores it).
Clock::time_point Now();
void SetClock(std::function<Clock::time_point()> now);

// While one exists it is SQLite's default file system, so every connection opened after it is
// made (and before it ends) writes through it. At most one at a time; close every connection
// opened through it before it ends.
class FailingDisk {
 public:
  FailingDisk();
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Lets `okWrites` more writes through, then fails this one and every later one with `code`
  // (SQLITE_FULL, SQLITE_IOERR_WRITE...) until Heal().
  void FailWrites(int code, int okWrites = 0);
  void Heal();
  // Writes that reached the real disk / that were failed, since this disk was made.
  long Writes() const;
  long FailedWrites() const;
};

}  // namespace Engine::PreferencesFaults
