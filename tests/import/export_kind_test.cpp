/*
 * Checks how the first line of an export is matched to a known layout, and what advice the
 * importer gives when the chosen platform and the file disagree. It then checks the import
 * summary: counts of trades and days, the date range, the total, and the text that reports them.
 * recogniseExport turns a header into an ExportKind. wrongExportText maps the chosen Platform and
 * that kind to advice, which is empty when the file should simply be imported.
 * wrongExportTextForFile reads the header from a file first. runImport fills the ImportSummary
 * passed through ImportOptions, and completionText formats it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "import/export_kind.h"
#include "import/import_summary.h"
#include "import_test_util.h"

using bm::imp::ExportKind;
using bm::imp::Platform;

TEST(ExportKind, RecognisesTheKnownHeadersOfBothPlatforms) {
    // Both the comma and semicolon trade headers are Trades. One header starts with a byte order
    // mark and must still be recognised. Quoted headers, price-data headers and empty text are all
    // Unknown.
    const struct {
        const char* header;
        ExportKind kind;
    } cases[] = {
        {"Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit time,",
         ExportKind::NinjaTraderTrades},
        {"Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;",
         ExportKind::NinjaTraderTrades},
        {"\xEF\xBB\xBFInstrument,Action,Quantity,Price,Time,ID,E/X,Position,Order ID,Name,Commission,Rate,Account,",
         ExportKind::NinjaTraderExecutions},
        {"Instrument,Action,Type,Quantity,Limit,Stop,State,Filled,Avg. price,Remaining,Name,Strategy,OCO,TIF,Account",
         ExportKind::NinjaTraderOrders},
        {"symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
         "boughtTimestamp,soldTimestamp,duration",
         ExportKind::TradovatePerformance},
        {"orderId,Account,Order ID,B/S,Contract,Product,Product Description,avgPrice,filledQty,Fill Time,Status",
         ExportKind::TradovateOrders},
        {"_id,_orderId,_contractId,_timestamp,_tradeDate,_action,_qty,_price,Fill ID,Order ID,Timestamp,B/S,Quantity",
         ExportKind::TradovateFills},
        {"\"Trade Date\",\"Account\",\"Side\"", ExportKind::Unknown},
        {"Date,Open,High,Low,Close", ExportKind::Unknown},
        {"", ExportKind::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(bm::imp::recogniseExport(QString::fromUtf8(c.header)), c.kind);
    }
}

TEST(ExportKind, NamesTheWrongExportAndWhatToExportInstead) {
    // Advice first names what the file is. A wrong grid of the chosen platform then says what to
    // export instead; another platform's file says which page to start from. NinjaTrader
    // executions picked under Tradovate get both. The chosen platform's own file, or an unknown
    // header, gets empty text.
    const struct {
        Platform picked;
        ExportKind kind;
        const char* text;
    } cases[] = {
        {Platform::NinjaTrader, ExportKind::NinjaTraderExecutions,
         "This is NinjaTrader's Executions grid. Export the Trades grid of the Trade Performance window."},
        {Platform::NinjaTrader, ExportKind::NinjaTraderOrders,
         "This is NinjaTrader's Orders grid. Export the Trades grid of the Trade Performance window."},
        {Platform::Tradovate, ExportKind::NinjaTraderExecutions,
         "This is NinjaTrader's Executions grid. Export the Trades grid of the Trade Performance window. Start its "
         "import from the Ninjatrader page."},
        {Platform::Tradovate, ExportKind::TradovateOrders,
         "This is Tradovate's Orders file. Export the Performance report (Reports, Performance tab)."},
        {Platform::Tradovate, ExportKind::TradovateFills,
         "This is Tradovate's Fills file. Export the Performance report (Reports, Performance tab)."},
        {Platform::NinjaTrader, ExportKind::TradovatePerformance,
         "This is Tradovate's Performance report. Start its import from the Tradovate page."},
        {Platform::Rithmic, ExportKind::NinjaTraderTrades,
         "This is NinjaTrader's Trades grid. Start its import from the Ninjatrader page."},
        // The importer's own file, and a header nobody knows, go to the importer as before.
        {Platform::NinjaTrader, ExportKind::NinjaTraderTrades, ""},
        {Platform::Tradovate, ExportKind::TradovatePerformance, ""},
        {Platform::NinjaTrader, ExportKind::Unknown, ""},
        {Platform::Rithmic, ExportKind::Unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bm::imp::wrongExportText(c.picked, c.kind), QString::fromUtf8(c.text));
    }
}

TEST(ExportKind, ReadsTheFirstLineOfTheFile) {
    bmtest::ImportJournal j;
    // write() returns the path of the file it wrote.
    const QString executions = j.write(
        "Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order ID,Name,Commission,Rate,Account,\r\n"
        "MNQ MAR25,Buy,9,21539.50,1/28/2025 10:59:52 AM,e6c4,Entry,9 L,258aa78f,1580,$0.00,1,Sim101,\r\n");
    EXPECT_EQ(bm::imp::wrongExportTextForFile(Platform::NinjaTrader, executions),
              "This is NinjaTrader's Executions grid. Export the Trades grid of the Trade Performance window.");
    const QString trades = j.write(bmtest::importFixture("nt8_comma_us.csv"), "trades.csv");
    EXPECT_EQ(bm::imp::wrongExportTextForFile(Platform::NinjaTrader, trades), "");
    // A file that cannot be read gives empty text rather than advice or an error.
    EXPECT_EQ(bm::imp::wrongExportTextForFile(Platform::NinjaTrader, j.docs.file("missing.csv")), "");
}

// The real Executions grid a trader once exported in place of the Trades grid.
TEST(ExportKind, TheSharedExecutionsSampleIsNamed) {
    const QDir dir(QStringLiteral("/work/shared/import-samples/ninjatrader"));
    const QStringList files = dir.entryList({QStringLiteral("*executions*")}, QDir::Files);
    // Skipped where the shared folder or a matching file is absent, so the test does not fail on
    // such machines.
    if (!dir.exists() || files.isEmpty()) GTEST_SKIP() << "no shared samples";
    EXPECT_EQ(bm::imp::wrongExportTextForFile(Platform::NinjaTrader, dir.filePath(files.first())),
              "This is NinjaTrader's Executions grid. Export the Trades grid of the Trade Performance window.");
}

TEST(ImportSummary, CountsTradesNewAndFoundDaysTheRangeAndTheTotal) {
    bmtest::ImportJournal j;
    // 7 Feb 2025 is already in the journal; 10 Dec 2025 is made by the run.
    bmtest::addDay(j.db, QDate(2025, 2, 7), QStringLiteral("there before"));
    bm::imp::ImportSummary s;
    bm::imp::ImportOptions o;
    o.dateFormat = QStringLiteral("MM/DD/YYYY");
    o.summary = &s;
    // The fixture holds three trades, on 7 Feb 2025 and on 10 Dec 2025.
    ASSERT_EQ(
        bm::imp::runImport(Platform::NinjaTrader, j.write(bmtest::importFixture("nt8_comma_us.csv")), o, j.db, j.sink),
        bm::imp::Outcome::Completed);
    EXPECT_EQ(s.trades, 3);
    EXPECT_EQ(s.daysCreated, 1);
    EXPECT_EQ(s.daysAddedTo, 1);
    EXPECT_EQ(s.first, QDate(2025, 2, 7));
    EXPECT_EQ(s.last, QDate(2025, 12, 10));
    // 12.5 - 3.75 + 1.25 = 10.0, which the summary text shows as "Total: 10.00".
    EXPECT_NEAR(s.total, 12.5 - 3.75 + 1.25, 1e-9);
    // Sinks that tell no more show the first line alone, as before.
    EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
    // Each summary field gets its own line. Dates are month-first and unpadded, and the account
    // name is passed in by the caller.
    EXPECT_EQ(bm::imp::completionText(QStringLiteral("Import complete"), s, QStringLiteral("Sim101")),
              "Import complete\n3 trades stored\nDays: 1 created, 1 added to\nFrom 2/7/2025 to 12/10/2025\n"
              "Account: Sim101\nTotal: 10.00");

    // A second run of the same file, its trades taken again, adds to the days the first made.
    j.sink.answers = {};
    bm::imp::ImportSummary again;
    o.summary = &again;
    // Again stores the duplicates, so the second run counts all three trades.
    o.duplicates = bm::imp::Duplicates::Again;
    ASSERT_EQ(
        bm::imp::runImport(Platform::NinjaTrader, j.write(bmtest::importFixture("nt8_comma_us.csv")), o, j.db, j.sink),
        bm::imp::Outcome::Completed);
    // Both days exist after the first run, so none is created and two are added to.
    EXPECT_EQ(std::tuple(again.trades, again.daysCreated, again.daysAddedTo), std::tuple(3, 0, 2));
}

TEST(ImportSummary, TheMessageSaysOneDateAndNoTrades) {
    bm::imp::ImportSummary s;
    s.trades = 1;
    s.daysAddedTo = 1;
    s.first = s.last = QDate(2025, 3, 3);
    s.total = -2.5;
    // A single trade reads "1 trade", equal first and last dates give one "Date:" line, and a
    // negative total keeps its sign and two decimals.
    EXPECT_EQ(bm::imp::completionText(QStringLiteral("Rithmic import complete"), s, QStringLiteral("none")),
              "Rithmic import complete\n1 trade stored\nDays: 0 created, 1 added to\nDate: 3/3/2025\n"
              "Account: none\nTotal: -2.50");
    // An empty summary gives only the heading and "0 trades stored", with no days, dates, account
    // or total.
    EXPECT_EQ(bm::imp::completionText(QStringLiteral("Import complete"), {}, QStringLiteral("none")),
              "Import complete\n0 trades stored");
}
