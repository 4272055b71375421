// Real exports that traders committed to public repositories, read from the shared samples folder
// when it is there (nothing of it is copied here): every stored trade is compared with its file's
// own columns, read here without the importers' parsers, and every file's total with the journal.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "import_test_util.h"

using bm::imp::Outcome;
using bm::imp::Platform;

namespace {

// Returns the folder from BM_IMPORT_SAMPLES if set, otherwise the first existing candidate beside
// the source tree. The empty string it returns when none exists makes the test skip.
QString samplesDir() {
    const QString set = qEnvironmentVariable("BM_IMPORT_SAMPLES");
    if (!set.isEmpty()) return set;
    // Beside the repository, or beside the folder of worktrees.
    for (const char* up : {"/../shared/import-samples", "/../../shared/import-samples"}) {
        // cleanPath folds the ".." parts, so the isDir check and later paths use one normal form.
        const QString dir = QDir::cleanPath(QStringLiteral(BM_SOURCE_DIR) + QLatin1String(up));
        if (QFileInfo(dir).isDir()) return dir;
    }
    return QString();
}

// Decodes the file as Latin-1, so every byte becomes one character and decoding cannot fail.
// Trailing CR is dropped and lines holding only whitespace are skipped. A file that fails to open
// records a failure and yields an empty list.
QStringList fileLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList out;
    // The loop variable is a copy, so chop works on it without touching the split list.
    for (QString line : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.trimmed().isEmpty()) out << line;
    }
    return out;
}

// Quotes enclose a column that may hold the delimiter.
QStringList csvColumns(const QString& line) {
    // The list starts with one empty column, so a line with no comma still gives one column. Quote
    // marks toggle the quoted state and are never copied. For example, a,"1,250",b gives a | 1,250
    // | b.
    QStringList out{QString()};
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            out << QString();
        else
            out.last() += c;
    }
    return out;
}

// "$1,250.00", "($98.50)", "$(1,020.00)", "-1,00 $", "1.250,00 $"
double money(QString t, bool decimalComma) {
    t.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    const bool negative = t.contains(QLatin1Char('('));
    t.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    if (decimalComma)
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else
        t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    EXPECT_TRUE(ok) << t.toStdString();
    return negative ? -v : v;
}

// Holds the columns of one stored trade. target and fees are optional because the stored columns
// may be NULL.
struct Trade {
    QString date, market;
    double entry = 0;
    std::optional<double> target;
    double total = 0;
    bool isLong = false;
    qint64 ticks = 0, contracts = 0;
    std::optional<double> fees;
};

// Renders a trade for the failure message that shows the file row beside the stored one.
QString describe(const Trade& t) {
    auto opt = [](const std::optional<double>& v) { return v ? QString::number(*v, 'f', 4) : QStringLiteral("-"); };
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 ticks %8 x %9")
        .arg(t.date, t.market, QString::number(t.entry, 'f', 4), opt(t.target), QString::number(t.total, 'f', 2),
             t.isLong ? "long" : "short", opt(t.fees))
        .arg(t.ticks)
        .arg(t.contracts);
}

// Prices and sums match within 1e-9. An optional field matches only if both sides are empty, or
// both hold close values.
bool same(const Trade& a, const Trade& b) {
    auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    auto nearOpt = [&](const std::optional<double>& x, const std::optional<double>& y) {
        return x.has_value() == y.has_value() && (!x || near(*x, *y));
    };
    return a.date == b.date && a.market == b.market && near(a.entry, b.entry) && nearOpt(a.target, b.target) &&
           near(a.total, b.total) && a.isLong == b.isLong && a.ticks == b.ticks && a.contracts == b.contracts &&
           nearOpt(a.fees, b.fees);
}

