/*
 * Counts how many trades of an export file the journal already holds for the import account. Each
 * trade is reduced to a 64-bit identity by the parser of the chosen platform. The journal is asked
 * once per distinct identity. The answer for an identity is capped at the number of times it
 * occurs in the file.
 */
#include "import/duplicates.h"

#include "import/nt8.h"
#include "import/rithmic.h"
#include "import/text_lines.h"
#include "import/tradovate.h"
#include "store/import_history.h"

namespace bm::imp {

DuplicateScan scanDuplicates(Platform platform, const QString& path, const QString& dateFormat,
                             ImportRecorder& recorder, int account, const std::function<void()>& tick) {
    DuplicateScan scan;
    // If the account has nothing recorded, the file is never opened and the scan comes back all
    // zero, trades included.
    if (!recorder.anyRecorded(account)) return scan;
    TextLines lines(path);
    // Each identity is looked up when first met, while the worker parses the lines after it.
    struct Count {
        qint64 inFile = 0, held = 0;
    };
    QHash<quint64, Count> seen;
    const EachIdentity each = [&](quint64 id) {
        // Calls tick on every 1024th trade, for example at trades 1024 and 2048, and only if a
        // tick was given.
        if (++scan.trades % 1024 == 0 && tick) tick();
        Count& c = seen[id];
        // The look-up happens only the first time an identity is met. Later repeats just count up
        // inFile.
        if (c.inFile++ == 0) c.held = recorder.countInJournal(account, id);
    };
    switch (platform) {
        case Platform::NinjaTrader:
            IdentitiesNT8(lines, dateFormat, each);
            break;
        case Platform::Tradovate:
            IdentitiesTradovate(lines, each);
            break;
        case Platform::Rithmic:
            IdentitiesRithmic(lines, each);
            break;
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        // For example, an identity met 3 times in the file while the journal holds 5 counts 3. One
        // met twice with 0 held is left out of inJournal.
        const qint64 held = std::min(it->inFile, it->held);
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
