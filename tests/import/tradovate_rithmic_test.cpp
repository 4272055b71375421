/*
 * Runs whole imports through ImportJournal for Tradovate and Rithmic exports, then checks the
 * messages the sink showed, the trades written and that each stored day sum matches its trades.
 * Each Tradovate row case adds one row after a fixed first row, so the cases also show whether a
 * bad row stops the run or is skipped. The ImportRun tests make the journal fail during a run
 * (read-only, locked by another connection, or full disk). They check that the run stops with the
 * engine's message, keeps only earlier trades and calls finished once.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "import_test_util.h"
#include "store/store_test_util.h"

using bm::imp::Outcome;
using bm::imp::Platform;

namespace {

QByteArray fixture(const char* name) { return bmtest::importFixture(name); }

// Header of the Tradovate export; the importer finds its columns by this layout.
const char* const kTradovateHeader =
    "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
    "boughtTimestamp,soldTimestamp,duration\r\n";
// A one-contract long whose ticks come to 5: (4501.50 − 4500.25) / 0.25.
const char* const kTradovateRow =
    "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,02/27/2025 09:31:04,02/27/2025 09:35:10,4min\r\n";

}  // namespace

TEST(ImportTradovate, ReadsTheExportWithDirectionFromTheWholeStamps) {
    // A fresh journal each test, so trade lists and day sums start empty.
    bmtest::ImportJournal j;
    EXPECT_EQ(j.run(Platform::Tradovate, fixture("tradovate_performance.csv")), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList{"information: Import complete"});
    EXPECT_EQ(j.trades(), QStringList({
                              "2025-02-27|MES|4500.25|4501.5|12.5|1|5|2|",
                              "2025-02-27|MES|4501.5|4500.25|6.25|0|5|1|",   // bought after sold: short
                              "2025-02-27|MES|4501|4500|-5|1|-4|1|",         // a losing long
                              "2025-02-27|MNQ|20001.25|20002.5|2.5|1|1|1|",  // no tick size: 1
                              "2025-02-27|GC|4276.6|4277.3|70|1|7|1|",       // across midnight, 7 ticks
                          }));
    // 12.5 + 6.25 − 5 + 2.5 + 70 = 86.25, so every trade in the fixture lands on the same day.
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-27"), 86.25);
    // Empty means every day's stored sum equals the sum of its trades.
    EXPECT_EQ(j.wrongSums(), QStringList());
}

TEST(ImportTradovate, RowRulesAndStops) {
    struct Case {
        const char* name;
        QByteArray secondRow;
        QStringList shown;  // beyond the first row's trade
        QString trade;      // the second row's trade, empty when none
    };
    const Case cases[] = {
        {"short row", "MESH5,-2,0\r\n", {"warning: Invalid CSV line at row 2: MESH5,-2,0"}, {}},
        {"empty rows", "\r\n \r\n", {"information: Import complete"}, {}},
        {"bad date",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,2025-02-27 09:31:04,02/27/2025 09:35:10,4m\r\n",
         {"warning: Invalid date format: 2025-02-27"},
         {}},
        {"no separator",
         "MESH5,-2,0,0.25,1,2,1,n/a,4501.50,$6.25,02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n",
         {"warning: Could not locate decimal separator in row 2: n/a"},
         {}},
        {"whole-number prices",
         "YMZ5,0,0,1.0,1,2,1,48398,48456,$290.00,02/27/2025 17:16:38,02/27/2025 17:12:53,3m\r\n",
         {"information: Import complete"},
         "2025-02-27|YM|48456|48398|290|0|58|1|"},
        {"grouped result",
         "MESH5,-2,0,0.25,1,2,5,4500.25,4550.25,\"$1,250.00\",02/27/2025 09:31:04,02/27/2025 "
         "09:35:10,4m\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4500.25|4550.25|1250|1|200|5|"},
        {"12-hour clock",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,02/27/2025 09:31:04 AM,02/27/2025 09:35:10,4m\r\n",
         {"error: 'AM' is not a valid integer value"},
         {}},
        {"impossible time",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,02/27/2025 25:31:04,02/27/2025 09:35:10,4m\r\n",
         {"error: Invalid argument to time encode"},
         {}},
        {"defaults",
         "MESH5,-2,0,x,1,2,two,4500.25,abc,n/a,02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4500.25|0|0|1|-4500|0|"},
        {"tick size 0",
         "MESH5,-2,0,0,1,2,1,4500.25,4501.50,\"$(1,000.50)\",02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4500.25|4501.5|-1000.5|1|0|1|"},
        {"parenthesised loss",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4500.00,$(1.25),02/27/2025 09:31:04,02/27/2025 09:35:10,4m\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4500.25|4500|-1.25|1|-1|1|"},
        {"same second",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,02/27/2025 09:31:04,02/27/2025 09:31:04,0s\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4501.5|4500.25|6.25|0|5|1|"},
        {"unreadable sell date",
         "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$6.25,02/27/2025 23:59:58,tomorrow 00:00:03,0s\r\n",
         {"information: Import complete"},
         "2025-02-27|MES|4501.5|4500.25|6.25|0|5|1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        // Only a run whose last message is "Import complete" counts as completed. Every other
        // case, warnings included, must stop at row 2 and keep row 1's trade.
        const Outcome want = c.shown.last() == "information: Import complete" ? Outcome::Completed : Outcome::Stopped;
        // Header, the fixed first row, then the case's row as row 2.
        EXPECT_EQ(j.run(Platform::Tradovate, kTradovateHeader + QByteArray(kTradovateRow) + c.secondRow), want);
        EXPECT_EQ(j.sink.shown, c.shown);
        // The fixed first row's trade is stored in every case, even when row 2 stops the run.
        QStringList trades{"2025-02-27|MES|4500.25|4501.5|6.25|1|5|1|"};
        if (!c.trade.isEmpty()) trades << c.trade;
        EXPECT_EQ(j.trades(), trades);
        EXPECT_EQ(j.wrongSums(), QStringList());
        // finished reaches the sink exactly once, whether the run completes or stops.
        EXPECT_EQ(j.sink.finishedCalls, 1);
    }
}

TEST(ImportRithmic, ClassifiesLinesAndSkipsBadTradeLines) {
    // Fresh journal for the Rithmic fixture.
    bmtest::ImportJournal j;
    bmtest::addMarket(j.db, "MNQ", 0.5, 0.74, "Micro Nasdaq", 0.25);
    // Unlike Tradovate, a bad trade line here only warns and is skipped, and the run still
    // completes.
    EXPECT_EQ(j.run(Platform::Rithmic, fixture("rithmic_trades.csv")), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList({"warning: Invalid trade date: 20251301 14:10:00",
                                         "warning: Error parsing prices: 'n/a' is not a valid floating point value",
                                         "information: Rithmic import complete"}));
    EXPECT_EQ(j.trades(),
              QStringList({
                  "2025-02-27|MES|4500.25|4501.5|12.5|1|5|2|1.24", "2025-02-27|MES|4501.5|4500.25|6.25|0|5|1|0.62",
                  "2025-02-28|MNQ|20000|20000.75|-1.5|0|-3|1|0.62",
                  "2025-02-28|MNQ|20000|20001|0|1|4|3|0",    // 12 columns: no result, no fees
                  "2025-02-28|MNQ|20000|20000.5|0|1|2|1|0",  // 9 columns: quantity 1
                  "2025-02-28|MNQ|20000|20001|0|1|4|1|0",    // "$1.24" is no number here
              }));
    // 12.5 + 6.25 = 18.75 on the 27th; on the 28th only the −1.5 trade has a result.
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-27"), 18.75);
    EXPECT_DOUBLE_EQ(j.daySum("2025-02-28"), -1.5);
    EXPECT_EQ(j.wrongSums(), QStringList());
}

// The same number reader as the other importers: grouped thousands read; blank lines are no lines.
TEST(ImportRithmic, GroupedAmountsReadAndBlankLinesAreSkipped) {
    // The first line names the contract, which gives the market MES. The quoted fields use grouped
    // thousands, and the last two lines are blank or spaces only.
    const QByteArray file =
        "MESH5\r\nTrade Date,Account,Side,Order Id,Entry Price,Entry Time,Exit Order Id,Exit "
        "Time,Exit Price,Duration,Qty,Currency,Fees,P&L\r\n"
        "20250227 09:31:04,A,B,1,4500.25,x,2,y,4550.25,4m,5,USD,\"1,001.00\",\"1,250.00\"\r\n"
        "   \r\n\r\n";
    bmtest::ImportJournal j;
    EXPECT_EQ(j.run(Platform::Rithmic, file), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList{"information: Rithmic import complete"});
    // 50 points at 0.25 a tick gives 200 ticks; "1,001.00" and "1,250.00" read as 1001 and 1250.
    EXPECT_EQ(j.trades(), QStringList{"2025-02-27|MES|4500.25|4550.25|1250|1|200|5|1001"});
}

TEST(ImportRithmic, WithoutContractLineTheMarketIsRithmicAfterOneQuestion) {
    // No contract line, so the question's market name is empty (hence the double space) and stored
    // trades get the market "Rithmic" with 0 ticks.
    const QByteArray file =
        "Trade Date,Account,Side,Order Id,Entry Price,Entry Time,Exit Order Id,Exit Time,Exit "
        "Price,Duration,Qty,Currency,Fees,P&L\r\n"
        "20250227,A,B,1,4500.25,x,2,y,4501.50,1m,1,USD,0.62,6.25\r\n"
        "20250227,A,B,1,4500.25,x,2,y,4501.50,1m,1,USD,0.62,6.25\r\n";
    const QString question =
        "okcancel:  was not found. Number of ticks for each trade cannot be calculated\r\n"
        "Do you want to continue import?";
    bmtest::ImportJournal j;
    // One answer for one question: both rows share the same missing market, and it is asked about
    // only once.
    j.sink.answers = {true};
    EXPECT_EQ(j.run(Platform::Rithmic, file), Outcome::Completed);
    EXPECT_EQ(j.sink.shown, QStringList({question, "information: Rithmic import complete"}));
    EXPECT_EQ(j.trades(), QStringList({"2025-02-27|Rithmic|4500.25|4501.5|6.25|1|0|1|0.62",
                                       "2025-02-27|Rithmic|4500.25|4501.5|6.25|1|0|1|0.62"}));
    bmtest::ImportJournal cancelled;
    // This journal queues no answer, and the run ends Stopped with nothing written.
    EXPECT_EQ(cancelled.run(Platform::Rithmic, file), Outcome::Stopped);
    EXPECT_EQ(cancelled.sink.shown, QStringList{question});
    EXPECT_EQ(bmtest::countRows(cancelled.db, "trades"), 0);
}

TEST(ImportRun, AReadOnlyJournalEndsTheRunWithTheEngineMessage) {
    bmtest::ImportJournal j;
    // Makes every write fail while reads still work, so the run's first insert hits the engine's
    // error.
    j.db.exec("PRAGMA query_only = ON");
    EXPECT_EQ(j.run(Platform::Tradovate, kTradovateHeader + QByteArray(kTradovateRow)), Outcome::Stopped);
    // Only that one error is shown, with no completion message.
    ASSERT_EQ(j.sink.shown.size(), 1);
    EXPECT_TRUE(j.sink.shown[0].startsWith("error: ")) << j.sink.shown[0].toStdString();
    EXPECT_EQ(j.sink.finishedCalls, 1);
    j.db.exec("PRAGMA query_only = OFF");
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 0);
    EXPECT_EQ(bmtest::countRows(j.db, "days"), 0);
    // The failed transaction was rolled back: the next run writes normally.
    j.sink.shown.clear();
    EXPECT_EQ(j.run(Platform::Tradovate, kTradovateHeader + QByteArray(kTradovateRow)), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 1);
}

// Another program takes the journal for writing while the run asks about a missing market: the
// run holds no lock while its box waits, so the other program gets it at once; the run's next
// trade then stops with the engine's message after its wait, and the trades before stay with
// their sums.
TEST(ImportRun, AJournalLockedMidRunStopsAndKeepsTheRowsBefore) {
    // The run waits up to 200 ms for a lock before it fails.
    bmtest::ImportJournal j;
    j.db.close();
    j.db.setBusyTimeout(200);
    bm::Database other;
    other.setPath(j.db.path());
    other.setBusyTimeout(0);  // a lock the run still held fails the test at once
    // Passes everything to the recording sink, but first tries to take the write lock on the other
    // connection when the run asks its question.
    struct LockingSink final : bm::imp::ImportSink {
        bmtest::RecordingSink& inner;
        bm::Database& other;
        QString locked = "not asked";
        LockingSink(bmtest::RecordingSink& i, bm::Database& o) : inner(i), other(o) {}
        void progress(qint64 p, qint64 m) override { inner.progress(p, m); }
        void processEvents() override {}
        void information(const QString& t) override { inner.information(t); }
        void warning(const QString& t) override { inner.warning(t); }
        void error(const QString& t) override { inner.error(t); }
        bool confirmOkCancel(const QString& t) override {
            // errorOf gives the engine's error text, or "<no error>" when the statement succeeds.
            locked = bmtest::errorOf([&] { other.exec("BEGIN IMMEDIATE"); });
            return inner.confirmOkCancel(t);
        }
        void finished() override { inner.finished(); }
    } sink(j.sink, other);
    j.sink.answers = {true};
    // NinjaTrader rows with decimal commas and day-first dates; row 2's XYZ is not in the journal
    // and raises the question.
    const QByteArray file =
        "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;"
        "Entry time;Exit time;Entry name;Exit name;Profit;Cum. net profit;Commission\r\n"
        "1;MES 03-25;Sim101;;Long;1;4500,25;4501,50;27.02.2025 09:31:04;x;E;X;6,25;0;0,62\r\n"
        "2;XYZ 03-25;Sim101;;Long;1;4500,25;4501,50;27.02.2025 09:31:04;x;E;X;6,25;0;0,62\r\n"
        "3;MES 03-25;Sim101;;Long;1;4500,25;4501,50;27.02.2025 09:31:04;x;E;X;6,25;0;0,62\r\n";
    // The run stops at the first trade written after the question, because the other connection
    // still holds its lock.
    EXPECT_EQ(bm::imp::runImport(Platform::NinjaTrader, j.write(file), "DD.MM.YYYY", j.db, 0, sink), Outcome::Stopped);
    EXPECT_EQ(sink.locked, "<no error>");
    // The question, then the lock error, and nothing else.
    ASSERT_EQ(j.sink.shown.size(), 2);
    EXPECT_EQ(j.sink.shown[1], "error: database is locked");
    // Ends the other connection's transaction before the journal is read back.
    other.exec("ROLLBACK");
    // Only row 1 survives; rows 2 and 3 never reach the journal.
    EXPECT_EQ(j.trades(), QStringList{"2025-02-27|MES|4500.25||6.25|1|5|1|0.62"});
    EXPECT_EQ(j.wrongSums(), QStringList());
}

// The disk fills in the middle of a run: the run stops with the engine's message, the trades
// written before stay with their sums, and the journal is whole.
TEST(ImportRun, ADiskThatFillsMidRunStopsAndKeepsTheRowsBefore) {
    bmtest::ImportJournal j;
    // On its third processEvents call, caps the journal at the pages it already has, so any write
    // needing a new page fails.
    struct FillingSink final : bm::imp::ImportSink {
        bmtest::RecordingSink& inner;
        bm::Database& db;
        int rows = 0;
        FillingSink(bmtest::RecordingSink& i, bm::Database& d) : inner(i), db(d) {}
        void progress(qint64 p, qint64 m) override { inner.progress(p, m); }
        void processEvents() override {
            // No room beyond the pages the journal has now.
            if (++rows == 3) {
                sqlite3_stmt* s = db.prepare("PRAGMA page_count");
                // page_count is read from the first result row, or 0 if no row comes back.
                const qint64 pages = sqlite3_step(s) == SQLITE_ROW ? bm::columnValue(s, 0).toLongLong() : 0;
                sqlite3_reset(s);
                db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            }
        }
        void information(const QString& t) override { inner.information(t); }
        void warning(const QString& t) override { inner.warning(t); }
        void error(const QString& t) override { inner.error(t); }
        bool confirmOkCancel(const QString& t) override { return inner.confirmOkCancel(t); }
        void finished() override { inner.finished(); }
    } sink(j.sink, j.db);
    QByteArray file = kTradovateHeader;
    // 3000 rows are far more than the existing pages can hold, so the cap is reached part way
    // through.
    for (int i = 0; i < 3000; ++i) file += kTradovateRow;
    EXPECT_EQ(bm::imp::runImport(Platform::Tradovate, j.write(file), "DD.MM.YYYY", j.db, 0, sink), Outcome::Stopped);
    // The engine's full-disk message is the only thing shown.
    EXPECT_EQ(j.sink.shown, QStringList{"error: database or disk is full"});
    const int kept = bmtest::countRows(j.db, "trades");
    // Rows written before the cap was hit stay, and the run never finishes all 3000.
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, 3000);
    EXPECT_EQ(j.wrongSums(), QStringList());
    // integrity_check returns the single row "ok" when the file has no damage.
    sqlite3_stmt* check = j.db.prepare("PRAGMA integrity_check");
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_EQ(bm::columnValue(check, 0).toString(), "ok");
    sqlite3_reset(check);
}
