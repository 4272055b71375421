/*
 * Loads what the statistics read from the SQLite journal: tick values per TickId, the trades of
 * given day ids, and the days of a filter with their trades. Trade rows pass through
 * collectTrades, which groups them by day id into a map and shares repeated setup and market texts
 * through TextPool; fillTradeTimes then adds the recorded times. readStatsDays builds one
 * condition with named parameters and uses it for both the days query and a joined trades query,
 * then moves each day's trades onto it. Each statement is reset after stepping, and a step that
 * ends in anything but SQLITE_DONE is passed to db.fail.
 */
#include "journal/stats_source.h"

#include <sqlite3.h>

#include <QStringList>
#include <iterator>

#include "journal/daylist_query.h"
#include "journal/trade_times.h"

namespace bm {

namespace {

// collectTrades reads these by position 0 to 9; changing the order here means changing the indices
// there.
const char* const kTradeColumns =
    "t.IdNoDays, t.TicksScalp, t.TicksRunner, t.ContScalp, t.ContRunner, t.SumTotal, t.TradeSetup, t.Market, "
    "t.IdNoTrade, t.LongOrShort";

QString text(sqlite3_stmt* st, int c) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // The byte length is passed, so the text is read by its stored length; a NULL column gives a
    // null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString();
}

// Setups and markets repeat on nearly every trade: one shared copy of each text keeps decades of
// trades in a fraction of the memory.
class TextPool {
public:
    // A hit is looked up through fromRawData without copying the bytes; only a miss stores an
    // owned copy, since the column's buffer is only good until the statement steps again.
    QString text(sqlite3_stmt* st, int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        if (!p) return QString();
        const int n = sqlite3_column_bytes(st, c);
        if (const auto known = pool_.constFind(QByteArray::fromRawData(p, n)); known != pool_.cend()) return *known;
        const QString s = QString::fromUtf8(p, n);
        pool_.insert(QByteArray(p, n), s);
        return s;
    }

private:
    QHash<QByteArray, QString> pool_;
};

// Reads the columns of kTradeColumns into the map; steps the statement to its end. A day's trades
// arrive together and are stored without the spare room of a growing list.
void collectTrades(Database& db, sqlite3_stmt* st, QHash<qint64, std::vector<StatsTrade>>& out) {
    // Rows must arrive grouped by day id; a day id met again later still lands in the same list,
    // because keep appends.
    TextPool pool;
    std::vector<StatsTrade> day;
    // Starting at 0 is harmless: keep returns at once while the day buffer is empty.
    qint64 dayId = 0;
    auto keep = [&] {
        if (day.empty()) return;
        std::vector<StatsTrade>& kept = out[dayId];
        // Reserving the exact combined size before moving leaves no spare capacity in the stored
        // list.
        kept.reserve(kept.size() + day.size());
        std::move(day.begin(), day.end(), std::back_inserter(kept));
        day.clear();
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st, 0);
        if (id != dayId) {
            keep();
            dayId = id;
        }
        StatsTrade t;
        t.ticksScalp = sqlite3_column_int64(st, 1);
        t.ticksRunner = sqlite3_column_int64(st, 2);
        t.contScalp = sqlite3_column_int64(st, 3);
        t.contRunner = sqlite3_column_int64(st, 4);
        t.sumTotal = sqlite3_column_double(st, 5);
        t.setup = pool.text(st, 6);
        t.market = pool.text(st, 7);
        t.id = sqlite3_column_int64(st, 8);
        // An empty direction reads as long, as the trade dialogs show it.
        t.isLong = sqlite3_column_type(st, 9) == SQLITE_NULL || sqlite3_column_int64(st, 9) != 0;
        day.push_back(std::move(t));
    }
    // Flushes the last day's trades, which no change of id triggered.
    keep();
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        db.fail();
    }
    sqlite3_reset(st);
}

}  // namespace

