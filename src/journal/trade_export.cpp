/*
 * Exports days and their trades as CSV: one SQL statement reads the days in the given order with
 * their account and trades, each row is built in memory, recorded entry and exit times of imported
 * trades are read in one call, and the buffer is written through QSaveFile. Every text column
 * passes spreadsheetText and every field passes csvField, while number columns are written plain
 * so a spreadsheet reads them as numbers. The header's 17 columns fix the positions used when the
 * times are filled in.
 */
#include "journal/trade_export.h"

#include <sqlite3.h>

#include <QSaveFile>

#include "journal/trade_times.h"
#include "platform/error.h"
#include "store/trade_calc.h"

namespace bm {

// The times sit at positions 14 and 15 of this list, which exportTradesCsv writes by index.
QStringList tradeExportHeader() {
    return {QStringLiteral("Date"),
            QStringLiteral("Account"),
            QStringLiteral("Day description"),
            QStringLiteral("Day tags"),
            QStringLiteral("Market"),
            QStringLiteral("Setup"),
            QStringLiteral("Side"),
            QStringLiteral("Scalp contracts"),
            QStringLiteral("Scalp ticks"),
            QStringLiteral("Runner contracts"),
            QStringLiteral("Runner ticks"),
            QStringLiteral("Fees"),
            QStringLiteral("Result"),
            QStringLiteral("Entry price"),
            QStringLiteral("Entry time"),
            QStringLiteral("Exit time"),
            QStringLiteral("Remark")};
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    // Example: a"b,c becomes "a""b,c".
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString spreadsheetText(const QString& text) {
    // Only the first character is checked; an empty text comes back unchanged. Example: -5 typed
    // as a remark becomes '-5.
    if (text.isEmpty()) return text;
    switch (text.front().unicode()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return QLatin1Char('\'') + text;
        default:
            return text;
    }
}

namespace {

// A text column: what the trader typed or an export file brought in.
QString col(sqlite3_stmt* st, int c) {
    // A NULL column gives an empty field, not the text of a NULL.
    if (sqlite3_column_type(st, c) == SQLITE_NULL) return QString();
    return spreadsheetText(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
}

QString number(sqlite3_stmt* st, int c) {
    return sqlite3_column_type(st, c) == SQLITE_NULL ? QString() : QString::number(sqlite3_column_int64(st, c));
}

// Money with a point and two decimals, no grouping: what every spreadsheet reads as a number.
QString money(sqlite3_stmt* st, int c) {
    // Rounded by roundMoney, then always two decimals. Example: -12.5 gives -12.50.
    return sqlite3_column_type(st, c) == SQLITE_NULL
               ? QString()
               : QString::number(roundMoney(sqlite3_column_double(st, c)), 'f', 2);
}

}  // namespace

ExportSummary exportTradesCsv(Database& db, const QList<qint64>& dayIds, const QString& file) {
    ExportSummary sum;
    QByteArray ids = "[";
    for (qint64 id : dayIds) ids += QByteArray::number(id) + ',';
    // Chopping only past the "[" makes an empty list "[]", which selects no days.
    if (ids.size() > 1) ids.chop(1);
    ids += ']';
    // The days in the order given; the account's name where it exists.
    sqlite3_stmt* st = db.prepare(QStringLiteral(
        "SELECT d.IdNoDays, d.Date, a.Description, d.Description, d.Tags, t.IdNoTrade, t.Market, t.TradeSetup, "
        "t.LongOrShort, t.ContScalp, t.TicksScalp, t.ContRunner, t.TicksRunner, t.SumFees, t.SumTotal, "
        "t.PriceEntry, t.Description "
        "FROM json_each(:ids) j JOIN days d ON d.IdNoDays = j.value "
        "LEFT JOIN Accounts a ON a.IdNoAccount = d.IdNoAccount "
        "LEFT JOIN trades t ON t.IdNoDays = d.IdNoDays ORDER BY j.key, t.IdNoTrade"));
    sqlite3_bind_text(st, 1, ids.constData(), int(ids.size()), SQLITE_TRANSIENT);

    struct Line {
        QStringList fields;
        qint64 tradeId = 0;
    };
    std::vector<Line> lines;
    QList<qint64> tradeIds;
    qint64 lastDay = -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 day = sqlite3_column_int64(st, 0);
        // A day is counted when its id differs from the previous row's, so its several trade rows
        // count it once.
        if (day != lastDay) ++sum.days;
        lastDay = day;
        Line l;
        l.fields = {col(st, 1), col(st, 2), col(st, 3), col(st, 4)};
        // A NULL trade id marks the lone row of a day without trades.
        if (sqlite3_column_type(st, 5) != SQLITE_NULL) {
            ++sum.trades;
            l.tradeId = sqlite3_column_int64(st, 5);
            tradeIds << l.tradeId;
            const bool isLong = sqlite3_column_type(st, 8) == SQLITE_NULL || sqlite3_column_int64(st, 8) != 0;
            l.fields << col(st, 6) << col(st, 7) << (isLong ? QStringLiteral("Long") : QStringLiteral("Short"))
                     << number(st, 9) << number(st, 10) << number(st, 11) << number(st, 12) << money(st, 13)
                     << money(st, 14)
                     << (sqlite3_column_type(st, 15) == SQLITE_NULL
                             ? QString()
                             : QString::number(sqlite3_column_double(st, 15), 'g', 12))
                     << QString() << QString() << col(st, 16);
        } else {
            // Thirteen empty trade columns give this line the header's 17 fields.
            for (int i = 0; i < 13; ++i) l.fields << QString();
        }
        lines.push_back(std::move(l));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db.fail();

    // The times are read only after the statement above is reset, in one call for all trade ids.
    const QHash<qint64, TradeTimes> times = readTradeTimes(db, tradeIds);
    // UTF-8 byte-order mark in front of the header.
    QByteArray out("\xEF\xBB\xBF");
    auto put = [&](const QStringList& fields) {
        QStringList q;
        q.reserve(fields.size());
        for (const QString& f : fields) q << csvField(f);
        out += q.join(QLatin1Char(',')).toUtf8();
        out += "\r\n";
    };
    put(tradeExportHeader());
    for (Line& l : lines) {
        // tradeId 0 marks a line without a trade, which takes no times.
        if (l.tradeId) {
            const auto t = times.constFind(l.tradeId);
            if (t != times.cend()) {
                l.fields[14] = spreadsheetText(t->entryText);
                l.fields[15] = spreadsheetText(t->exitText);
            }
        }
        put(l.fields);
    }

    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file as it
    // was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(file, f.errorString()));
    return sum;
}

}  // namespace bm
