// Trades and their day's sum are stored together or not at all.
#include <gtest/gtest.h>

#include <functional>

#include "journal/trade_writes.h"
#include "platform/error.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

// The seed holds a 4 March "other" day with one 7.5 trade and a 5 March day of 120.5 - 40.25 =
// 80.25. The seed connection is closed before the module opens its own. Sorting days by date
// descending makes the busy day current, and reopenDetails loads its trades.
class TradeWritesTest : public ::testing::Test {
protected:
    TradeWritesTest() {
        bm::Database seed;
        seed.setPath(bmtest::makeJournal(docs));
        other = bmtest::addDay(seed, QDate(2025, 3, 4), "other", 7.5);
        bmtest::addTrade(seed, other, "NQ", 7.5);
        day = bmtest::addDay(seed, QDate(2025, 3, 5), "busy", 80.25);
        for (double r : {120.5, -40.25}) bmtest::addTrade(seed, day, "ES", r);
        seed.close();
        dm.qryDays.setSql(QStringLiteral("SELECT * FROM days ORDER BY Date DESC"));
        dm.qryDays.open();
        dm.reopenDetails();
    }

    void breakDaySums() {
        // Any write to a day sum now aborts with "sums are kept", the text the tests expect from
        // bm::Error.
        dm.conBrindlemark.exec(QStringLiteral(
            "CREATE TRIGGER keep_sums BEFORE UPDATE OF SumTrades ON days BEGIN SELECT RAISE(ABORT, 'sums are kept'); END"));
    }
    void mendDaySums() { dm.conBrindlemark.exec(QStringLiteral("DROP TRIGGER keep_sums")); }

    // The day's trades and sum as the file holds them, read through a connection of its own.
    QString stored(int dayId) {
        bm::Database db;
        db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        // SQLite's TOTAL gives 0 over no rows, so a day without trades reads "0 trades 0". A
        // missing day row gives an empty string.
        bm::Statement q(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM trades WHERE IdNoDays = ?1), (SELECT "
                                           "TOTAL(SumTotal) FROM trades WHERE IdNoDays = ?1), SumTrades FROM days "
                                           "WHERE IdNoDays = ?1"));
        q.bind({dayId});
        if (!q.step()) return {};
        return QStringLiteral("%1 trades %2, sum %3")
            .arg(bm::columnValue(q.handle(), 0).toInt())
            .arg(bm::columnValue(q.handle(), 1).toDouble())
            .arg(bm::columnValue(q.handle(), 2).toDouble());
    }
    // The trade list in memory, in the same words.
    QString shown() {
        // This adds SumTotal over the loaded trade rows and pairs it with the current day's
        // SumTrades, in the format stored uses, so the two can be compared directly.
        double total = 0;
        for (int r = 0; r < dm.qryTrades.recordCount(); ++r)
            total += dm.qryTrades.valueAt(r, dm.qryTrades.fieldIndex("SumTotal")).toDouble();
        return QStringLiteral("%1 trades %2, sum %3")
            .arg(dm.qryTrades.recordCount())
            .arg(total)
            .arg(dm.qryDays.value("SumTrades").toDouble());
    }

    void typeTrade(double total) {
        dm.qryTrades.setValue("Market", "ES");
        dm.qryTrades.setValue("SumTotal", total);
        dm.qryTrades.setValue("Description", "typed");
    }

    bmtest::TempDocuments docs;
    TdbModule dm;
    int day = 0, other = 0;
};

TEST_F(TradeWritesTest, SavingStoresTheTradeAndTheSumAndKeepsTheTradeCurrent) {
    ASSERT_EQ(dm.qryDays.asInteger("IdNoDays"), day);
    dm.qryTrades.append();
    typeTrade(10);
    bm::saveTradeWithDaySum(dm.conBrindlemark, dm.qryDays, dm.qryTrades);
    // 80.25 + 10 = 90.25 over three trades, and the day with id other is left as it was.
    EXPECT_EQ(stored(day), "3 trades 90.25, sum 90.25");
    EXPECT_EQ(dm.qryTrades.asString("Description"), "typed");
    EXPECT_EQ(stored(other), "1 trades 7.5, sum 7.5");
}

