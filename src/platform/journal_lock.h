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

    // True when this process now holds the journal; false when another running process does.
    // A folder where no lock can be made (missing, read-only) is not refused here: the start-up
    // reports what is wrong with it.
    bool acquire();
    bool held() const;

    static QString fileName() { return QStringLiteral("Brindlemark.lock"); }
    static QString alreadyOpenText() { return QStringLiteral("Brindlemark is already open on this journal."); }

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace bm
