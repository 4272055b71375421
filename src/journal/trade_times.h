#pragma once
// The entry and exit times and the excursions recorded for imported trades. Trades entered by
// hand have none; the statistics count them under "no time".
#include <QDateTime>
#include <QHash>
#include <QList>
#include <limits>
#include <vector>

#include "journal/stats_trade.h"
#include "store/database.h"

namespace bm {

struct TradeTimes {
    QDateTime entry, exit;  // invalid where not recorded
    double mae = std::numeric_limits<double>::quiet_NaN(), mfe = std::numeric_limits<double>::quiet_NaN();
};

// The recorded times of the given trades, by trade id; a trade without any is absent.
QHash<qint64, TradeTimes> readTradeTimes(Database& db, const QList<qint64>& tradeIds);

// Fills entrySecond, holdSeconds, mae and mfe of the trades (by day id) from their recorded times.
void fillTradeTimes(Database& db, QHash<qint64, std::vector<StatsTrade>>& tradesByDay);

}  // namespace bm
