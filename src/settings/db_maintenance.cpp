#include "settings/db_maintenance.h"

#include <sqlite3.h>

#include "platform/error.h"

namespace bm {
namespace {

// One maintenance connection; never creates a missing file.
class Connection {
public:
    Connection(const QString& path, int busyTimeoutMs) {
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(db_);
            db_ = nullptr;
            throw Error(QStringLiteral("%1: %2").arg(msg, path));
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The first column of every row of one statement.
    QStringList rows(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail();
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail();
        return out;
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }

private:
    [[noreturn]] void fail() { throw Error(QString::fromUtf8(sqlite3_errmsg(db_))); }
    sqlite3* db_ = nullptr;
};

}  // namespace

DatabaseCheck checkDatabaseFile(const QString& path) {
    Connection c(path, 2000);
    DatabaseCheck r;
    r.problems = c.rows("PRAGMA integrity_check");
    r.ok = r.problems.isEmpty() || (r.problems.size() == 1 && r.problems[0].compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0);
    if (r.ok) r.problems.clear();
    return r;
}

void sweepDatabaseFile(const QString& path, int busyTimeoutMs) {
    Connection c(path, busyTimeoutMs);
    c.exec("VACUUM");
    // In WAL mode the rebuilt pages sit in the log until a checkpoint; fold them back so the file
    // shrinks now. A reader of the journal's own connection may keep part of the log: that is not
    // a failed sweep, the rest is folded in at the next checkpoint.
    if (c.rows("PRAGMA journal_mode").value(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        c.rows("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace bm