QHash<QString, double> readTickValues(Database& db) {
    QHash<QString, double> out;
    // Ordering by IdNoMarket with the contains check below keeps the first entered value for a
    // shared TickId.
    sqlite3_stmt* st = db.prepare(QStringLiteral("SELECT TickId, TickValue FROM markets ORDER BY IdNoMarket"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString id = text(st, 0);
        if (!out.contains(id)) out.insert(id, sqlite3_column_double(st, 1));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db.fail();
    return out;
}

QHash<qint64, std::vector<StatsTrade>> readTradesOfDays(Database& db, const QList<qint64>& dayIds) {
    QHash<qint64, std::vector<StatsTrade>> out;
    // An empty list returns without preparing a statement; the step below relies on at least one
    // id.
    if (dayIds.isEmpty()) return out;
    // The ids travel as one JSON array parameter, so any number of days is one statement.
    QByteArray ids = "[";
    for (qint64 id : dayIds) ids += QByteArray::number(id) + ',';
    // The trailing comma turns into the closing bracket. Example: ids 5 and 9 build "[5,9," and
    // then "[5,9]".
    ids[ids.size() - 1] = ']';
    sqlite3_stmt* st = db.prepare(QStringLiteral("SELECT %1 FROM trades t WHERE t.IdNoDays IN "
                                                 "(SELECT value FROM json_each(:ids)) ORDER BY t.IdNoDays, t.IdNoTrade")
                                      .arg(QLatin1String(kTradeColumns)));
    // SQLITE_TRANSIENT has SQLite copy the text, since ids is a local array.
    sqlite3_bind_text(st, 1, ids.constData(), int(ids.size()), SQLITE_TRANSIENT);
    collectTrades(db, st, out);
    fillTradeTimes(db, out);
    return out;
}

std::vector<StatsDay> readStatsDays(Database& db, const StatsFilter& f) {
    QStringList where{QStringLiteral("1=1")};
    QVariantMap params;
    if (f.from.isValid()) {
        where << QStringLiteral("d.Date >= :From");
        params.insert(QStringLiteral("From"), f.from.toString(Qt::ISODate));
    }
    if (f.to.isValid()) {
        where << QStringLiteral("d.Date <= :To");
        params.insert(QStringLiteral("To"), f.to.toString(Qt::ISODate));
    }
    if (f.accountId > 0) {
        where << QStringLiteral("d.IdNoAccount = :IdNoAccount");
        params.insert(QStringLiteral("IdNoAccount"), f.accountId);
    }
    QString cond = where.join(QStringLiteral(" AND "));
    // The tag condition's text is appended as it is, with no AND added here, and its parameters
    // join the same map.
    if (!f.tagFilterText.trimmed().isEmpty()) {
        const SqlCondition tags = tagFilterCondition(f.tagFilterText, QStringLiteral("d.Tags"));
        cond += tags.sql;
        params.insert(tags.params);
    }

    auto bindAll = [&](sqlite3_stmt* st) {
        // Every parameter is bound by name, with its first character (the ':' prefix) cut off; an
        // unnamed or unknown one binds an empty QVariant.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            bindValue(st, i, name ? params.value(QString::fromUtf8(name + 1)) : QVariant());
        }
    };

    std::vector<StatsDay> days;
    // This order decides the order in which callers feed the days to StatisticsRun.
    sqlite3_stmt* st = db.prepare(QStringLiteral("SELECT d.IdNoDays, d.Date, d.SumTrades, d.Tags FROM days d WHERE %1 "
                                                 "ORDER BY d.Date, d.IdNoAccount, d.Tags, d.IdNoDays")
                                      .arg(cond));
    bindAll(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        StatsDay d;
        d.id = sqlite3_column_int64(st, 0);
        d.date = QDate::fromString(text(st, 1), Qt::ISODate);
        d.sumTrades = sqlite3_column_double(st, 2);
        d.tags = text(st, 3);
        days.push_back(std::move(d));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db.fail();

    QHash<qint64, std::vector<StatsTrade>> trades;
    // The same condition on a join reads the trades of every listed day in one statement instead
    // of one per day.
    st = db.prepare(QStringLiteral("SELECT %1 FROM trades t JOIN days d ON d.IdNoDays = t.IdNoDays WHERE %2 "
                                   "ORDER BY t.IdNoDays, t.IdNoTrade")
                        .arg(QLatin1String(kTradeColumns), cond));
    bindAll(st);
    collectTrades(db, st, trades);
    fillTradeTimes(db, trades);
    // take moves the trades out of the map; a day without trades gets an empty list.
    for (StatsDay& d : days) d.trades = trades.take(d.id);
    return days;
}

}  // namespace bm
