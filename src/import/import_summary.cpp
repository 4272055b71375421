/*
 * Reads back what one import run left in the journal and turns it into the completion message.
 * summarizeImportRun groups the run's rows in ImportedTrades by day, joined to their trades and
 * days, then counts the run's recorded new days that still hold its trades and takes them out of
 * the days touched. completionText lays that summary out under the importer's first line.
 */
#include "import/import_summary.h"

#include <QLocale>
#include <QStringList>

#include "platform/clock.h"
#include "store/database.h"
#include "store/trade_calc.h"

namespace bm::imp {

ImportSummary summarizeImportRun(Database& db, qint64 runId) {
    ImportSummary s;
    {
        // Gathered by day first: a run of thousands of trades lands on a few hundred days.
        Statement q(db, QStringLiteral("SELECT TOTAL(g.n), MIN(d.Date), MAX(d.Date), TOTAL(g.total), COUNT(*) "
                                       "FROM (SELECT i.IdNoDays AS day, COUNT(*) AS n, TOTAL(t.SumTotal) AS total "
                                       "FROM ImportedTrades i JOIN trades t ON t.IdNoTrade = i.IdNoTrade "
                                       "WHERE i.IdNoImportRun = ? GROUP BY i.IdNoDays) g "
                                       "JOIN days d ON d.IdNoDays = g.day"));
        q.bind({runId});
        if (q.step()) {
            // SQLite's TOTAL always yields a floating-point value, even over whole counts, so the
            // trade count is read as a double and cast; with no rows it is 0.0 rather than NULL.
            s.trades = qint64(columnValue(q.handle(), 0).toDouble());
            // Only the first ten characters, the ISO date part of a longer stamp, are parsed; with
            // no trades MIN gives NULL and the date stays invalid.
            s.first = QDate::fromString(columnValue(q.handle(), 1).toString().left(10), Qt::ISODate);
            s.last = QDate::fromString(columnValue(q.handle(), 2).toString().left(10), Qt::ISODate);
            s.total = columnValue(q.handle(), 3).toDouble();
            s.daysAddedTo = columnValue(q.handle(), 4).toLongLong();
        }
    }
    // A day counts as created only if the run recorded it as new and at least one of the run's
    // trades still points at it.
    Statement created(db, QStringLiteral("SELECT COUNT(*) FROM ImportRunDays r WHERE r.IdNoImportRun = ?1 AND "
                                         "EXISTS (SELECT 1 FROM ImportedTrades i WHERE i.IdNoDays = r.IdNoDays "
                                         "AND i.IdNoImportRun = ?1)"));
    created.bind({runId});
    if (created.step()) s.daysCreated = columnValue(created.handle(), 0).toLongLong();
    // Created days were also counted among the days touched, so subtracting leaves the older days:
    // 5 days touched with 2 created gives 3 added to.
    s.daysAddedTo -= s.daysCreated;
    return s;
}

QString completionText(const QString& firstLine, const ImportSummary& s, const QString& accountName) {
    const QLocale loc;
    QStringList lines{firstLine};
    lines << (s.trades == 1 ? QStringLiteral("1 trade stored") : QStringLiteral("%1 trades stored").arg(s.trades));
    // With no trades the message is just the first line and the count.
    if (s.trades == 0) return lines.join(QLatin1Char('\n'));
    lines << QStringLiteral("Days: %1 created, %2 added to").arg(s.daysCreated).arg(s.daysAddedTo);
    const QString from = shortDateText(s.first), to = shortDateText(s.last);
    // A run on a single date shows that date alone instead of a range.
    lines << (s.first == s.last ? QStringLiteral("Date: %1").arg(from) : QStringLiteral("From %1 to %2").arg(from, to));
    lines << QStringLiteral("Account: %1").arg(accountName);
    // Adding 0.0 turns a negative zero into zero, so a total that rounds to nothing prints without
    // a minus sign.
    lines << QStringLiteral("Total: %1").arg(loc.toString(roundMoney(s.total) + 0.0, 'f', 2));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace bm::imp
