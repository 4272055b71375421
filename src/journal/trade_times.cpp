/*
 * Derives trade times from the texts an import recorded: split finds the first clock time in a
 * text, with optional seconds, fraction and AM or PM, and gives its second of the day and the date
 * text before it. secondOfDay and heldSeconds build on split; readTradeTimes loads the
 * ImportedTrades rows of given trade ids with their texts, times, MAE and MFE, and fillTradeTimes
 * copies those onto the trades of a day map. An unknown or unreadable time is -1 throughout.
 */
#include "journal/trade_times.h"

#include <sqlite3.h>

#include <QDate>
#include <QRegularExpression>

#include "store/import_history_schema.h"

namespace bm {

namespace {

struct Split {
    qint32 second = -1;
    QString date;  // the text before the time, blanks and a "T" trimmed
};

// Takes the first match only; a fraction of a second is accepted and dropped. Example: "1:05:30
// PM" gives 13 hours, so 47130; "12:10 AM" gives 600.
Split split(const QString& text) {
    static const QRegularExpression time(
        QStringLiteral("(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:[.,]\\d+)?\\s*([AaPp][Mm])?"));
    Split s;
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch()) return s;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt(), sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ap = m.captured(4).toUpper();
    if (!ap.isEmpty()) {
        // With AM or PM the hour must be 1 to 12; 12 becomes 0 before 12 is added for PM.
        if (h < 1 || h > 12) return s;
        h = h % 12 + (ap == QLatin1String("PM") ? 12 : 0);
    }
    if (h > 23 || min > 59 || sec > 59) return s;
    s.second = h * 3600 + min * 60 + sec;
    s.date = text.left(m.capturedStart()).trimmed();
    // A time joined to its date by "T" leaves the date text without that trailing "T".
    if (s.date.endsWith(QLatin1Char('T'))) s.date.chop(1);
    return s;
}

}  // namespace

qint32 secondOfDay(const QString& text) { return split(text).second; }

qint32 heldSeconds(const QString& entry, const QString& exit) {
    const Split a = split(entry), b = split(exit);
    if (a.second < 0 || b.second < 0) return -1;
    qint64 days = 0;
    // Equal date texts, including both empty, count as the same day with no parsing.
    if (a.date != b.date) {
        // Both dates in one export's form; the first form that reads both decides.
        static const char* const forms[] = {"yyyy-MM-dd", "M/d/yyyy", "d/M/yyyy", "d.M.yyyy", "yyyyMMdd", "M/d/yy"};
        bool read = false;
        for (const char* f : forms) {
            const QDate da = QDate::fromString(a.date, QLatin1String(f)),
                        db = QDate::fromString(b.date, QLatin1String(f));
            if (da.isValid() && db.isValid()) {
                days = da.daysTo(db);
                read = true;
                break;
            }
        }
        if (!read) return -1;
    }
    // Example: entry 23:50 and exit 00:10 one day later give 86400 + 600 - 85800 = 1200. A
    // negative result or one past qint32 gives -1.
    const qint64 held = days * 86400 + b.second - a.second;
    return held >= 0 && held <= std::numeric_limits<qint32>::max() ? qint32(held) : -1;
}

QHash<qint64, TradeTimes> readTradeTimes(Database& db, const QList<qint64>& tradeIds) {
    QHash<qint64, TradeTimes> out;
    // Without the import history no table is queried and the result is empty.
    if (tradeIds.isEmpty() || !hasImportHistory(db)) return out;
    QByteArray ids = "[";
    for (qint64 id : tradeIds) ids += QByteArray::number(id) + ',';
    ids[ids.size() - 1] = ']';
    // The join keeps only rows whose trade still exists in the same day.
    sqlite3_stmt* st =
        db.prepare(QStringLiteral("SELECT i.IdNoTrade, i.EntryTime, i.ExitTime, i.MAE, i.MFE FROM ImportedTrades i "
                                  "JOIN trades t ON t.IdNoTrade = i.IdNoTrade AND t.IdNoDays = i.IdNoDays "
                                  "WHERE i.IdNoTrade IN (SELECT value FROM json_each(:ids))"));
    sqlite3_bind_text(st, 1, ids.constData(), int(ids.size()), SQLITE_TRANSIENT);
    auto text = [&](int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)).trimmed() : QString();
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        TradeTimes t;
        t.entryText = text(1);
        t.exitText = text(2);
        // An empty entry text gives -1 without parsing.
        t.entrySecond = t.entryText.isEmpty() ? -1 : secondOfDay(t.entryText);
        t.holdSeconds = heldSeconds(t.entryText, t.exitText);
        // A NULL MAE or MFE leaves the NaN of TradeTimes in place.
        if (sqlite3_column_type(st, 3) != SQLITE_NULL) t.mae = sqlite3_column_double(st, 3);
        if (sqlite3_column_type(st, 4) != SQLITE_NULL) t.mfe = sqlite3_column_double(st, 4);
        out.insert(sqlite3_column_int64(st, 0), t);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db.fail();
    return out;
}

void fillTradeTimes(Database& db, QHash<qint64, std::vector<StatsTrade>>& tradesByDay) {
    if (tradesByDay.isEmpty() || !hasImportHistory(db)) return;
    {
        // Most journals hold no imported trade: no list of every trade id for them.
        Statement any(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM ImportedTrades)"));
        // Returns before building the list of every trade id when ImportedTrades holds no row.
        if (!any.step() || sqlite3_column_int(any.handle(), 0) == 0) return;
    }
    QList<qint64> ids;
    for (const auto& day : tradesByDay)
        for (const StatsTrade& t : day) ids << t.id;
    const QHash<qint64, TradeTimes> times = readTradeTimes(db, ids);
    for (auto& day : tradesByDay)
        for (StatsTrade& t : day) {
            const auto it = times.constFind(t.id);
            // Trades without an imported row keep their -1 times and NaN MAE and MFE.
            if (it == times.cend()) continue;
            t.entrySecond = it->entrySecond;
            t.holdSeconds = it->holdSeconds;
            t.mae = it->mae;
            t.mfe = it->mfe;
        }
}

}  // namespace bm
