/*
 * Imports a delimited export of finished trades whose header names the columns. The header fixes
 * the delimiter and where the MAE and MFE columns sit; parseNt8Line then turns each later line
 * into a row on the ReadAhead worker, and ImportNT8 looks up each market's tick size, computes the
 * ticks and stores the trade, stopping with a warning at the first row that fails to parse.
 * IdentitiesNT8 runs the same parser only for trade identities and ends quietly where an import
 * would stop.
 */
#include "import/nt8.h"

#include "import/fields.h"
#include "import/read_ahead.h"
#include "import/text_lines.h"

namespace bm::imp {

namespace {

// One line as the worker read it: the trade, or the message that stops the run at it.
struct Nt8Row {
    // Set by ReadAhead to the line's number after the header, which also serves as the row number
    // in messages.
    qint64 position = 0;
    // Non-empty means the line failed and this text stops the run.
    QString stop;
    bool blank = false;
    QDate date;
    ImportedTrade trade;
    // The exit price is kept beside the trade, which has no exit column, for the tick count.
    double exit = 0;
};

// Where the grid has them, by their titles: the columns before them differ between versions.
struct Nt8Extra {
    // -1 when the header has no such title.
    qsizetype mae = -1, mfe = -1;
};

// Titles are compared trimmed; a title that appears twice keeps its last position.
Nt8Extra extraColumns(const QString& header, QChar delimiter) {
    const QList<QStringView> titles = QStringView(header).split(delimiter);
    Nt8Extra x;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (titles[i].trimmed() == QLatin1String("MAE")) x.mae = i;
        if (titles[i].trimmed() == QLatin1String("MFE")) x.mfe = i;
    }
    return x;
}

// A semicolon wins over a comma, so a header with both splits on ';'; a null QChar means neither
// was found.
QChar headerDelimiter(const QString& header) {
    if (header.contains(QLatin1Char(';'))) return QLatin1Char(';');
    if (header.contains(QLatin1Char(','))) return QLatin1Char(',');
    return QChar();
}

Nt8Row parseNt8Line(const QString& line, qint64 n, QChar delimiter, const QString& dateFormat, Nt8Extra extra) {
    Nt8Row r;
    // Editors and spreadsheets leave empty lines at the end of a file: no trade, no fault.
    if (QStringView(line).trimmed().isEmpty()) {
        r.blank = true;
        return r;
    }
    // The columns are views into the line: a row costs no copies until a message needs one.
    const QList<QStringView> f = QStringView(line).split(delimiter);
    // Builds the stop text from the message, the row number and the offending text, e.g. the third
    // data line with a bad date gives "Invalid date format at row 3: " followed by that text.
    auto at = [&](const char* text, QStringView shown) {
        r.stop = QLatin1String(text) + QString::number(n) + QStringLiteral(": ") + shown.toString();
        return std::move(r);
    };
    // Fifteen columns are needed because fields up to index 14 are read.
    if (f.size() < 15) return at("Invalid CSV line at row ", line);
    const QStringView dateText = TextBeforeBlank(f[8]);
    const std::optional<QDate> date = ParseImportDate(dateText, dateFormat);
    if (!date) return at("Invalid date format at row ", dateText);
    // The separator is judged on the entry price with exit, profit and fees as further evidence;
    // when none can be decided the row stops the run.
    const QChar sep = RowDecimalSeparator(f[6], {f[7], f[12], f[14]});
    if (sep.isNull()) return at("Could not locate decimal separator in row ", f[6]);
    ImportedTrade& t = r.trade;
    t.market = TextBeforeBlank(f[1]).toString();
    const auto entry = ReadNumber(f[6], sep);
    if (!entry) return at("Invalid price format at row ", f[6]);
    const auto exit = ReadNumber(f[7], sep);
    if (!exit) return at("Invalid price format at row ", f[7]);
    const auto profit = ReadNumber(f[12], sep);
    if (!profit) return at("Invalid profit format at row ", f[12]);
    const auto fees = ReadNumber(f[14], sep);
    if (!fees) return at("Invalid fees format at row ", f[14]);
    const auto qty = ToWholeNumber(f[5].trimmed());
    if (!qty) return at("Invalid integer in Qty field at row ", f[5]);
    // Any side other than LONG, in any case, is taken as short.
    t.isLong = f[4].trimmed().compare(QLatin1String("LONG"), Qt::CaseInsensitive) == 0;
    t.priceEntry = *entry;
    t.sumTotal = *profit;
    t.sumFees = *fees;
    t.contracts = *qty;
    // A trade is the same trade in a re-export, whatever its number and running totals say.
    t.identity = TradeIdentity("ninjatrader", {f[1], f[2], f[8], f[9], f[4], f[5], f[6], f[7]});
    t.entryTime = f[8].trimmed().toString();
    t.exitTime = f[9].trimmed().toString();
    // Each value is read only when the header had the column and this line reaches it; a value
    // that does not parse leaves it empty without stopping the row.
    if (extra.mae >= 0 && extra.mae < f.size()) t.mae = ReadNumber(f[extra.mae], sep);
    if (extra.mfe >= 0 && extra.mfe < f.size()) t.mfe = ReadNumber(f[extra.mfe], sep);
    r.date = *date;
    r.exit = *exit;
    return r;
}

}  // namespace

