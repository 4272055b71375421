// An import commits its trades in chunks: another program reading the journal sees whole chunks
// only, every sum in step with its trades, and everything stored before a message box.
#include <gtest/gtest.h>

#include "import_test_util.h"

using bm::imp::ChunkLimits;
using bm::imp::Outcome;
using bm::imp::Platform;

namespace {

const char* const kHeader =
    "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
    "boughtTimestamp,soldTimestamp,duration\r\n";

// A Tradovate row on the given day of February 2025, winning `pnl`.
// Each row with fills of its own, as a real export has them: two rows are two trades.
QByteArray tradovateRow(int day, int pnl) {
    return QStringLiteral("MESH5,-2,0,0.25,%3,%4,1,4500.25,4501.50,$%2,02/%1/2025 09:31:04,02/%1/2025 09:35:10,4m\r\n")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(pnl)
        .arg(day * 1000 + pnl * 2)
        .arg(day * 1000 + pnl * 2 + 1)
        .toUtf8();
}

const char* const kNt8Header =
    "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
    "Entry name;Exit name;Profit;Cum. net profit;Commission\r\n";

QByteArray nt8Row(const char* market, int day) {
    return QStringLiteral("1;%1;Sim101;;Long;1;4500,25;4501,50;%2.02.2025 09:31:04;x;E;X;6,25;0;0,62\r\n")
        .arg(QLatin1String(market))
        .arg(day, 2, 10, QLatin1Char('0'))
        .toUtf8();
}

// Records, at every call of the run, what another connection sees: "row:N" before each row (N the
// trades committed), "box:N" when a box shows, and any day whose sum is out of step.
struct WatchingSink final : bm::imp::ImportSink {
    bmtest::RecordingSink& inner;
    bm::Database other;
    QStringList seen;
    QStringList wrong;
    explicit WatchingSink(bmtest::RecordingSink& i, const QString& path) : inner(i) { other.setPath(path); }

    void look(const QString& what) {
        seen << what + ":" + QString::number(bmtest::countRows(other, "trades"));
        wrong << bmtest::wrongSumsOf(other);
    }
    void progress(qint64 p, qint64 m) override { inner.progress(p, m); }
    void processEvents() override { look("row"); }  // once before each row
    void information(const QString& t) override {
        look("box");
        inner.information(t);
    }
    void warning(const QString& t) override {
        look("box");
        inner.warning(t);
    }
    void error(const QString& t) override {
        look("box");
        inner.error(t);
    }
    bool confirmOkCancel(const QString& t) override {
        look("box");
        return inner.confirmOkCancel(t);
    }
    void finished() override {
        look("end");
        inner.finished();
    }
};

}  // namespace

