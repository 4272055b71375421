// The main window's commands on days and trades, and the colouring of result cells.
#include "entry/ui/trades_page.h"
#include "entry_ui_fixture.h"
#include "settings/settings_values.h"
#include "widgets/guard.h"
#include "widgets/result_color.h"

namespace {

using bmtest::addChart;
using bmtest::addDay;
using bmtest::addTrade;

// The current day "busy" (5 March) has three trades, one of them without a result, and two charts;
// "other" (4 March) has one trade and one chart, so a test can check it is left untouched.
class DayCommandsTest : public entrytest::EntryUiTest {
protected:
    void SetUp() override {
        other = addDay(seed, QDate(2025, 3, 4), "other", -5);
        addTrade(seed, other, "ES", -5);
        addChart(seed, other, "other chart", "png");
        // 999 does not match the trades (+120.5, -40.25 and an empty result), so any correct
        // recomputation shows up as 80.25.
        day = addDay(seed, QDate(2025, 3, 5), "busy", 999);  // a stale sum on purpose
        for (double r : {120.5, -40.25}) trades << addTrade(seed, day, "ES", r);
        // A trade with no result, so the recomputed sum must count it as nothing.
        seed.exec("INSERT INTO trades (IdNoDays, Market) VALUES (?, 'ES')", {day});  // no result
        addChart(seed, day, "open", "png1");
        addChart(seed, day, "close", "png2");
        start();
        // Newest first makes 5 March the current day after start().
        ASSERT_EQ(dm->qryDays.asInteger("IdNoDays"), day);  // newest first
    }
    // One number covering all three tables, so a single comparison shows whether a delete took
    // everything or left everything.
    int rows() { return count("days") + count("trades") + count("DayCharts"); }

    int day = 0, other = 0;
    QList<int> trades;
};

// Both prompts must appear, in this order, before a day is deleted.
const QString kDeleteDay1 = "Do you really want to delete this trading day?";
const QString kDeleteDay2 = "This will delete all trades and charts for the selected day. Are you sure?";

TEST_F(DayCommandsTest, DeletingADayTakesItsTradesAndChartsAfterTwoYes) {
    const int before = rows();
    msgs.answers = {true, true};
    main->DeleteTradingDayClick();
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({kDeleteDay1, kDeleteDay2}));
    // 6 = the day + three trades + two charts; the other day's rows are not counted in the
    // difference.
    EXPECT_EQ(before - rows(), 6);  // the day, three trades, two charts
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 0);
    EXPECT_EQ(count("DayCharts", QStringLiteral("IdNoDays = %1").arg(day)), 0);
    EXPECT_EQ(count("days", QStringLiteral("IdNoDays = %1").arg(other)), 1);
    // The next day becomes current and its trades follow.
    EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), other);
    EXPECT_EQ(dm->qryTrades.recordCount(), 1);
    EXPECT_EQ(dm->qryCharts.recordCount(), 1);
}

TEST_F(DayCommandsTest, AnyNoWhenDeletingADayDeletesNothing) {
    const int before = rows();
    // No at the first question gives one prompt; Yes then No gives two, so the second question is
    // asked only after a Yes.
    for (const std::deque<bool>& answers : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        msgs.shown.clear();
        msgs.answers = answers;
        main->DeleteTradingDayClick();
        EXPECT_EQ(int(msgs.texts_of("yesno").size()), int(answers.size()));
        EXPECT_EQ(rows(), before);
        // The trades list still shows the three trades of the busy day.
        EXPECT_EQ(dm->qryTrades.recordCount(), 3);
    }
}

// The day, its trades and its charts go together or not at all, and the lists show the file.
TEST_F(DayCommandsTest, ADeleteThatFailsPartWayLeavesTheDayWhole) {
    // Every delete on DayCharts aborts with this text, so the day delete fails after both Yes
    // answers.
    dm->conBrindlemark.exec(
        "CREATE TRIGGER keep_charts BEFORE DELETE ON DayCharts BEGIN SELECT RAISE(ABORT, 'charts are kept'); END");
    const int before = rows();
    msgs.answers = {true, true};
    // bm::guard runs the command and yields false here, and the trigger's text ends up among the
    // error messages.
    EXPECT_FALSE(bm::guard([&] { main->DeleteTradingDayClick(); }));
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"charts are kept"}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 3);
    // The lists show the file again: two days, the busy one current, its trades and charts back,
    // and the controls enabled again.
    EXPECT_EQ(dm->qryDays.recordCount(), 2);
    EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), day);
    EXPECT_EQ(dm->qryTrades.recordCount(), 3);
    EXPECT_EQ(dm->qryCharts.recordCount(), 2);
    EXPECT_FALSE(dm->qryTrades.controlsDisabled());
    EXPECT_FALSE(dm->qryCharts.controlsDisabled());
}

