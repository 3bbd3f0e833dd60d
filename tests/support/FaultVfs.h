#pragma once
// A fault-injecting SQLite VFS for tests: it wraps the system's VFS and, when armed, fails the
// Nth write, sync, truncate or lock (or every one from the Nth on, as a full disk does) with the
// error a real failure gives. Installed as the default VFS, so the store under test opens its
// file through it without knowing; while nothing is armed it only counts.
//
// Single-threaded, like the store.
#include <sqlite3.h>

#include <array>
#include <cstring>

namespace storetest {

class FaultVfs {
public:
    enum class Op { Write, Sync, Truncate, Lock };
    static constexpr int kOps = 4;

    // The one instance, registered as SQLite's default VFS on first use.
    static FaultVfs& Get() {
        static FaultVfs vfs;
        return vfs;
    }

    // From the next call on: the `nth` (1-based) operation of kind `op` fails, and with
    // `persistent` every later one of that kind as well (a disk that stays full).
    void Arm(Op op, int nth, bool persistent = false) {
        Disarm();
        armed_ = true;
        op_ = op;
        nth_ = nth;
        persistent_ = persistent;
    }
    // A full disk: every write that reaches the file fails with SQLITE_FULL.
    void FillDisk() {
        Arm(Op::Write, 1, true);
        full_ = true;
    }
    void Disarm() {
        armed_ = full_ = persistent_ = false;
        counts_.fill(0);
        failures_ = 0;
    }
    // Operations of a kind since the last Arm/Disarm (failed ones included).
    int Count(Op op) const { return counts_[int(op)]; }
    int Failures() const { return failures_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // follows this struct in the same allocation
    };

    FaultVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "redline-faults";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultVfs::Open;
        sqlite3_vfs_register(&vfs_, 1);
        methods_ = {};
    }

    static FaultVfs& Self(sqlite3_file* f) {
        (void)f;
        return Get();
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // True when this operation is to fail.
    bool Hit(Op op) {
        const int n = ++counts_[int(op)];
        if (!armed_ || op != op_) return false;
        if (n == nth_ || (persistent_ && n > nth_)) {
            ++failures_;
            return true;
        }
        return false;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        FaultVfs& self = *static_cast<FaultVfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        std::memset(f->real, 0, size_t(self.real_->szOsFile));
        const int rc = self.real_->xOpen(self.real_, name, f->real, flags, outFlags);
        if (f->real->pMethods == nullptr) {
            f->base.pMethods = nullptr;
            return rc;
        }
        if (self.methods_.iVersion == 0) self.BuildMethods(f->real->pMethods);
        f->base.pMethods = &self.methods_;
        return rc;
    }

    void BuildMethods(const sqlite3_io_methods* real) {
        methods_ = *real;
        methods_.xClose = [](sqlite3_file* f) {
            const int rc = Real(f)->pMethods->xClose(Real(f));
            f->pMethods = nullptr;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), buf, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            if (Self(f).Hit(Op::Write)) return Self(f).full_ ? SQLITE_FULL : SQLITE_IOERR_WRITE;
            return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (Self(f).Hit(Op::Truncate)) return SQLITE_IOERR_TRUNCATE;
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            if (Self(f).Hit(Op::Sync)) return SQLITE_IOERR_FSYNC;
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) {
            if (Self(f).Hit(Op::Lock)) return SQLITE_IOERR_LOCK;
            return Real(f)->pMethods->xLock(Real(f), level);
        };
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xUnlock(Real(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) {
            return Real(f)->pMethods->xSectorSize(Real(f));
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        if (real->iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend,
                                  void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            };
            // The write-ahead log takes its locks here, not through xLock.
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                if ((flags & SQLITE_SHM_LOCK) && Self(f).Hit(Op::Lock)) return SQLITE_IOERR_LOCK;
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) {
                return Real(f)->pMethods->xShmUnmap(Real(f), del);
            };
        }
        if (real->iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), at, n, out);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), at, p);
            };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    bool armed_ = false;
    bool full_ = false;
    bool persistent_ = false;
    Op op_ = Op::Write;
    int nth_ = 0;
    std::array<int, kOps> counts_{};
    int failures_ = 0;
};

}  // namespace storetest
