#pragma once
// Reading what the statistics need from the journal: the trades of given days, the tick values,
// and (for the command line) the days of a date range with their trades.
#include <QDate>
#include <QHash>
#include <QList>
#include <vector>

#include "journal/statistics.h"
#include "store/database.h"

namespace bm {

// TickId -> TickValue; where two instruments share a TickId the first entered wins.
QHash<QString, double> readTickValues(Database& db);

// The trades of the given days in one statement, each day's in the order they were entered.
QHash<qint64, std::vector<StatsTrade>> readTradesOfDays(Database& db, const QList<qint64>& dayIds);

struct StatsFilter {
    QDate from, to;          // invalid: open
    int accountId = 0;       // 0: all accounts
    QString tagFilterText;   // a tag string; empty: no filter
    QString excludeTagsText;  // days carrying any of these tags are left out by the caller
};

struct StatsDay {
    qint64 id = 0;
    QDate date;
    double sumTrades = 0;
    QString tags;
    std::vector<StatsTrade> trades;
};

// The days of the filter in ascending date order (date, account, tags), with their trades.
std::vector<StatsDay> readStatsDays(Database& db, const StatsFilter& f);

}  // namespace bm
