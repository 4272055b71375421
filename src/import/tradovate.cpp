#include "import/tradovate.h"

#include <QTime>
#include <utility>

#include "import/fields.h"
#include "import/read_ahead.h"
#include "import/text_lines.h"
#include "platform/error.h"

namespace bm::imp {

namespace {

int twoDigits(const QString& text, qsizetype from) {
    const QString piece = text.mid(std::max<qsizetype>(0, from), 2);
    const auto v = ToWholeNumber(piece);
    if (!v) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(piece));
    return *v;
}

// The time of day written in the last eight characters, hh:mm:ss on a 24-hour clock.
QTime TimeOfDayFromTail(const QString& text) {
    const qsizetype l = text.size();
    const int h = twoDigits(text, l - 8), m = twoDigits(text, l - 5), s = twoDigits(text, l - 2);
    const QTime t(h, m, s);
    if (!t.isValid()) throw Error(QStringLiteral("Invalid argument to time encode"));
    return t;
}

double numberOr(const QString& text, QChar sep, double def) {
    return ToNumber(NormalizeNumberText(text, sep), sep).value_or(def);
}

// One line as the worker read it: the trade, or the message that stops the run at it.
struct TradovateRow {
    qint64 position = 0;
    QString stop;
    bool blank = false;
    QDate date;
    ImportedTrade trade;
};

TradovateRow parseTradovateLine(const QString& line, qint64 n) {
    TradovateRow r;
    if (QStringView(line).trimmed().isEmpty()) {
        r.blank = true;  // an editor's empty line at the end of the file
        return r;
    }
    const QStringList f = SplitCsv(line);
    if (f.size() < 12) {
        r.stop = QStringLiteral("Invalid CSV line at row ") + QString::number(n) + QStringLiteral(": ") + line;
        return r;
    }
    const QTime buyTime = TimeOfDayFromTail(f[10]);
    const QTime sellTime = TimeOfDayFromTail(f[11]);
    const QString dateText = TextBeforeBlank(f[10]);
    const std::optional<QDate> date = ParseImportDate(dateText, QStringLiteral("MM/DD/YYYY"));
    if (!date) {
        r.stop = QStringLiteral("Invalid date format: ") + dateText;
        return r;
    }
    // The whole stamps decide, so a trade that crosses midnight keeps its direction; equal
    // stamps count as short, and an unreadable sell date leaves the times of day alone.
    bool isLong = sellTime > buyTime;
    if (const auto sellDate = ParseImportDate(TextBeforeBlank(f[11]), QStringLiteral("MM/DD/YYYY")))
        isLong = std::pair(*sellDate, sellTime) > std::pair(*date, buyTime);
    const QChar sep = RowDecimalSeparator(f[7], {f[8], f[9], f[3]});
    if (sep.isNull()) {
        r.stop = QStringLiteral("Could not locate decimal separator in row ") + QString::number(n) +
                 QStringLiteral(": ") + f[7];
        return r;
    }
    const double buy = numberOr(f[7], sep, 0), sell = numberOr(f[8], sep, 0);
    ImportedTrade& t = r.trade;
    t.market = f[0].chopped(std::min<qsizetype>(2, f[0].size()));
    t.isLong = isLong;
    t.priceEntry = isLong ? buy : sell;
    t.priceTargetScalp = isLong ? sell : buy;
    t.sumTotal = numberOr(f[9], sep, 0);
    t.contracts = ToWholeNumber(f[6]).value_or(0);
    t.ticks = TicksFromDifference(sell - buy, numberOr(f[3], sep, 1));
    // The two fills name the trade; the stamps are kept as written, entry first.
    t.identity = TradeIdentity("tradovate", {f[4], f[5]});
    t.entryTime = isLong ? f[10] : f[11];
    t.exitTime = isLong ? f[11] : f[10];
    r.date = *date;
    return r;
}

}  // namespace

Outcome ImportTradovate(ImportRun& run, TextLines& lines) {
    ImportSink& sink = run.sink();
    QString header;
    if (!lines.next(header)) return Outcome::Completed;  // not even a header: nothing to read
    const qint64 size = lines.lineCount();
    ReadAhead<TradovateRow> rows(lines, parseTradovateLine);
    TradovateRow r;
    while (rows.next(r)) {
        sink.progress(r.position, size);
        sink.processEvents();
        if (r.blank) continue;
        if (!r.stop.isEmpty()) {
            sink.warning(r.stop);
            return Outcome::Stopped;
        }
        run.StoreImportedTrade(r.date, r.trade);
    }
    return Outcome::Completed;
}

void IdentitiesTradovate(TextLines& lines, const EachIdentity& each) {
    QString header;
    if (!lines.next(header)) return;
    ReadAhead<TradovateRow> rows(lines, parseTradovateLine);
    TradovateRow r;
    for (;;) {
        try {
            if (!rows.next(r)) return;
        } catch (const Error&) {
            // The run stops at this row with the error; the rows before it are the file's trades.
            return;
        }
        if (r.blank) continue;
        if (!r.stop.isEmpty()) return;
        each(r.trade.identity);  // a look-up that fails is the caller's to report
    }
}

}  // namespace bm::imp
