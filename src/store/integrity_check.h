#pragma once
#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace bm {

// Runs the database's integrity check on a connection of its own, on a worker thread: on a
// journal of many years with chart images the check reads hundreds of megabytes, which must not
// hold up the opening of the window. The result arrives as a signal on the owner's thread.
class BackgroundIntegrityCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundIntegrityCheck(QObject* parent = nullptr);
    ~BackgroundIntegrityCheck() override;

    // The check begins after the delay (so that it does not compete with the opening window), or
    // at once when wait() is called.
    void start(const QString& databasePath, std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
    // Starts a check still waiting at once, blocks until it has ended and delivers its result now
    // (if not delivered yet).
    void wait();
    // Stops a running check without a result.
    void cancel();
    bool running() const { return worker_.joinable(); }

Q_SIGNALS:
    // ok: the first row read exactly "ok". error: the engine's text when the check could not run.
    void finished(bool ok, const QString& error);

private:
    void deliver();

    std::thread worker_;
    std::mutex mutex_;
    sqlite3* conn_ = nullptr;  // guarded by mutex_, for interrupting
    bool done_ = false;        // guarded by mutex_
    bool hurry_ = false;       // guarded by mutex_: wait() wants the result now
    bool cancelled_ = false;   // guarded by mutex_
    std::condition_variable wake_;
    bool delivered_ = true;
    bool ok_ = false;
    QString error_;
};

}  // namespace bm
