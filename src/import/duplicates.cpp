#include "import/duplicates.h"

#include "import/nt8.h"
#include "import/rithmic.h"
#include "import/text_lines.h"
#include "import/tradovate.h"
#include "store/import_history.h"

namespace bm::imp {

DuplicateScan scanDuplicates(Platform platform, const QString& path, const QString& dateFormat,
                             ImportRecorder& recorder, int account) {
    DuplicateScan scan;
    if (!recorder.anyRecorded(account)) return scan;
    TextLines lines(path);
    QList<quint64> ids;
    switch (platform) {
        case Platform::NinjaTrader:
            ids = IdentitiesNT8(lines, dateFormat);
            break;
        case Platform::Tradovate:
            ids = IdentitiesTradovate(lines);
            break;
        case Platform::Rithmic:
            ids = IdentitiesRithmic(lines);
            break;
    }
    scan.trades = ids.size();
    QHash<quint64, qint64> inFile;
    for (quint64 id : ids) ++inFile[id];
    for (auto it = inFile.cbegin(); it != inFile.cend(); ++it) {
        const qint64 held = std::min(it.value(), recorder.countInJournal(account, it.key()));
        if (held == 0) continue;
        scan.inJournal.insert(it.key(), held);
        scan.duplicates += held;
    }
    return scan;
}

QString duplicatesQuestion(const DuplicateScan& scan) {
    return QStringLiteral("%1 of the %2 trades in this file are already in the journal. Import them again?")
        .arg(scan.duplicates)
        .arg(scan.trades);
}

}  // namespace bm::imp
