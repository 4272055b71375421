#include "store/wal_batching_vfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace bm {
namespace {

// A log file starts with a 32-byte header; each frame is a 24-byte header and a page. Bytes 4..7
// of a frame header hold the database size after a commit, zero in every other frame.
constexpr int kLogHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;
// A long transaction goes out in pieces of this size: the platform's file writes at most 128 KB
// at a time and quietly drops the rest of a longer write.
constexpr int kMaxGathered = 1 << 16;

sqlite3_vfs* platformVfs = nullptr;
sqlite3_vfs batchingVfs;

struct File {
    sqlite3_file base;  // what the engine calls; must stay first
    sqlite3_file* real = nullptr;
    File* log = nullptr;       // a database's open log
    File* database = nullptr;  // a log's database
    bool isLog = false;
    bool commitFrameOpen = false;  // a commit frame's header is gathered, its page is next
    int deferredError = SQLITE_OK;
    char* buf = nullptr;
    sqlite3_int64 start = 0;  // file offset of buf[0]
    int len = 0;
    int cap = 0;
};

constexpr int alignedSize(size_t n) { return int((n + 7) & ~size_t(7)); }

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
const sqlite3_io_methods* realMethods(File* f) { return f->real->pMethods; }

int flush(File* f) {
    f->commitFrameOpen = false;
    if (f->len == 0) return SQLITE_OK;
    const int n = f->len;
    f->len = 0;
    return realMethods(f)->xWrite(f->real, f->buf, n, f->start);
}

// Where the engine cannot be told of a failure, the next call that can be told is.
int flushOrDefer(File* f) {
    const int rc = flush(f);
    if (rc != SQLITE_OK && f->deferredError == SQLITE_OK) f->deferredError = rc;
    return rc;
}

int takeDeferred(File* f) {
    const int rc = f->deferredError;
    f->deferredError = SQLITE_OK;
    return rc;
}

// A log about to be read, synced, cut or measured: what it gathered goes out first.
int settleLog(File* f) {
    if (!f->isLog) return SQLITE_OK;
    if (const int rc = takeDeferred(f)) return rc;
    return flush(f);
}

void flushLogOf(File* f) {
    if (f->log) flushOrDefer(f->log);
}

bool gather(File* f, const void* data, int amount) {
    if (f->len + amount > f->cap) {
        const int cap = f->len + amount > kMaxGathered / 4 ? kMaxGathered : kMaxGathered / 4;
        char* grown = static_cast<char*>(std::realloc(f->buf, size_t(cap)));
        if (!grown) return false;
        f->buf = grown;
        f->cap = cap;
    }
    std::memcpy(f->buf + f->len, data, size_t(amount));
    f->len += amount;
    return true;
}

bool isCommitFrameHeader(const void* data) {
    const auto* b = static_cast<const unsigned char*>(data);
    return (b[4] | b[5] | b[6] | b[7]) != 0;
}

int logWrite(File* f, const void* data, int amount, sqlite3_int64 offset) {
    if (const int rc = takeDeferred(f)) return rc;
    // Without its database's barrier nothing would send a batch out before readers see it.
    if (!f->database) return realMethods(f)->xWrite(f->real, data, amount, offset);
    const bool appends = f->len > 0 && offset == f->start + f->len && f->len + amount <= kMaxGathered;
    if (appends) {
        const bool endsCommit = f->commitFrameOpen;
        if (!gather(f, data, amount)) {
            if (const int rc = flush(f)) return rc;
            return realMethods(f)->xWrite(f->real, data, amount, offset);
        }
        f->commitFrameOpen = amount == kFrameHeaderSize && isCommitFrameHeader(data);
        return endsCommit ? flush(f) : SQLITE_OK;
    }
    if (const int rc = flush(f)) return rc;
    // Only the log's header or a frame header opens a new batch. A commit frame's header that
    // would open one may have nothing after it (a checksum rewritten in place): it goes out now,
    // so the statement that commits hears of any failure.
    const bool logHeader = offset == 0 && amount == kLogHeaderSize;
    const bool frameHeader = offset >= kLogHeaderSize && amount == kFrameHeaderSize;
    if ((logHeader || (frameHeader && !isCommitFrameHeader(data))) && gather(f, data, amount)) {
        f->start = offset;
        return SQLITE_OK;
    }
    return realMethods(f)->xWrite(f->real, data, amount, offset);
}

// ---- io methods: each passes on to the platform's file, a log first writing what it gathered

int xClose(sqlite3_file* p) {
    File* f = self(p);
    int rc = f->isLog ? flush(f) : SQLITE_OK;
    const int closed = realMethods(f)->xClose(f->real);
    if (rc == SQLITE_OK) rc = closed;
    if (f->database) f->database->log = nullptr;
    if (f->log) f->log->database = nullptr;
    std::free(f->buf);
    f->~File();
    return rc;
}

int xRead(sqlite3_file* p, void* out, int amount, sqlite3_int64 offset) {
    File* f = self(p);
    if (const int rc = settleLog(f)) return rc;
    return realMethods(f)->xRead(f->real, out, amount, offset);
}

int xWrite(sqlite3_file* p, const void* data, int amount, sqlite3_int64 offset) {
    File* f = self(p);
    if (f->isLog) return logWrite(f, data, amount, offset);
    return realMethods(f)->xWrite(f->real, data, amount, offset);
}

int xTruncate(sqlite3_file* p, sqlite3_int64 size) {
    File* f = self(p);
    if (const int rc = settleLog(f)) return rc;
    return realMethods(f)->xTruncate(f->real, size);
}

int xSync(sqlite3_file* p, int flags) {
    File* f = self(p);
    if (const int rc = settleLog(f)) return rc;
    return realMethods(f)->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* p, sqlite3_int64* size) {
    File* f = self(p);
    if (const int rc = settleLog(f)) return rc;
    return realMethods(f)->xFileSize(f->real, size);
}

int xLock(sqlite3_file* p, int level) {
    File* f = self(p);
    flushLogOf(f);
    return realMethods(f)->xLock(f->real, level);
}

int xUnlock(sqlite3_file* p, int level) {
    File* f = self(p);
    flushLogOf(f);
    return realMethods(f)->xUnlock(f->real, level);
}

int xCheckReservedLock(sqlite3_file* p, int* out) {
    File* f = self(p);
    return realMethods(f)->xCheckReservedLock(f->real, out);
}

int xFileControl(sqlite3_file* p, int op, void* arg) {
    File* f = self(p);
    if (f->isLog)
        flushOrDefer(f);
    else
        flushLogOf(f);
    return realMethods(f)->xFileControl(f->real, op, arg);
}

int xSectorSize(sqlite3_file* p) {
    File* f = self(p);
    return realMethods(f)->xSectorSize(f->real);
}

int xDeviceCharacteristics(sqlite3_file* p) {
    File* f = self(p);
    return realMethods(f)->xDeviceCharacteristics(f->real);
}

int xShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out) {
    File* f = self(p);
    return realMethods(f)->xShmMap(f->real, region, size, extend, out);
}