TEST(ImportChunks, AnotherProgramSeesWholeChunksAndAllBeforeEveryBox) {
    QByteArray five = kHeader;
    for (int i = 0; i < 5; ++i) five += tradovateRow(20 + i / 2, i + 1);
    struct Case {
        const char* name;
        Platform platform;
        QByteArray file;
        ChunkLimits limits;
        std::deque<bool> answers;
        QStringList seen;
        Outcome outcome;
    };
    const qint64 never = 1000000;
    const Case cases[] = {
        {"three a chunk",
         Platform::Tradovate,
         five,
         {3, never},
         {},
         {"row:0", "row:0", "row:0", "row:3", "row:3", "end:5", "box:5"},
         Outcome::Completed},
        {"a chunk each",
         Platform::Tradovate,
         five,
         {1, never},
         {},
         {"row:0", "row:1", "row:2", "row:3", "row:4", "end:5", "box:5"},
         Outcome::Completed},
        {"out of time at once",
         Platform::Tradovate,
         five,
         {1000, 0},
         {},
         {"row:0", "row:1", "row:2", "row:3", "row:4", "end:5", "box:5"},
         Outcome::Completed},
        {"stop at a bad row",
         Platform::Tradovate,
         kHeader + tradovateRow(20, 1) + tradovateRow(21, 2) + "MESH5,-2,0\r\n" + tradovateRow(22, 3),
         {1000, never},
         {},
         {"row:0", "row:0", "row:0", "box:2", "end:2"},
         Outcome::Stopped},
        {"question answered OK",
         Platform::NinjaTrader,
         kNt8Header + nt8Row("MES", 20) + nt8Row("MES", 21) + nt8Row("XYZ", 21) + nt8Row("MES", 22),
         {1000, never},
         {true},
         {"row:0", "row:0", "row:0", "box:2", "row:2", "end:4", "box:4"},
         Outcome::Completed},
        {"question cancelled",
         Platform::NinjaTrader,
         kNt8Header + nt8Row("MES", 20) + nt8Row("MES", 21) + nt8Row("XYZ", 21) + nt8Row("MES", 22),
         {1000, never},
         {false},
         {"row:0", "row:0", "row:0", "box:2", "end:2"},
         Outcome::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::ImportJournal j;
        j.sink.answers = c.answers;
        WatchingSink sink(j.sink, j.db.path());
        EXPECT_EQ(bm::imp::runImport(c.platform, j.write(c.file), "DD.MM.YYYY", j.db, 0, sink, c.limits), c.outcome);
        EXPECT_EQ(sink.seen, c.seen);
        EXPECT_EQ(sink.wrong, QStringList());
        EXPECT_EQ(j.wrongSums(), QStringList());
    }
}

// A trade that fails is undone alone: the trades of its chunk before it stay with their days and
// sums, and the day it would have made is not left behind.
TEST(ImportChunks, AFailedTradeIsUndoneAloneInsideItsChunk) {
    bmtest::ImportJournal j;
    // The third trade's new day cannot be written.
    j.db.exec(
        "CREATE TRIGGER refuse_day BEFORE INSERT ON days WHEN NEW.Date = '2025-02-22' "
        "BEGIN SELECT RAISE(ABORT, 'no room for this day'); END");
    const QByteArray file =
        kHeader + tradovateRow(20, 1) + tradovateRow(21, 2) + tradovateRow(22, 4) + tradovateRow(23, 8);
    EXPECT_EQ(bm::imp::runImport(Platform::Tradovate, j.write(file), "DD.MM.YYYY", j.db, 0, j.sink, {1000, 1000000}),
              Outcome::Stopped);
    EXPECT_EQ(j.sink.shown, QStringList{"error: no room for this day"});
    EXPECT_EQ(j.trades(),
              QStringList({"2025-02-20|MES|4500.25|4501.5|1|1|5|1|", "2025-02-21|MES|4500.25|4501.5|2|1|5|1|"}));
    EXPECT_EQ(bmtest::countRows(j.db, "days"), 2);
    EXPECT_EQ(j.wrongSums(), QStringList());
    // Nothing is left open: the next run writes.
    j.db.exec("DROP TRIGGER refuse_day");
    j.sink.shown.clear();
    EXPECT_EQ(j.run(Platform::Tradovate, kHeader + tradovateRow(22, 4)), Outcome::Completed);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 3);
    EXPECT_EQ(j.wrongSums(), QStringList());
}

// A row the window posts through the same connection while the run lets events through is
// committed before the run goes on: a trade that fails later takes its chunk back, never that row.
TEST(ImportChunks, ARowPostedBesideTheRunOutlivesAFailedTrade) {
    bmtest::ImportJournal j;
    const int typed = bmtest::addDay(j.db, QDate(2025, 1, 2), "typed by hand", 0, 0);
    j.db.exec(
        "CREATE TRIGGER refuse_day BEFORE INSERT ON days WHEN NEW.Date = '2025-02-22' "
        "BEGIN SELECT RAISE(ABORT, 'no room for this day'); END");
    // Calls: the start, then one before every row; this one comes before the second trade.
    j.sink.onProgress = [&](int call) {
        if (call == 3)
            j.db.exec(
                QStringLiteral("UPDATE days SET Notes = 'posted while importing' WHERE IdNoDays = %1").arg(typed));
    };
    const QByteArray file = kHeader + tradovateRow(20, 1) + tradovateRow(21, 2) + tradovateRow(22, 4);
    EXPECT_EQ(bm::imp::runImport(Platform::Tradovate, j.write(file), "DD.MM.YYYY", j.db, 0, j.sink, {1000, 1000000}),
              Outcome::Stopped);
    EXPECT_EQ(j.sink.shown, QStringList{"error: no room for this day"});
    EXPECT_EQ(bmtest::countRows(j.db, "days", "Notes = 'posted while importing'"), 1);
    EXPECT_EQ(bmtest::countRows(j.db, "trades"), 2);
    EXPECT_EQ(j.wrongSums(), QStringList());
}
