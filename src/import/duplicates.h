#pragma once
// Re-imports recognised: which trades of an export the journal already holds under the import
// account, found before anything is written.
#include <QHash>
#include <QString>
#include <functional>

#include "import/import_run.h"

namespace bm {
class ImportRecorder;
}

namespace bm::imp {

struct DuplicateScan {
    qint64 trades = 0;      // trades in the file
    qint64 duplicates = 0;  // of those, already in the journal
    // Per identity, how many of its first lines in the file the journal holds: the k-th
    // identical line is the k-th recorded trade.
    QHash<quint64, qint64> inJournal;
};

// Reads the file once for the identities of its trades and looks each up among the trades the
// account imported that are still in the journal. A journal without any costs one look-up.
// `tick` runs now and then on the way, so that a window stays responsive on a long file.
DuplicateScan scanDuplicates(Platform platform, const QString& path, const QString& dateFormat,
                             ImportRecorder& recorder, int account, const std::function<void()>& tick = {});

// "N of the M trades in this file are already in the journal. Import them again?"
QString duplicatesQuestion(const DuplicateScan& scan);

}  // namespace bm::imp
