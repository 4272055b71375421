/*
 * Wraps SQLite's stock "unix" file layer so that, once armed, writes, truncates and syncs fail
 * with a chosen code or are silently dropped from a chosen call onward, imitating I/O errors or a
 * killed process. Each wrapped file forwards to a stock file stored in the same allocation. Every
 * call that can change the disk first asks next() for a verdict from the shared counters in g. The
 * FaultVfs constructor registers the wrapper as the default layer and the destructor makes "unix"
 * the default again. arm() resets the counters for each scenario.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>

namespace bmtest {
namespace {

// Shared by every wrapped file: mode and n come from arm(), calls counts the calls that reached
// next(), and fired records that the fault point was reached.
struct State {
    std::atomic<int> mode{0};
    std::atomic<int> n{0};
    std::atomic<int> code{0};
    std::atomic<int> calls{0};
    std::atomic<bool> fired{false};
} g;

sqlite3_vfs* g_stock = nullptr;
sqlite3_vfs g_vfs;

// What happens to one write, sync or truncate: done, failed, or dropped after a crash.
enum class Verdict { Pass, Fail, Drop };

// In Crash mode with n = 2, the first two writes pass, and the third write and every later write,
// sync or truncate is dropped. Syncs and truncates before that point pass and are not counted. In
// the other modes every call counts: with n = 3, call 3 fails, and under FailOnward calls 4 and
// later fail too.
Verdict next(bool isWrite) {
    const auto mode = FaultVfs::Mode(g.mode.load());
    if (mode == FaultVfs::Mode::Off) return Verdict::Pass;
    if (mode == FaultVfs::Mode::Crash) {
        if (g.fired) return Verdict::Drop;
        // Writes are counted towards the crash point; a sync or truncate before it passes.
        if (!isWrite) return Verdict::Pass;
        if (++g.calls > g.n) {
            g.fired = true;
            return Verdict::Drop;
        }
        return Verdict::Pass;
    }
    if (++g.calls == g.n || (mode == FaultVfs::Mode::FailOnward && g.calls > g.n)) {
        g.fired = true;
        return Verdict::Fail;
    }
    return Verdict::Pass;
}

bool crashed() { return FaultVfs::Mode(g.mode.load()) == FaultVfs::Mode::Crash && g.fired; }

// base comes first so SQLite's sqlite3_file pointer can be cast to File. real points further into
// the same block, where the stock layer's file lives.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

// Rounds up to a multiple of 8 so the stock file that follows stays aligned: 20 becomes 24, and 16
// stays 16.
constexpr int alignedSize(std::size_t n) { return int((n + 7) & ~std::size_t(7)); }

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 ofst) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, amt, ofst);
}
int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 ofst) {
    switch (next(true)) {
        case Verdict::Fail:
            return g.code;
        case Verdict::Drop:
            // Reports success without writing, so the engine believes the data is on disk, as a
            // killed process would leave it.
            return SQLITE_OK;
        case Verdict::Pass:
            break;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buf, amt, ofst);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    switch (next(false)) {
        case Verdict::Fail:
            return g.code;
        case Verdict::Drop:
            return SQLITE_OK;
        case Verdict::Pass:
            break;
    }
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    switch (next(false)) {
        case Verdict::Fail:
            return g.code;
        case Verdict::Drop:
            return SQLITE_OK;
        case Verdict::Pass:
            break;
    }
    // A kill, unlike a power cut, loses nothing the system already holds: a sync that passes
    // need not reach the disk, which keeps a sweep of hundreds of runs fast.
    (void)flags;
    // Pass and Drop both end here without a real sync; only Fail reaches the engine.
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) {
    // The engine may write through a file control (growing the file in chunks); after a crash
    // nothing more reaches the file.
    if (crashed() && (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_PERSIST_WAL)) return SQLITE_OK;
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 ofst, int amt, void** p) {
    return realOf(f)->pMethods->xFetch(realOf(f), ofst, amt, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 ofst, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), ofst, p); }

// Version 3 includes the shared-memory and fetch methods, so WAL indexes and memory-mapped reads
// pass through to the stock file.
const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* w = reinterpret_cast<File*>(f);
    // SQLite calls xClose only when pMethods is set. Leaving it null until the stock open has set
    // its own means a file the stock layer never opened is never closed through it.
    w->base.pMethods = nullptr;
    w->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + alignedSize(sizeof(File)));
    const int rc = g_stock->xOpen(g_stock, name, w->real, flags, outFlags);
    // The stock layer's files all have the shared-memory and fetch methods this one passes on.
    if (w->real->pMethods) w->base.pMethods = &kMethods;
    return rc;
}
// After the crash point, deletions are dropped too, so a journal or log that would have been
// removed stays on disk.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (crashed()) return SQLITE_OK;
    return g_stock->xDelete(g_stock, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_stock->xAccess(g_stock, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_stock->xFullPathname(g_stock, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_stock->xDlOpen(g_stock, name); }
void xDlError(sqlite3_vfs*, int n, char* msg) { g_stock->xDlError(g_stock, n, msg); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_stock->xDlSym(g_stock, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_stock->xDlClose(g_stock, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_stock->xRandomness(g_stock, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_stock->xSleep(g_stock, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_stock->xCurrentTime(g_stock, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_stock->xGetLastError(g_stock, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_stock->xCurrentTimeInt64(g_stock, t); }

}  // namespace

// The wrapper is built once, on first use, around the stock layer. szOsFile reserves room for the
// aligned File plus the stock file. Registering with makeDflt = 1 makes connections that name no
// layer use it, and disarming first leaves nothing armed from an earlier test.
FaultVfs::FaultVfs() {
    if (!g_stock) {
        g_stock = sqlite3_vfs_find("unix");
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = alignedSize(sizeof(File)) + g_stock->szOsFile;
        g_vfs.mxPathname = g_stock->mxPathname;
        g_vfs.zName = "bm-fault-test";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    }
    disarm();
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultVfs::~FaultVfs() {
    disarm();
    sqlite3_vfs_register(g_stock, 1);
}

// Mode is set to Off before the counters are reset and to the new mode last, so a call that
// arrives in between passes rather than seeing half-reset counters.
void FaultVfs::arm(Mode mode, int n, int code) {
    g.mode = int(Mode::Off);
    g.n = n;
    g.code = code;
    g.calls = 0;
    g.fired = false;
    g.mode = int(mode);
}

// In Crash mode this counts only writes; in the other modes it counts writes, syncs and truncates.
int FaultVfs::calls() const { return g.calls; }
bool FaultVfs::fired() const { return g.fired; }
const char* FaultVfs::stockName() { return "unix"; }

}  // namespace bmtest
