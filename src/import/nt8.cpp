#include "import/nt8.h"

#include "import/fields.h"
#include "import/text_lines.h"

namespace bm::imp {

Outcome ImportNT8(ImportRun& run, TextLines& lines, const QString& dateFormat) {
    ImportSink& sink = run.sink();
    auto stop = [&](const QString& text) {
        sink.warning(text);
        return Outcome::Stopped;
    };
    QString header, line;
    if (!lines.next(header) || !lines.next(line)) return stop(QStringLiteral("CSV file is empty or has no data!"));
    QChar delimiter;
    if (header.contains(QLatin1Char(';')))
        delimiter = QLatin1Char(';');
    else if (header.contains(QLatin1Char(',')))
        delimiter = QLatin1Char(',');
    else
        return stop(QStringLiteral("Unknown CSV delimiter!"));

    qint64 n = 1;
    do {
        sink.progress(lines.bytesRead(), lines.size());
        sink.processEvents();
        const QString row = QString::number(n);
        const QStringList f = SplitPlain(line, delimiter);
        if (f.size() < 15) return stop(QStringLiteral("Invalid CSV line at row ") + row + QStringLiteral(": ") + line);
        const QString dateText = TextBeforeBlank(f[8]);
        const std::optional<QDate> date = ParseImportDate(dateText, dateFormat);
        if (!date) return stop(QStringLiteral("Invalid date format at row ") + row + QStringLiteral(": ") + dateText);
        const QChar sep = DetectDecimalSeparator(f[6]);
        if (sep.isNull())
            return stop(QStringLiteral("Could not locate decimal separator in row ") + row + QStringLiteral(": ") + f[6]);
        ImportedTrade t;
        t.market = TextBeforeBlank(f[1]);
        const auto entry = ToNumber(NormalizeNumberText(f[6], sep), sep);
        if (!entry) return stop(QStringLiteral("Invalid price format at row ") + row + QStringLiteral(": ") + f[6]);
        const auto exit = ToNumber(NormalizeNumberText(f[7], sep), sep);
        if (!exit) return stop(QStringLiteral("Invalid price format at row ") + row + QStringLiteral(": ") + f[7]);
        const auto profit = ToNumber(NormalizeNumberText(f[12], sep), sep);
        if (!profit) return stop(QStringLiteral("Invalid profit format at row ") + row + QStringLiteral(": ") + f[12]);
        const auto fees = ToNumber(NormalizeNumberText(f[14], sep), sep);
        if (!fees) return stop(QStringLiteral("Invalid fees format at row ") + row + QStringLiteral(": ") + f[14]);
        const auto qty = ToWholeNumber(f[5].trimmed());
        if (!qty)
            return stop(QStringLiteral("Invalid integer in Qty field at row ") + row + QStringLiteral(": ") + f[5]);
        t.isLong = f[4].trimmed().toUpper() == QLatin1String("LONG");
        const ImportRun::TickSize tick =
            run.LookUpTickSize(t.market, QStringLiteral(" was not found. Number of ticks cannot be calculated"));
        if (tick.stop) return Outcome::Stopped;
        if (tick.found && tick.size == 0)
            return stop(QStringLiteral("Tick value is zero for market: ") + t.market);
        t.ticks = tick.found ? TicksFromDifference(t.isLong ? *exit - *entry : *entry - *exit, tick.size) : 0;
        t.priceEntry = *entry;
        t.sumTotal = *profit;
        t.sumFees = *fees;
        t.contracts = *qty;
        run.StoreImportedTrade(*date, t);
        ++n;
    } while (lines.next(line));
    return Outcome::Completed;
}

}  // namespace bm::imp
