#include "journal/trade_times.h"

namespace bm {

QHash<qint64, TradeTimes> readTradeTimes(Database& db, const QList<qint64>& tradeIds) {
    // This journal records no trade's times yet: every trade reads as "no time".
    (void)db;
    (void)tradeIds;
    return {};
}

void fillTradeTimes(Database& db, QHash<qint64, std::vector<StatsTrade>>& tradesByDay) {
    QList<qint64> ids;
    for (const auto& day : tradesByDay)
        for (const StatsTrade& t : day) ids << t.id;
    const QHash<qint64, TradeTimes> times = readTradeTimes(db, ids);
    if (times.isEmpty()) return;
    for (auto& day : tradesByDay)
        for (StatsTrade& t : day) {
            const auto it = times.constFind(t.id);
            if (it == times.cend()) continue;
            if (it->entry.isValid()) t.entrySecond = it->entry.time().msecsSinceStartOfDay() / 1000;
            if (it->entry.isValid() && it->exit.isValid())
                t.holdSeconds = qint32(std::max<qint64>(0, it->entry.secsTo(it->exit)));
            t.mae = it->mae;
            t.mfe = it->mfe;
        }
}

}  // namespace bm
