#include "store/integrity_check.h"

#include <sqlite3.h>

#include "platform/thread_priority.h"

namespace bm {
namespace {

// The check reads the whole file, so its cost grows with the journal; at the lowest priority it
// takes only time that the window and the rest of the machine leave over, and a start-up on a
// large journal is no slower than on a small one.
void yieldToTheWindow() { lowerThisThreadPriority(); }

}  // namespace

BackgroundIntegrityCheck::BackgroundIntegrityCheck(QObject* parent) : QObject(parent) {}

BackgroundIntegrityCheck::~BackgroundIntegrityCheck() { cancel(); }

void BackgroundIntegrityCheck::start(const QString& databasePath, std::chrono::milliseconds delay) {
    cancel();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = false;
        ok_ = false;
        error_.clear();
        hurry_ = false;
        cancelled_ = false;
    }
    delivered_ = false;
    const QByteArray path = databasePath.toUtf8();
    worker_ = std::thread([this, path, delay] {
        yieldToTheWindow();
        {
            // Both connections share the engine's allocator lock: the check waits until the
            // window has started, unless someone asks for the result or the window closes.
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, delay, [this] { return hurry_ || cancelled_; });
            if (cancelled_) return;
        }
        sqlite3* db = nullptr;
        bool ok = false;
        QString error;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        } else {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                conn_ = db;
                // A cancel that came while the file was being opened finds no connection to
                // interrupt: it must stop the check here.
                if (cancelled_) sqlite3_interrupt(db);
            }
            sqlite3_busy_timeout(db, 2000);
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
                error = QString::fromUtf8(sqlite3_errmsg(db));
            } else {
                const int rc = sqlite3_step(stmt);
                if (rc == SQLITE_ROW) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                    ok = text && QByteArray(text) == "ok";
                } else if (rc != SQLITE_DONE) {
                    error = QString::fromUtf8(sqlite3_errmsg(db));
                }
            }
            sqlite3_finalize(stmt);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            conn_ = nullptr;
            done_ = true;
            ok_ = ok;
            error_ = error;
        }
        sqlite3_close(db);
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    });
}

void BackgroundIntegrityCheck::deliver() {
    if (delivered_) return;
    bool ok;
    QString error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!done_) return;
        ok = ok_;
        error = error_;
    }
    if (worker_.joinable()) worker_.join();
    delivered_ = true;
    Q_EMIT finished(ok, error);
}

void BackgroundIntegrityCheck::wait() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hurry_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    deliver();
}

void BackgroundIntegrityCheck::cancel() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        if (conn_) sqlite3_interrupt(conn_);
    }
    wake_.notify_all();
    worker_.join();
    delivered_ = true;
}

}  // namespace bm