TEST_F(DayCommandsTest, DeletingATradeRecomputesTheDaySum) {
    // The stale stored sum is checked first, so the next checks show a recomputation.
    EXPECT_DOUBLE_EQ(daySum(day), 999);
    // No: nothing is deleted, but the sum is still the plain sum of the stored trades.
    msgs.answers = {false};
    main->tradesPage->DeleteSelectedTradeClick();
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 3);
    EXPECT_DOUBLE_EQ(daySum(day), 80.25);  // +120.50 - 40.25 + an empty result

    auto& t = dm->qryTrades;
    // Moves qryTrades onto the first seeded trade; the break leaves the cursor there for the
    // delete.
    for (t.first(); !t.eof(); t.next())
        if (t.asInteger("IdNoTrade") == trades[0]) break;
    msgs.answers = {true};
    main->tradesPage->DeleteSelectedTradeClick();
    // One prompt per call, two in all across the No and the Yes.
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({"Do you want to delete this trade", "Do you want to delete this trade"}));
    EXPECT_EQ(count("trades", QStringLiteral("IdNoTrade = %1").arg(trades[0])), 0);
    // 80.25 - 120.5 = -40.25, the one remaining result plus the empty one.
    EXPECT_DOUBLE_EQ(daySum(day), -40.25);
    EXPECT_TRUE(main->tradesPage->DBGrid2->isEnabled());
}

TEST_F(DayCommandsTest, DeletingAllTradesOfTheDay) {
    msgs.answers = {false};
    main->tradesPage->DeleteAllTradesClick();
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({"Do you want to delete all trades for the selected date"}));
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 3);
    EXPECT_DOUBLE_EQ(daySum(day), 80.25);  // No still recomputes

    msgs.answers = {true};
    main->tradesPage->DeleteAllTradesClick();
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 0);
    // Deleting all trades reaches only the current day; the other day keeps its trade.
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(other)), 1);
    EXPECT_DOUBLE_EQ(daySum(day), 0);
    EXPECT_EQ(dm->qryTrades.recordCount(), 0);
    EXPECT_TRUE(msgs.texts_of("error").isEmpty()) << msgs.all().join("\n").toStdString();
}

// A day sum that cannot be stored takes the delete with it, and the lists still show the file.
TEST_F(DayCommandsTest, ADeleteWhoseSumCannotBeStoredDeletesNothing) {
    // Every update of SumTrades aborts, so storing the recomputed sum fails after the delete is
    // answered Yes.
    dm->conBrindlemark.exec(
        "CREATE TRIGGER keep_sums BEFORE UPDATE OF SumTrades ON days BEGIN SELECT RAISE(ABORT, 'sums are kept'); END");
    const std::pair<const char*, void (TTradesPage::*)()> commands[] = {
        {"one trade", &TTradesPage::DeleteSelectedTradeClick}, {"all trades", &TTradesPage::DeleteAllTradesClick}};
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        msgs.shown.clear();
        msgs.answers = {true};
        // Each command fails through the guard and shows the trigger's text.
        EXPECT_FALSE(bm::guard([&] { (main->tradesPage->*command)(); }));
        EXPECT_EQ(msgs.texts_of("error"), QStringList({"sums are kept"}));
        // Three trades and the stale 999 show that the trade delete was undone together with the
        // failed sum update.
        EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1").arg(day)), 3);
        EXPECT_DOUBLE_EQ(daySum(day), 999);
        EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), day);
        EXPECT_EQ(dm->qryTrades.recordCount(), 3);
        EXPECT_FALSE(dm->qryTrades.controlsDisabled());
    }
}

// No days are added, so the day list is empty after start().
class EmptyListTest : public entrytest::EntryUiTest {};

