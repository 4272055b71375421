#include "import/rithmic.h"

#include "import/fields.h"
#include "import/text_lines.h"

namespace bm::imp {

Outcome ImportRithmic(ImportRun& run, TextLines& lines) {
    ImportSink& sink = run.sink();
    const QChar dot = QLatin1Char('.');
    QString market;
    bool inTrades = false;
    QString line;
    while (lines.next(line)) {
        sink.progress(lines.bytesRead(), lines.size());
        sink.processEvents();
        const QStringList f = SplitCsv(line);
        if (f.isEmpty()) continue;
        // A cut-off trade line reads its missing columns as empty.
        auto col = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const QString first = f[0];
        if (first.compare(QLatin1String("Trade Date"), Qt::CaseInsensitive) == 0) {
            inTrades = true;
            continue;
        }
        if (first.size() >= 4 && first.size() <= 7) {
            market = first.chopped(2);
            continue;
        }
        if (first.size() < 8 || !inTrades || !ToWholeNumber(first.left(8))) continue;

        const QDate date(ToWholeNumber(first.mid(0, 4)).value_or(-1), ToWholeNumber(first.mid(4, 2)).value_or(-1),
                         ToWholeNumber(first.mid(6, 2)).value_or(-1));
        if (!date.isValid() || date.year() < 1) {
            sink.warning(QStringLiteral("Invalid trade date: ") + first);
            continue;
        }
        ImportedTrade t;
        t.isLong = col(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
        const auto entry = ToNumber(col(4), dot);
        const auto exit = ToNumber(col(8), dot);
        if (!entry || !exit) {
            sink.warning(QStringLiteral("Error parsing prices: '%1' is not a valid floating point value")
                             .arg(entry ? col(8) : col(4)));
            continue;
        }
        const ImportRun::TickSize tick = run.LookUpTickSize(
            market, QStringLiteral(" was not found. Number of ticks for each trade cannot be calculated"));
        if (tick.stop) return Outcome::Stopped;
        t.ticks = TicksFromDifference(t.isLong ? *exit - *entry : *entry - *exit, tick.size);
        if (f.size() >= 14) {
            const auto result = ToNumber(col(13), dot), fees = ToNumber(col(12), dot);
            if (result && fees) {
                t.sumTotal = *result;
                t.sumFees = *fees;
            }
        }
        if (!t.sumFees) t.sumFees = 0.0;
        t.contracts = f.size() >= 11 ? ToWholeNumber(col(10)).value_or(1) : 1;
        if (market.isEmpty()) market = QStringLiteral("Rithmic");
        t.market = market;
        t.priceEntry = *entry;
        t.priceTargetScalp = *exit;
        run.StoreImportedTrade(date, t);
    }
    return Outcome::Completed;
}

}  // namespace bm::imp