// A sum that cannot be stored takes the trade change with it; the lists show the file again and
// a trade being typed stays in edit with what was typed, so a retry stores it.
TEST_F(TradeWritesTest, ASumThatCannotBeStoredUndoesTheTradeChange) {
    const struct {
        const char* name;
        std::function<void(TdbModule&)> write;
        bool typing;  // a trade typed in a dialog
        QString afterRetry;
    } cases[] = {
        {"new trade",
         [](TdbModule& m) { bm::saveTradeWithDaySum(m.conBrindlemark, m.qryDays, m.qryTrades); }, true,
         "3 trades 90.25, sum 90.25"},
        {"edited trade",
         [](TdbModule& m) { bm::saveTradeWithDaySum(m.conBrindlemark, m.qryDays, m.qryTrades); }, true,
         "2 trades -30.25, sum -30.25"},
        {"deleted trade",
         [](TdbModule& m) { bm::deleteTradeWithDaySum(m.conBrindlemark, m.qryDays, m.qryTrades); }, false,
         "1 trades -40.25, sum -40.25"},
        {"all trades deleted",
         [](TdbModule& m) { bm::deleteAllTradesWithDaySum(m.conBrindlemark, m.qryDays, m.qryTrades); }, false,
         "0 trades 0, sum 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = stored(day);
        ASSERT_EQ(before, "2 trades 80.25, sum 80.25");
        // prepare repeats the user's action on the busy day. Only the typing cases leave a record
        // in insert or edit state.
        auto prepare = [&] {
            dm.qryTrades.first();  // the +120.50 trade
            if (QString(c.name) == "new trade") {
                dm.qryTrades.append();
                typeTrade(10);
            } else if (c.typing) {
                dm.qryTrades.edit();
                typeTrade(10);
            }
        };
        prepare();
        breakDaySums();
        try {
            c.write(dm);
            ADD_FAILURE() << "no error";
        } catch (const bm::Error& e) {
            EXPECT_EQ(e.text(), "sums are kept");
        }
        // The failed write leaves the file's trades and sum unchanged, and the day list stays on
        // the same, non-editing day.
        EXPECT_EQ(stored(day), before);
        EXPECT_EQ(stored(other), "1 trades 7.5, sum 7.5");
        EXPECT_EQ(dm.qryDays.asInteger("IdNoDays"), day);
        EXPECT_FALSE(dm.qryDays.isEditing());
        EXPECT_FALSE(dm.qryTrades.controlsDisabled());
        if (c.typing) {
            ASSERT_TRUE(dm.qryTrades.isEditing());
            EXPECT_EQ(dm.qryTrades.asString("Description"), "typed");
            EXPECT_DOUBLE_EQ(dm.qryTrades.asFloat("SumTotal"), 10);
        }
        EXPECT_EQ(shown(), before);

        // Once the sum can be written, the same write goes through; a typed trade as it was kept.
        mendDaySums();
        // A typed trade is still in edit and is saved as it is. The delete cases must position on
        // the trade again.
        if (!c.typing) prepare();
        c.write(dm);
        EXPECT_EQ(stored(day), c.afterRetry);
        EXPECT_EQ(shown(), c.afterRetry);

        // Back to the seed for the next case.
        dm.conBrindlemark.exec("DELETE FROM trades WHERE IdNoDays = ?", {day});
        for (double r : {120.5, -40.25}) bmtest::addTrade(dm.conBrindlemark, day, "ES", r);
        dm.conBrindlemark.exec("UPDATE days SET SumTrades = 80.25 WHERE IdNoDays = ?", {day});
        dm.qryDays.refresh();
        dm.qryTrades.refresh();
    }
}

// A trade that cannot be written at all stays in edit, and nothing of the day changes.
TEST_F(TradeWritesTest, ATradeThatCannotBeWrittenStaysInEdit) {
    // Every insert into trades now aborts, so the save fails before the day sum is touched.
    dm.conBrindlemark.exec(QStringLiteral(
        "CREATE TRIGGER keep_trades BEFORE INSERT ON trades BEGIN SELECT RAISE(ABORT, 'trades are kept'); END"));
    dm.qryTrades.append();
    typeTrade(10);
    EXPECT_THROW(bm::saveTradeWithDaySum(dm.conBrindlemark, dm.qryDays, dm.qryTrades), bm::Error);
    EXPECT_EQ(stored(day), "2 trades 80.25, sum 80.25");
    // The new trade stays in Insert state with what was typed, ready for a retry.
    EXPECT_EQ(dm.qryTrades.state(), bm::DataSet::State::Insert);
    EXPECT_EQ(dm.qryTrades.asString("Description"), "typed");
}

TEST_F(TradeWritesTest, DeletingADayTakesItsTradesAndChartsOrNothing) {
    bmtest::addChart(dm.conBrindlemark, day, "open", "png");
    dm.qryDays.refresh();
    // Blocking the day row's deletion must also keep its two trades and the chart that was just
    // added.
    dm.conBrindlemark.exec(
        QStringLiteral("CREATE TRIGGER keep_days BEFORE DELETE ON days BEGIN SELECT RAISE(ABORT, 'days are kept'); END"));
    EXPECT_THROW(bm::deleteDayWithDetails(dm.conBrindlemark, dm.qryDays, {&dm.qryTrades, &dm.qryCharts}), bm::Error);
    EXPECT_EQ(stored(day), "2 trades 80.25, sum 80.25");
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "DayCharts"), 1);

    dm.conBrindlemark.exec(QStringLiteral("DROP TRIGGER keep_days"));
    // The day list is reopened, which makes the busy day current again before the real deletion.
    dm.qryDays.close();
    dm.qryDays.open();
    ASSERT_EQ(dm.qryDays.asInteger("IdNoDays"), day);
    bm::deleteDayWithDetails(dm.conBrindlemark, dm.qryDays, {&dm.qryTrades, &dm.qryCharts});
    EXPECT_EQ(stored(day), "");
    // Only the other day's trade remains, and the day list moves on to that day.
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 1);
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "DayCharts"), 0);
    EXPECT_EQ(dm.qryDays.asInteger("IdNoDays"), other);
}

}  // namespace