// The Trades grid by its column titles; NQ and MNQ move in quarters.
QList<Trade> nt8Trades(const QStringList& lines, const QString& dateFormat) {
    // A semicolon in the header means the European shape, which also uses decimal commas. Rows are
    // split on the plain delimiter, without quote handling.
    const QChar delimiter = lines[0].contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const bool comma = delimiter == QLatin1Char(';');
    const QStringList head = lines[0].split(delimiter);
    // Looks columns up by their header title, so the column order in the file does not matter.
    auto col = [&](const QStringList& row, const char* title) { return row[head.indexOf(QLatin1String(title))]; };
    QList<Trade> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList row = lines[i].split(delimiter);
        Trade t;
        // Only the date part before the first space is parsed with the sample's Qt format and
        // rewritten as ISO, which is how days store dates.
        t.date =
            QDate::fromString(col(row, "Entry time").section(QLatin1Char(' '), 0, 0), dateFormat).toString(Qt::ISODate);
        // "MES 03-25" becomes "MES": the contract month is dropped.
        t.market = col(row, "Instrument").section(QLatin1Char(' '), 0, 0);
        t.isLong = col(row, "Market pos.") == QLatin1String("Long");
        t.contracts = col(row, "Qty").toLongLong();
        t.entry = money(col(row, "Entry price"), comma);
        const double exit = money(col(row, "Exit price"), comma);
        t.total = money(col(row, "Profit"), comma);
        t.fees = money(col(row, "Commission"), comma);
        // Fixed quarter ticks, matching the 0.25 tick size of NQ and MNQ added below. A long from
        // 4500.25 to 4501.5 gives 5 ticks, and shorts are negated so that gains count up.
        t.ticks = std::lround((exit - t.entry) / 0.25) * (t.isLong ? 1 : -1);
        out << t;
    }
    return out;
}

// Tradovate rows hold a buy and a sell side. Unlike nt8Trades, the target is set from the exit
// side and fees stay empty.
QList<Trade> tradovateTrades(const QStringList& lines) {
    const QStringList head = csvColumns(lines[0]);
    QList<Trade> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList row = csvColumns(lines[i]);
        auto col = [&](const char* title) { return row[head.indexOf(QLatin1String(title))]; };
        const QString stamp = QStringLiteral("MM/dd/yyyy HH:mm:ss");
        const QDateTime bought = QDateTime::fromString(col("boughtTimestamp"), stamp);
        const QDateTime sold = QDateTime::fromString(col("soldTimestamp"), stamp);
        EXPECT_TRUE(bought.isValid() && sold.isValid()) << lines[i].toStdString();
        const double buy = col("buyPrice").toDouble(), sell = col("sellPrice").toDouble();
        Trade t;
        t.date = bought.date().toString(Qt::ISODate);
        // Drops the last two characters of the symbol, so "NQH5" would become "NQ".
        t.market = col("symbol").chopped(2);
        // Selling after buying means long. Equal timestamps count as short.
        t.isLong = sold > bought;
        t.entry = t.isLong ? buy : sell;
        t.target = t.isLong ? sell : buy;
        t.total = money(col("pnl"), false);
        t.contracts = col("qty").toLongLong();
        // There is no sign flip: sell minus buy is the gain for either direction. For example,
        // with a 0.25 tick, sell 101 and buy 100 give 4 ticks.
        t.ticks = std::lround((sell - buy) / col("_tickSize").toDouble());
        out << t;
    }
    return out;
}