int xShmLock(sqlite3_file* p, int offset, int n, int flags) {
    File* f = self(p);
    if (f->log) {
        // A lock is always given back; a failure to write then waits for the log's next call.
        if (flags & SQLITE_SHM_UNLOCK) {
            flushOrDefer(f->log);
        } else {
            if (const int rc = flush(f->log)) return rc;
            if (const int rc = takeDeferred(f->log)) return rc;
        }
    }
    return realMethods(f)->xShmLock(f->real, offset, n, flags);
}

// Readers learn of new frames only after this barrier: whatever a log still holds goes out first.
void xShmBarrier(sqlite3_file* p) {
    File* f = self(p);
    flushLogOf(f);
    realMethods(f)->xShmBarrier(f->real);
}

int xShmUnmap(sqlite3_file* p, int deleteFlag) {
    File* f = self(p);
    flushLogOf(f);
    return realMethods(f)->xShmUnmap(f->real, deleteFlag);
}

int xFetch(sqlite3_file* p, sqlite3_int64 offset, int amount, void** out) {
    File* f = self(p);
    if (f->isLog) flushOrDefer(f);
    return realMethods(f)->xFetch(f->real, offset, amount, out);
}

int xUnfetch(sqlite3_file* p, sqlite3_int64 offset, void* page) {
    File* f = self(p);
    return realMethods(f)->xUnfetch(f->real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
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
    xUnfetch,
};

// ---- the file system: opening wraps the platform's file, the rest is the platform's own

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* p, int flags, int* outFlags) {
    File* f = new (p) File;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(p) + alignedSize(sizeof(File)));
    const int rc = platformVfs->xOpen(platformVfs, name, f->real, flags, outFlags);
    // The platform's file must offer everything the engine asks of a database with a log.
    if (rc != SQLITE_OK || !f->real->pMethods || f->real->pMethods->iVersion < 3) {
        if (rc == SQLITE_OK && f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->~File();
        p->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    if ((flags & SQLITE_OPEN_WAL) && name) {
        f->isLog = true;
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database && database->pMethods == &kMethods) {
            f->database = self(database);
            f->database->log = f;
        }
    }
    p->pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return platformVfs->xDelete(platformVfs, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return platformVfs->xAccess(platformVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return platformVfs->xFullPathname(platformVfs, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return platformVfs->xDlOpen(platformVfs, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { platformVfs->xDlError(platformVfs, n, out); }
void (*xDlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return platformVfs->xDlSym(platformVfs, lib, sym); }
void xDlClose(sqlite3_vfs*, void* lib) { platformVfs->xDlClose(platformVfs, lib); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return platformVfs->xRandomness(platformVfs, n, out); }
int xSleep(sqlite3_vfs*, int us) { return platformVfs->xSleep(platformVfs, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return platformVfs->xCurrentTime(platformVfs, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return platformVfs->xGetLastError ? platformVfs->xGetLastError(platformVfs, n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return platformVfs->xCurrentTimeInt64(platformVfs, out); }

const char* registerVfs() {
    sqlite3_initialize();
    platformVfs = sqlite3_vfs_find(nullptr);
    if (!platformVfs || platformVfs->iVersion < 2 || !platformVfs->xCurrentTimeInt64) return nullptr;
    batchingVfs = sqlite3_vfs{};
    batchingVfs.iVersion = 2;
    batchingVfs.szOsFile = alignedSize(sizeof(File)) + platformVfs->szOsFile;
    batchingVfs.mxPathname = platformVfs->mxPathname;
    batchingVfs.zName = "brindlemark-batching";
    batchingVfs.xOpen = xOpen;
    batchingVfs.xDelete = xDelete;
    batchingVfs.xAccess = xAccess;
    batchingVfs.xFullPathname = xFullPathname;
    batchingVfs.xDlOpen = xDlOpen;
    batchingVfs.xDlError = xDlError;
    batchingVfs.xDlSym = xDlSym;
    batchingVfs.xDlClose = xDlClose;
    batchingVfs.xRandomness = xRandomness;
    batchingVfs.xSleep = xSleep;
    batchingVfs.xCurrentTime = xCurrentTime;
    batchingVfs.xGetLastError = xGetLastError;
    batchingVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    if (sqlite3_vfs_register(&batchingVfs, 0) != SQLITE_OK) return nullptr;
    return batchingVfs.zName;
}

}  // namespace

const char* walBatchingVfs() {
    static const char* const name = registerVfs();
    return name;
}

}  // namespace bm
