#pragma once
// The entry and exit times and the excursions an import recorded for its trades (in the import
// history, beside the journal's own tables). Trades entered by hand have none; the statistics
// count them under "no time".
#include <QHash>
#include <QList>
#include <QString>
#include <limits>
#include <vector>

#include "journal/stats_trade.h"
#include "store/database.h"

namespace bm {

struct TradeTimes {
    QString entryText, exitText;  // as the platform's export wrote them; empty where not recorded
    qint32 entrySecond = -1;      // the entry's time of day in seconds; -1 where it cannot be read
    qint32 holdSeconds = -1;      // from entry to exit; -1 where either cannot be read
    double mae = std::numeric_limits<double>::quiet_NaN(), mfe = std::numeric_limits<double>::quiet_NaN();
};

// The time of day in an export's time text ("3/4/2024 9:31:05 AM", "2024-03-04 09:31:05.250",
// "09:31"), in seconds; -1 when it holds none.
qint32 secondOfDay(const QString& text);
// Seconds from entry to exit as two texts of one export give them; -1 when they cannot be read
// or the exit lies before the entry.
qint32 heldSeconds(const QString& entry, const QString& exit);

// The recorded times of the given trades, by trade id; a trade without any is absent. A row whose
// trade id now belongs to another day (an id handed out again) is not the trade's.
QHash<qint64, TradeTimes> readTradeTimes(Database& db, const QList<qint64>& tradeIds);

// Fills entrySecond, holdSeconds, mae and mfe of the trades (by day id) from their recorded times.
void fillTradeTimes(Database& db, QHash<qint64, std::vector<StatsTrade>>& tradesByDay);

}  // namespace bm
