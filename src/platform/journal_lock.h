#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace bm {

// Held while a window has the journal of a data folder open, so a second start on the same
// folder does not write past the first one's rows. A lock whose process is gone (a crash) is
// taken over.
class JournalLock {
public:
    explicit JournalLock(const QString& homePath);
    ~JournalLock();
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    enum class Owner {
        None,       // this process holds the lock now, or the folder has no room for one
        Running,    // a running process of this computer holds it
        Unknown,    // the lock file says nothing readable (empty after a power cut, damaged)
        OtherHost,  // written on another computer (a synced folder): its process cannot be seen
    };

    // True when this process now holds the journal; false when another running process does.
    // A folder where no lock can be made (missing, read-only) is not refused here: the start-up
    // reports what is wrong with it.
    bool acquire();
    // As acquire(), saying who holds the lock when this process cannot take it.
    Owner tryAcquire();
    // Removes a lock whose owner cannot be known and takes it; false when that fails.
    bool takeOver();
    bool held() const;
    QString path() const;
    QString ownerHost() const { return ownerHost_; }  // after tryAcquire() gave OtherHost

    static QString fileName() { return QStringLiteral("Brindlemark.lock"); }
    static QString alreadyOpenText() { return QStringLiteral("Brindlemark is already open on this journal."); }

private:
    std::unique_ptr<QLockFile> lock_;
    QString path_;
    QString ownerHost_;
};

// Takes the journal's lock before the window opens. A lock held by a running Brindlemark of this
// computer refuses the start with alreadyOpenText(); a lock whose owner cannot be known (an
// unreadable file, another computer) is named, and the trader is asked whether to take it over.
// True when the start may go on.
bool claimJournal(JournalLock& lock);

}  // namespace bm