// Reads the stored trades in id order, which is the order the rows were imported. The date comes
// from the day each trade joins.
QList<Trade> storedTrades(bm::Database& db) {
    QList<Trade> out;
    sqlite3_stmt* s = db.prepare(
        "SELECT d.Date, t.Market, t.PriceEntry, t.PriceTargetScalp, t.SumTotal, t.LongOrShort, t.TicksScalp, "
        "t.ContScalp, t.SumFees FROM trades t JOIN days d ON d.IdNoDays = t.IdNoDays ORDER BY t.IdNoTrade");
    while (sqlite3_step(s) == SQLITE_ROW) {
        // A NULL column becomes nullopt, so it matches the file-side optional fields.
        auto opt = [&](int c) {
            return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt
                                                            : std::optional<double>(sqlite3_column_double(s, c));
        };
        Trade t;
        t.date = bm::columnValue(s, 0).toString();
        t.market = bm::columnValue(s, 1).toString();
        t.entry = sqlite3_column_double(s, 2);
        t.target = opt(3);
        t.total = sqlite3_column_double(s, 4);
        t.isLong = sqlite3_column_int(s, 5) != 0;
        t.ticks = sqlite3_column_int64(s, 6);
        t.contracts = sqlite3_column_int64(s, 7);
        t.fees = opt(8);
        out << t;
    }
    // Resets the statement after the last step, leaving it ready to run again.
    sqlite3_reset(s);
    return out;
}

double journalTotal(bm::Database& db) {
    // TOTAL returns 0.0 when there are no days, not NULL, so the step always yields a row.
    sqlite3_stmt* s = db.prepare("SELECT TOTAL(SumTrades) FROM days");
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const double v = sqlite3_column_double(s, 0);
    sqlite3_reset(s);
    return v;
}

}  // namespace