TEST_F(EmptyListTest, NewTradeWithoutADayIsRefusedAndAppendsNothing) {
    start();
    // The action is empty; the dialog must not even open.
    const bool opened = runModal(*newTrade, [&] { main->tradesPage->spBtnNewTradeClick(); }, [] {});
    EXPECT_FALSE(opened);
    EXPECT_EQ(msgs.texts_of("information"), QStringList({"You must select a day before register a new trade"}));
    // The refused command leaves no appended trade row being edited.
    EXPECT_FALSE(dm->qryTrades.isEditing());
    EXPECT_EQ(count("trades"), 0);
}

// --- colouring of result cells ------------------------------------------------------

struct ColourCase {
    const char* grid;  // "days" or "trades"
    bool colorDay;
    bool colorTrade;
    QVariant value;
    const char* expected;  // "win", "loss" or "" for the grid's own colours
};

// Checks the result colours per grid and switch, both through the grid models and through
// bm::resultCellColor.
class ResultColourTest : public entrytest::EntryUiTest {};

TEST_F(ResultColourTest, OnlyNonZeroResultsAreColouredWhileTheirSwitchIsOn) {
    const int d = addDay(seed, QDate(2025, 3, 5), "day");
    addTrade(seed, d, "ES", 1);
    start();
    // Colours are set after start() and read back through toQColor, so the expectations follow
    // whatever the settings hold.
    main->settings.colorWin = 0x00E1FDE2;
    main->settings.colorLoose = 0x00E6E1FD;
    const QColor win = bm::toQColor(main->settings.colorWin), loss = bm::toQColor(main->settings.colorLoose);
    // Each grid follows only its own switch (days off with trades on gives nothing); the last
    // cases fix the zero boundary: -2.8e-17 and 0.004 stay uncoloured, -0.005 is a loss.
    const ColourCase cases[] = {
        {"days", true, true, -15.0, "loss"},   {"days", true, true, 12.5, "win"},
        {"days", true, true, 0.0, ""},         {"days", true, true, QVariant(), ""},
        {"days", false, true, -15.0, ""},      {"days", true, false, -15.0, "loss"},
        {"trades", true, true, 0.01, "win"},   {"trades", true, true, -0.01, "loss"},
        {"trades", true, false, 250.0, ""},    {"trades", false, true, -3.0, "loss"},
        {"trades", true, true, QVariant(), ""},
        // A plain sum that shows as 0.00 is break-even, not a loss or a win.
        {"days", true, true, -2.8e-17, ""},    {"days", true, true, 0.004, ""},
        {"days", true, true, -0.005, "loss"},
    };
    for (const auto& c : cases) {
        // The label is repeated on each check so a failure names the grid, value and switches.
        const std::string label = std::string(c.grid) + " " + bm::DataSet::textOf(c.value).toStdString() +
                                  (c.colorDay ? " day-on" : " day-off") + (c.colorTrade ? " trade-on" : " trade-off");
        main->settings.colorDay = c.colorDay;
        main->settings.colorTrade = c.colorTrade;
        const bool days = std::string(c.grid) == "days";
        // The days grid's result field is SumTrades and the trades grid's is SumTotal.
        auto* model = (days ? main->DBGrid1 : main->tradesPage->DBGrid2)->dataModel();
        const QString field = days ? "SumTrades" : "SumTotal";
        const QVariant got = model->cellBackground(field, c.value);
        const QVariant expected = std::string(c.expected) == "win"    ? QVariant(win)
                                  : std::string(c.expected) == "loss" ? QVariant(loss)
                                                                      : QVariant();
        EXPECT_EQ(got, expected) << label;
        // The free function must agree with the model when given the switch of the grid being
        // painted.
        EXPECT_EQ(bm::resultCellColor(main->settings, days ? c.colorDay : c.colorTrade, c.value), expected) << label;
        // Every other column keeps the grid's colours.
        EXPECT_FALSE(model->cellBackground(days ? "Description" : "SumFees", c.value).isValid()) << label;
    }
    // Through the model as the grid paints it: the stored +1 trade.
    main->settings.colorTrade = true;
    auto* model = main->tradesPage->DBGrid2->dataModel();
    // Row 0 is the stored +1 trade; the test expects column 8 to carry the win colour and column 7
    // none.
    EXPECT_EQ(model->data(model->index(0, 8), Qt::BackgroundRole), QVariant(win));
    EXPECT_FALSE(model->data(model->index(0, 7), Qt::BackgroundRole).isValid());
}

}  // namespace
