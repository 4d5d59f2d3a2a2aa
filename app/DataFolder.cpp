/*
 * Takes a folder's lock before opening its preferences, with the intended use deciding whether a
 * missing lock is refused, only warned about or never asked for.
 */
#include "app/DataFolder.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace App {

using Engine::Preferences;

DataFolder::~DataFolder() {
  // Members are destroyed after this body, so the lock is still held while the preferences close.
  // After a refused Open there is nothing to close.
  if (_open) Preferences::Close();
}

bool DataFolder::Open(const std::string& dir, DataUse use, std::string& error) {
  if (use != DataUse::Read) {
    bool heldElsewhere = false;
    std::string why;
    _lock = Engine::DataDirLock::Acquire(dir, why, heldElsewhere);
    if (!_lock && heldElsewhere) {
      error = why + (use == DataUse::Play ? "; this copy quits and leaves it alone"
                                          : "; prefs set and import change nothing while it runs (prefs dump can read)");
      return false;
    }
    if (!_lock && use == DataUse::Change) {
      error = why + "; nothing changed";
      return false;
    }
    if (!_lock) Engine::Log::Warning(why + "; playing without the guard against a second copy");
  }
  Preferences::Open(dir, use == DataUse::Read ? Preferences::Access::ReadOnly : Preferences::Access::ReadWrite);
  _open = true;
  return true;
}

}  // namespace App
