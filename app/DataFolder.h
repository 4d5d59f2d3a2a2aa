#pragma once
// The data folder for one run: its lock and its preferences.
//   Play    the game (window, --headless, --script, --autoplay): takes the folder's lock, so a
//           second copy on the same folder is refused. A folder that cannot be locked for
//           another reason (it cannot be opened) is played on with a warning: the store then
//           says whether anything can be saved there.
//   Change  prefs set and import: the lock is required.
//   Read    prefs dump: no lock; the store is opened read-only, so it may read while a game runs.
// Depends on: DataDirLock, Preferences.
#include <optional>
#include <string>

#include "engine/platform/DataDirLock.h"

namespace App {

enum class DataUse { Play, Change, Read };

class DataFolder {
 public:
  DataFolder() = default;
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  // Closes the preferences, then lets the folder go.
  ~DataFolder();

  // Takes `dir` for `use` and opens its preferences. False, with `error` for the player, when
  // the folder is refused (see above); the folder is then left untouched.
  bool Open(const std::string& dir, DataUse use, std::string& error);

 private:
  std::optional<Engine::DataDirLock> _lock;
  bool _open = false;
};

}  // namespace App
