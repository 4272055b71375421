#include "platform/journal_lock.h"

#include <QDir>
#include <QLockFile>

namespace bm {

JournalLock::JournalLock(const QString& homePath)
    : lock_(std::make_unique<QLockFile>(QDir(homePath).filePath(fileName()))) {
    // Never stale by age: a journal may stay open for days. A dead owner is still detected.
    lock_->setStaleLockTime(0);
}

JournalLock::~JournalLock() = default;

bool JournalLock::acquire() {
    if (lock_->isLocked()) return true;
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}

bool JournalLock::held() const { return lock_->isLocked(); }

}  // namespace bm
