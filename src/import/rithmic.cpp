#include "import/rithmic.h"

#include "import/fields.h"
#include "import/read_ahead.h"
#include "import/text_lines.h"

namespace bm::imp {

namespace {

// One line as the worker read it: a trade, a message to show before going on, or nothing.
struct RithmicRow {
    qint64 position = 0;
    QString warning;
    bool isTrade = false;
    QString lookUp;  // the market whose tick size the trade needs, empty without a contract line
    QDate date;
    ImportedTrade trade;
    double entry = 0, exit = 0;
};

// The worker's reading state: whether the trade lines have begun and the current contract.
struct RithmicReader {
    QString market;
    bool inTrades = false;

    RithmicRow parse(const QString& line) {
        RithmicRow r;
        if (QStringView(line).trimmed().isEmpty()) return r;  // an empty line, or only blanks
        const QStringList f = SplitCsv(line);
        // A cut-off trade line reads its missing columns as empty.
        auto col = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const QString first = f[0];
        if (first.compare(QLatin1String("Trade Date"), Qt::CaseInsensitive) == 0) {
            inTrades = true;
            return r;
        }
        if (first.size() >= 4 && first.size() <= 7) {
            market = first.chopped(2);
            return r;
        }
        if (first.size() < 8 || !inTrades || !ToWholeNumber(first.left(8))) return r;

        const QChar dot = QLatin1Char('.');
        const QDate date(ToWholeNumber(first.mid(0, 4)).value_or(-1), ToWholeNumber(first.mid(4, 2)).value_or(-1),
                         ToWholeNumber(first.mid(6, 2)).value_or(-1));
        if (!date.isValid() || date.year() < 1) {
            r.warning = QStringLiteral("Invalid trade date: ") + first;
            return r;
        }
        ImportedTrade& t = r.trade;
        t.isLong = col(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
        const auto entry = ToNumber(col(4), dot);
        const auto exit = ToNumber(col(8), dot);
        if (!entry || !exit) {
            r.warning = QStringLiteral("Error parsing prices: '%1' is not a valid floating point value")
                            .arg(entry ? col(8) : col(4));
            return r;
        }
        if (f.size() >= 14) {
            const auto result = ToNumber(col(13), dot), fees = ToNumber(col(12), dot);
            if (result && fees) {
                t.sumTotal = *result;
                t.sumFees = *fees;
            }
        }
        if (!t.sumFees) t.sumFees = 0.0;
        t.contracts = f.size() >= 11 ? ToWholeNumber(col(10)).value_or(1) : 1;
        // Without a contract line the first trade asks for an empty market; the trades are
        // filed under "Rithmic" from then on.
        r.lookUp = market;
        if (market.isEmpty()) market = QStringLiteral("Rithmic");
        t.market = market;
        // Whatever the line tells of its orders and times names the trade too.
        t.identity =
            TradeIdentity("rithmic", {market, first, col(2), col(4), col(8), col(10), col(3), col(5), col(6), col(7)});
        if (!col(5).isEmpty()) t.entryTime = col(5);
        if (!col(7).isEmpty()) t.exitTime = col(7);
        t.priceEntry = *entry;
        t.priceTargetScalp = *exit;
        r.isTrade = true;
        r.date = date;
        r.entry = *entry;
        r.exit = *exit;
        return r;
    }
};

}  // namespace

Outcome ImportRithmic(ImportRun& run, TextLines& lines) {
    ImportSink& sink = run.sink();
    const qint64 size = lines.lineCount();
    RithmicReader reader;
    ReadAhead<RithmicRow> rows(lines, [&reader](const QString& line, qint64) { return reader.parse(line); });
    RithmicRow r;
    while (rows.next(r)) {
        sink.progress(r.position, size);
        sink.processEvents();
        if (!r.warning.isEmpty()) sink.warning(r.warning);
        if (!r.isTrade) continue;
        const ImportRun::TickSize tick = run.LookUpTickSize(
            r.lookUp, QStringLiteral(" was not found. Number of ticks for each trade cannot be calculated"));
        if (tick.stop) return Outcome::Stopped;
        ImportedTrade& t = r.trade;
        t.ticks = TicksFromDifference(t.isLong ? r.exit - r.entry : r.entry - r.exit, tick.size);
        run.StoreImportedTrade(r.date, t);
    }
    return Outcome::Completed;
}

void IdentitiesRithmic(TextLines& lines, const EachIdentity& each) {
    RithmicReader reader;
    ReadAhead<RithmicRow> rows(lines, [&reader](const QString& line, qint64) { return reader.parse(line); });
    RithmicRow r;
    while (rows.next(r))
        if (r.isTrade) each(r.trade.identity);
}

}  // namespace bm::imp
