#pragma once
// A disk whose writes fail on demand, under the preferences store (or any SQLite connection).
// While one exists it is SQLite's default file system, so every connection opened after it is
// made (and before it ends) writes through it. At most one at a time; close every connection
// opened through it before it ends.
#include <sqlite3.h>

#include <cassert>

namespace TestSupport {
namespace FailingDiskShim {

struct Disk {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs shim{};
  int code = SQLITE_OK;
  long okWrites = 0;
  long writes = 0;
  long failed = 0;
};
inline Disk* g_disk = nullptr;

// A file of the shim: our methods, then the real file right behind.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }
inline const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }

inline int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (g_disk->code != SQLITE_OK && g_disk->okWrites-- <= 0) {
    ++g_disk->failed;
    return g_disk->code;
  }
  ++g_disk->writes;
  return RealMethods(file).xWrite(Real(file), data, amount, offset);
}

inline int Close(sqlite3_file* file) {
  const int rc = RealMethods(file).xClose(Real(file));
  file->pMethods = nullptr;
  return rc;
}

// Everything but writing goes straight to the real file.
inline const sqlite3_io_methods kMethods = {
    3,
    Close,
    [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return RealMethods(f).xRead(Real(f), out, n, at); },
    Write,
    [](sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f).xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) { return RealMethods(f).xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f).xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return RealMethods(f).xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return RealMethods(f).xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return RealMethods(f).xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return RealMethods(f).xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return RealMethods(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return RealMethods(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return RealMethods(f).xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return RealMethods(f).xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { RealMethods(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return RealMethods(f).xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return RealMethods(f).xFetch(Real(f), at, n, out); },
    [](sqlite3_file* f, sqlite3_int64 at, void* page) { return RealMethods(f).xUnfetch(Real(f), at, page); },
};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = g_disk->real->xOpen(g_disk->real, name, shim->real, flags, outFlags);
  shim->base.pMethods = shim->real->pMethods ? &kMethods : nullptr;
  return rc;
}

// The real file system's own calls, handed its own object.
inline sqlite3_vfs MakeShim(sqlite3_vfs* real) {
  sqlite3_vfs vfs = *real;
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
  vfs.pNext = nullptr;
  vfs.zName = "preferences-failing-disk";
  vfs.pAppData = nullptr;
  vfs.xOpen = Open;
  vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return g_disk->real->xDelete(g_disk->real, name, sync); };
  vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_disk->real->xAccess(g_disk->real, name, flags, out);
  };
  vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
    return g_disk->real->xFullPathname(g_disk->real, name, n, out);
  };
  vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_disk->real->xDlOpen(g_disk->real, name); };
  vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { g_disk->real->xDlError(g_disk->real, n, out); };
  vfs.xDlSym = [](sqlite3_vfs*, void* lib, const char* sym) { return g_disk->real->xDlSym(g_disk->real, lib, sym); };
  vfs.xDlClose = [](sqlite3_vfs*, void* lib) { g_disk->real->xDlClose(g_disk->real, lib); };
  vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) { return g_disk->real->xRandomness(g_disk->real, n, out); };
  vfs.xSleep = [](sqlite3_vfs*, int us) { return g_disk->real->xSleep(g_disk->real, us); };
  vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_disk->real->xCurrentTime(g_disk->real, out); };
  vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return g_disk->real->xGetLastError(g_disk->real, n, out); };
  vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
    return g_disk->real->xCurrentTimeInt64(g_disk->real, out);
  };
  return vfs;
}

}  // namespace FailingDiskShim

class FailingDisk {
 public:
  FailingDisk() {
    using namespace FailingDiskShim;
    assert(!g_disk && "one FailingDisk at a time");
    g_disk = new Disk;
    g_disk->real = sqlite3_vfs_find(nullptr);
    g_disk->shim = MakeShim(g_disk->real);
    sqlite3_vfs_register(&g_disk->shim, 1);
  }
  ~FailingDisk() {
    using namespace FailingDiskShim;
    sqlite3_vfs_unregister(&g_disk->shim);
    // Unregistering a default leaves the choice of the next one to SQLite: name it.
    sqlite3_vfs_register(g_disk->real, 1);
    delete g_disk;
    g_disk = nullptr;
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Lets `okWrites` more writes through, then fails this one and every later one with `code`
  // (SQLITE_FULL, SQLITE_IOERR_WRITE...) until Heal().
  void FailWrites(int code, int okWrites = 0) {
    FailingDiskShim::g_disk->code = code;
    FailingDiskShim::g_disk->okWrites = okWrites;
  }
  void Heal() { FailingDiskShim::g_disk->code = SQLITE_OK; }
  // Writes that reached the real disk / that were failed, since this disk was made.
  long Writes() const { return FailingDiskShim::g_disk->writes; }
  long FailedWrites() const { return FailingDiskShim::g_disk->failed; }
};

}  // namespace TestSupport
