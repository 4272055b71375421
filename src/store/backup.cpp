#include "store/backup.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <memory>

#include "platform/error.h"
#include "platform/files.h"

namespace bm {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection openFile(const QString& path, int flags) {
    sqlite3* db = nullptr;
    // SQLite takes UTF-8 names on every system (the local 8-bit form would be the ANSI code page).
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    Connection c(db);
    if (rc != SQLITE_OK)
        throw Error(path + QStringLiteral(": ") +
                    (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory")));
    sqlite3_busy_timeout(db, 5000);
    return c;
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw Error(msg);
    }
}

}  // namespace

int backupJournal(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile()) throw Error(QStringLiteral("No journal at %1").arg(source));
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    int pages = 0;
    try {
        Connection src = openFile(source, SQLITE_OPEN_READONLY);
        Connection dst = openFile(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
        if (!b) throw Error(QString::fromUtf8(sqlite3_errmsg(dst.get())));
        int rc;
        int waits = 0;
        // Copy in steps so a writer in the program is held up only briefly; a writer's change
        // restarts the copy, which then continues from the new state.
        while ((rc = sqlite3_backup_step(b, 1024)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (rc != SQLITE_OK) {
                if (++waits > 250) break;  // about 5 s of a journal that stays locked
                QThread::msleep(20);
            }
        }
        pages = sqlite3_backup_pagecount(b);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            throw Error(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QStringLiteral("database is locked")
                                                                 : QString::fromUtf8(sqlite3_errstr(rc)));
        // A copy of a WAL journal would carry the WAL switch; a backup is one plain file.
        exec(dst.get(), "PRAGMA journal_mode=DELETE");
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // Replaces an existing backup in one step.
    try {
        replaceFile(part, target);
    } catch (const Error& e) {
        QFile::remove(part);
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(target, e.text()));
    }
    return pages;
}

}  // namespace bm
