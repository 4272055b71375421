#include "platform/journal_lock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include "platform/messages.h"

namespace bm {
namespace {

// The fourth line of a lock names the machine that wrote it (two computers may share a name).
bool sameMachineId(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true;
    QByteArray id;
    for (int line = 1; line <= 4 && !f.atEnd(); ++line) {
        const QByteArray text = f.readLine().trimmed();
        if (line == 4) id = text;
    }
    const QByteArray ours = QSysInfo::machineUniqueId();
    return id.isEmpty() || ours.isEmpty() || id == ours;
}

}  // namespace

JournalLock::JournalLock(const QString& homePath)
    : lock_(std::make_unique<QLockFile>(QDir(homePath).filePath(fileName()))),
      path_(QDir(homePath).filePath(fileName())) {
    // Never stale by age: a journal may stay open for days. A dead owner is still detected.
    lock_->setStaleLockTime(0);
}

JournalLock::~JournalLock() = default;

bool JournalLock::acquire() { return tryAcquire() == Owner::None; }

JournalLock::Owner JournalLock::tryAcquire() {
    ownerHost_.clear();
    if (lock_->isLocked() || lock_->tryLock(0)) return Owner::None;
    if (lock_->error() != QLockFile::LockFailedError) return Owner::None;
    // Qt takes over a lock whose process of this computer has ended; what it leaves in place is
    // either alive here, or cannot be judged at all.
    qint64 pid = 0;
    QString host, app;
    if (!lock_->getLockInfo(&pid, &host, &app)) return Owner::Unknown;
    if ((!host.isEmpty() && host != QSysInfo::machineHostName()) || !sameMachineId(path_)) {
        ownerHost_ = host;
        return Owner::OtherHost;
    }
    return Owner::Running;
}

bool JournalLock::takeOver() {
    if (lock_->isLocked()) return true;
    lock_->removeStaleLockFile();
    return lock_->tryLock(0);
}

bool JournalLock::held() const { return lock_->isLocked(); }

QString JournalLock::path() const { return QDir::toNativeSeparators(path_); }

bool claimJournal(JournalLock& lock) {
    const JournalLock::Owner owner = lock.tryAcquire();
    if (owner == JournalLock::Owner::None) return true;
    if (owner == JournalLock::Owner::Running) {
        messages().information(JournalLock::alreadyOpenText());
        return false;
    }
    const QString why =
        owner == JournalLock::Owner::OtherHost
            ? QStringLiteral(
                  "The journal is locked by the file %1, written by Brindlemark on the computer \"%2\". "
                  "A data folder synced between computers carries such a lock along, or Brindlemark "
                  "is still open there.")
                  .arg(lock.path(), lock.ownerHost())
            : QStringLiteral(
                  "The journal is locked by the file %1, which does not say who holds it: it may be left "
                  "over from a power cut or a crash.")
                  .arg(lock.path());
    const QString question = why + QStringLiteral(
                                       "\n\nTake the lock over only when Brindlemark is not open on this journal on "
                                       "any computer. Take it over and open the journal?");
    if (!messages().confirmYesNo(question)) return false;
    if (lock.takeOver()) return true;
    messages().error(QStringLiteral("The lock %1 cannot be taken over. Delete the file by hand, then start "
                                    "Brindlemark again.")
                         .arg(lock.path()));
    return false;
}

}  // namespace bm
