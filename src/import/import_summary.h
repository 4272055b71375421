#pragma once
// What one import run left in the journal, for the completion message and for moving the day
// list there. Read from the run's history, so trades written again after a failed chunk or
// taken back count as the journal holds them.
#include <QDate>
#include <QString>

namespace bm {
class Database;
}

namespace bm::imp {

struct ImportSummary {
    qint64 trades = 0;
    qint64 daysCreated = 0;  // days the run made that hold its trades
    qint64 daysAddedTo = 0;  // days that were there before and took trades
    QDate first, last;       // dates of the trades stored
    double total = 0;        // sum of their results
};

ImportSummary summarizeImportRun(Database& db, qint64 runId);

// The completion message: the importer's own first line, then what was stored where.
QString completionText(const QString& firstLine, const ImportSummary& s, const QString& accountName);

}  // namespace bm::imp
