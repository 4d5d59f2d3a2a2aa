/*
 * Turns failed SQLite and file calls into reasons a player can read, and keeps track of which
 * kinds of failure are outstanding. Failed records each failure by its code and starts the retry
 * pause; Succeeded reports and clears the record, and Close reports what remains. Never marks a
 * store that will not write at all, which also silences Close.
 */
#include "engine/platform/PreferencesHealth.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

namespace Engine {
namespace {

std::string Folder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool NoSpaceLeft(const std::string& path) {
  // Free space is blocks times block size: with 4096-byte blocks, 15 free ones give 61440, below
  // the 65536 limit, and count as full, while 16 do not. If the query fails, the disk is not
  // called full.
  struct statvfs disk {};
  if (statvfs(Folder(path).c_str(), &disk) != 0) return false;
  // SQLite's first write to a full disk is often a page of its index file (an I/O error).
  return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < 64 * 1024;
}

bool CannotWrite(const std::string& path) {
  // The folder matters as well as the file, because SQLite creates its log files there. A file
  // that does not exist yet is not counted as unwritable.
  if (access(Folder(path).c_str(), W_OK) != 0) return true;
  return access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0;
}

const char* Describe(int code) {
  switch (code) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is holding the file";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "the file or its folder cannot be written";
    case SQLITE_CANTOPEN: return "the file cannot be opened";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "the file is damaged";
    case SQLITE_IOERR: return "the disk reported an error";
    default: return "the file cannot be written";
  }
}

}  // namespace

PreferencesFailure PreferencesFailure::FromSqlite(sqlite3* db, int rc, const std::string& path,
                                                  const std::string& what) {
  int code = rc & 0xff;
  // Space is tested first: once the code is SQLITE_FULL, the permission test below no longer
  // applies.
  if (code == SQLITE_IOERR && NoSpaceLeft(path)) code = SQLITE_FULL;
  // SQLite cannot tell a file it may not write from one it cannot open at all.
  if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && CannotWrite(path)) code = SQLITE_READONLY;
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {code, std::string(Describe(code)) + " (" + path + ")", what + ": " + message};
}

PreferencesFailure PreferencesFailure::Other(int code, const std::string& path, const std::string& detail) {
  return {code, std::string(Describe(code)) + " (" + path + ")", detail};
}

void PreferencesHealth::Never(std::string reason, Log::Level level, const std::string& line) {
  _never = true;
  _reason = std::move(reason);
  if (!line.empty()) Log::Write(level, line);
}

void PreferencesHealth::Failed(const PreferencesFailure& failure) {
  _retryAt = PreferencesFaults::Now() + kRetryPause;
  _reason = failure.reason;
  // The code is the key, so a repeat of the same kind adds to its count without another error
  // line, and the first reason is kept.
  const auto [kind, first] = _failing.try_emplace(failure.code, Kind{failure.reason});
  if (!first) {
    ++kind->second.more;
    return;
  }
  Log::Error("Preferences: progress is not being saved: " + failure.reason + "; " + failure.detail +
             ". Keeping preferences in memory and trying the file again at a later save");
}

void PreferencesHealth::Succeeded() {
  if (_failing.empty()) return;
  // Counts reads _failing, so the line must be logged before the map is cleared.
  Log::Warning("Preferences: saving to " + _path + " again" + Counts());
  _failing.clear();
  _reason.clear();
}

void PreferencesHealth::Close(std::size_t unsavedKeys) {
  if (_never) return;
  if (unsavedKeys > 0)
    Log::Warning("Preferences: closing " + _path + " with " + std::to_string(unsavedKeys) + " changed key(s) not saved" +
               Counts());
  else if (!Counts().empty())
    Log::Warning("Preferences: closing " + _path + Counts());
}

// The first failure was logged when it happened and is left out: three full-disk failures give "2
// more time(s)". The text is empty when nothing was repeated, which Close uses to stay silent.
std::string PreferencesHealth::Counts() const {
  std::string text;
  for (const auto& [code, kind] : _failing) {
    if (kind.more == 0) continue;
    text += text.empty() ? "; since first reported, writes failed " : ", ";
    text += std::to_string(kind.more) + " more time(s) because " + kind.reason;
  }
  return text;
}

}  // namespace Engine