Outcome ImportNT8(ImportRun& run, TextLines& lines, const QString& dateFormat) {
    ImportSink& sink = run.sink();
    auto stop = [&](const QString& text) {
        sink.warning(text);
        return Outcome::Stopped;
    };
    QString header;
    if (!lines.next(header)) return stop(QStringLiteral("CSV file is empty or has no data!"));
    const QChar delimiter = headerDelimiter(header);
    // A header without a delimiter is reported as an empty file when no line follows it.
    if (delimiter.isNull()) {
        QString line;
        if (!lines.next(line)) return stop(QStringLiteral("CSV file is empty or has no data!"));
        return stop(QStringLiteral("Unknown CSV delimiter!"));
    }

    const qint64 size = lines.lineCount();
    const Nt8Extra extra = extraColumns(header, delimiter);
    ReadAhead<Nt8Row> rows(lines, [delimiter, &dateFormat, extra](const QString& line, qint64 n) {
        return parseNt8Line(line, n, delimiter, dateFormat, extra);
    });
    Nt8Row r;
    bool anyRow = false;
    while (rows.next(r)) {
        sink.progress(r.position, size);
        sink.processEvents();
        // Blank lines still move the bar but do not count as data.
        if (r.blank) continue;
        anyRow = true;
        // Trades stored before the failing row stay in the journal.
        if (!r.stop.isEmpty()) return stop(r.stop);
        ImportedTrade& t = r.trade;
        const ImportRun::TickSize tick =
            run.LookUpTickSize(t.market, QStringLiteral(" was not found. Number of ticks cannot be calculated"));
        // The trader cancelled at the missing-market question, which was already shown, so no
        // further message.
        if (tick.stop) return Outcome::Stopped;
        // A market that has a row but a zero tick size stops the run instead of counting ticks.
        if (tick.found && tick.size == 0) return stop(QStringLiteral("Tick value is zero for market: ") + t.market);
        t.ticks =
            tick.found ? TicksFromDifference(t.isLong ? r.exit - t.priceEntry : t.priceEntry - r.exit, tick.size) : 0;
        run.StoreImportedTrade(r.date, t);
    }
    // A file with only a header and blank lines is treated as empty.
    if (!anyRow) return stop(QStringLiteral("CSV file is empty or has no data!"));
    return Outcome::Completed;
}

void IdentitiesNT8(TextLines& lines, const QString& dateFormat, const EachIdentity& each) {
    QString header;
    if (!lines.next(header)) return;
    const QChar delimiter = headerDelimiter(header);
    if (delimiter.isNull()) return;
    // The MAE and MFE positions are left unset because only identities are read.
    ReadAhead<Nt8Row> rows(lines, [delimiter, &dateFormat](const QString& line, qint64 n) {
        return parseNt8Line(line, n, delimiter, dateFormat, Nt8Extra());
    });
    Nt8Row r;
    while (rows.next(r)) {
        if (r.blank) continue;
        // Ends at the first failing row, the same place an import would stop.
        if (!r.stop.isEmpty()) break;
        each(r.trade.identity);
    }
}

}  // namespace bm::imp