TEST(ImportSamples, EveryRealExportIsStoredAsItsFileSays) {
    const QString dir = samplesDir();
    // Without a samples folder the test is skipped, not failed.
    if (dir.isEmpty()) GTEST_SKIP() << "no import samples beside the repository (or in BM_IMPORT_SAMPLES)";
    struct Sample {
        const char* file;
        Platform platform;
        const char* format;  // the trader's choice in the window, and how the test reads the dates
        const char* qtFormat;
        int trades;
        double total;      // the file's own, as a spreadsheet adds it up
        const char* stop;  // the message that stops the run, or null
    };
    // The first sample must stop at its first row with the shown message and store nothing, so its
    // counts are zero.
    const Sample samples[] = {
        {"ninjatrader/futurestradinglog__executions__NinjaTrader Grid 2025-01-28 11-21 AM.csv", Platform::NinjaTrader,
         "MM/DD/YYYY", "", 0, 0, "Invalid date format at row 1: 258aa78f1aaa420ea8de80a4c1292789"},
        {"ninjatrader/tdtrader76__NinjaTrader Grid 2026-02-17 12-20 .csv", Platform::NinjaTrader, "DD/MM/YYYY",
         "dd/MM/yyyy", 40, -711.52, nullptr},
        {"ninjatrader/toine__NinjaTrader Grid 2025-05-13 08-18 PM.csv", Platform::NinjaTrader, "MM/DD/YYYY", "M/d/yyyy",
         525, 4836, nullptr},
        {"ninjatrader/toine__NinjaTrader Grid 2025-05-15 07-53 PM.csv", Platform::NinjaTrader, "MM/DD/YYYY", "M/d/yyyy",
         1092, 5669, nullptr},
        {"ninjatrader/toine__NinjaTrader Grid 2025-05-24 12-52 AM.csv", Platform::NinjaTrader, "MM/DD/YYYY", "M/d/yyyy",
         1191, 1389, nullptr},
        // Whole-number YM prices from row 3 on.
        {"tradovate/aitradereports__Performance (1).csv", Platform::Tradovate, "", "", 52, -281.25, nullptr},
        {"tradovate/aitradereports__Performance (2).csv", Platform::Tradovate, "", "", 71, 1565.75, nullptr},
        {"tradovate/aitradereports__Performance.csv", Platform::Tradovate, "", "", 43, 364, nullptr},
        // "$1,250.00" and "$(1,020.00)".
        {"tradovate/brknolan4__Performance (7).csv", Platform::Tradovate, "", "", 429, 4676.5, nullptr},
        {"tradovate/hamtaro777__Performance_trdovate.csv", Platform::Tradovate, "", "", 10, 136.25, nullptr},
        // Whole-number MBT prices from row 6 on.
        {"tradovate/leedaniel720__Performance.csv", Platform::Tradovate, "", "", 39, 13, nullptr},
        {"tradovate/tradingrecords__Performance.csv", Platform::Tradovate, "", "", 221, -140, nullptr},
    };
    // Every export of the folder is in the table: a new sample is not passed over.
    QStringList known;
    // Any file in the three subfolders that has no table entry fails the test. That includes
    // rithmic, where the table lists none.
    for (const Sample& s : samples) known << QString::fromUtf8(s.file);
    for (const char* sub : {"ninjatrader", "tradovate", "rithmic"})
        for (const QString& name : QDir(dir + "/" + sub).entryList(QDir::Files))
            EXPECT_TRUE(known.contains(QString::fromLatin1(sub) + "/" + name)) << name.toStdString();

    for (const Sample& s : samples) {
        SCOPED_TRACE(s.file);
        const QString path = dir + "/" + QString::fromUtf8(s.file);
        // ASSERT here ends the whole test, not just this sample.
        ASSERT_TRUE(QFileInfo(path).isFile());
        bmtest::ImportJournal j;
        // nt8Trades assumes quarter ticks for these markets, so both are registered with a 0.25
        // tick size.
        bmtest::addMarket(j.db, "NQ", 5, 4.2, "E-mini Nasdaq", 0.25);
        bmtest::addMarket(j.db, "MNQ", 0.5, 0.74, "Micro Nasdaq", 0.25);
        const Outcome outcome = bm::imp::runImport(s.platform, path, QString::fromLatin1(s.format), j.db, 0, j.sink);
        const QStringList lines = fileLines(path);
        // A stopping sample must show exactly its warning and leave the trades table empty.
        if (s.stop) {
            EXPECT_EQ(outcome, Outcome::Stopped);
            EXPECT_EQ(j.sink.shown, QStringList{"warning: " + QString::fromUtf8(s.stop)});
            EXPECT_EQ(bmtest::countRows(j.db, "trades"), 0);
            continue;
        }
        EXPECT_EQ(outcome, Outcome::Completed);
        EXPECT_EQ(j.sink.shown, QStringList{"information: " + QStringLiteral("Import complete")});
        // The expected trades are rebuilt from the file's own columns, not by the importers'
        // parsers.
        const QList<Trade> want = s.platform == Platform::NinjaTrader
                                      ? nt8Trades(lines, QString::fromLatin1(s.qtFormat))
                                      : tradovateTrades(lines);
        const QList<Trade> got = storedTrades(j.db);
        // Checks the count against the table, so a file read as empty cannot pass with zero
        // comparisons.
        ASSERT_EQ(want.size(), s.trades);
        ASSERT_EQ(got.size(), want.size());
        // Stops at the first differing row and prints both versions of it.
        for (qsizetype i = 0; i < want.size(); ++i)
            ASSERT_TRUE(same(got[i], want[i])) << "row " << i + 1 << "\n file:   " << describe(want[i]).toStdString()
                                               << "\n stored: " << describe(got[i]).toStdString();
        // The table's total must match the sum of the file rows and the sum of the journal's days.
        // Each day must also agree with its own trades.
        double fileTotal = 0;
        for (const Trade& t : want) fileTotal += t.total;
        EXPECT_NEAR(fileTotal, s.total, 1e-6);
        EXPECT_NEAR(journalTotal(j.db), s.total, 1e-6);
        EXPECT_EQ(j.wrongSums(), QStringList());
        if (s.platform == Platform::NinjaTrader) {
            // The grid's own running total ends at the same figure.
            const QChar d = lines[0].contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
            // Finds the running-total column by its title and reads it from the last line. The
            // decimal-comma rule is the same one nt8Trades uses.
            const int cum = int(lines[0].split(d).indexOf(QStringLiteral("Cum. net profit")));
            EXPECT_NEAR(money(lines.last().split(d)[cum], d == QLatin1Char(';')), s.total, 1e-6);
        }
    }
}
