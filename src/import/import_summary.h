#pragma once
// What one import run stored, for the completion message and for moving the day list there.
#include <QDate>
#include <QSet>
#include <QString>

namespace bm::imp {

struct ImportSummary {
    qint64 trades = 0;
    QSet<qint64> createdDays;  // days the run made
    QSet<qint64> addedToDays;  // days that were there before and took trades
    QDate first, last;         // dates of the trades stored
    double total = 0;          // sum of their results

    void dayCreated(qint64 dayId) { createdDays.insert(dayId); }
    void tradeStored(qint64 dayId, const QDate& date, double result);
};

// The completion message: the importer's own first line, then what was stored where.
QString completionText(const QString& firstLine, const ImportSummary& s, const QString& accountName);

}  // namespace bm::imp
