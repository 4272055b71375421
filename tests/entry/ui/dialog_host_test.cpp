// The entry dialogs against a stand-in for the main window: they read the accounts, settings and
// data folder from the host and report what changed through it, and know nothing else of it.
#include "entry/ui/trades_page.h"
#include "entry_ui_fixture.h"
#include "journal/daylist_query.h"
#include "settings/settings_values.h"
#include "support/fake_host.h"
#include "widgets/dbgrid.h"

namespace {

// Builds the data module against a FakeHost and never calls start(), so no main window exists; the
// dialogs and the page can see only the host's fields.
class DialogHostTest : public entrytest::EntryUiTest {
protected:
    void SetUp() override {
        // Account 5 is given an explicit id so the day below can belong to it.
        seed.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (5, 'Funded', 1)");
        // The only day is 10 March 2025, inside the month and year set in host.state below, so
        // reopening the day list makes it the current row.
        dayId = bmtest::addDay(seed, QDate(2025, 3, 10), "monday", 0, 5);
        bmtest::addMarket(seed, "ES", 12.5, 4.5, "E-mini S&P 500");
        // seed is closed before the data module opens the journal, as the fixture's start() does.
        seed.close();
        dm = std::make_unique<TdbModule>();
        host.home = docs.home();
        // The day dialog offers exactly this list, in this order, as the first test checks.
        host.accounts = {{0, "All"}, {5, "Funded"}};
        host.state.selectedMonth = 3;
        host.state.selectedYear = 2025;
        // The day list is opened from the host's month and year; the other data sets are opened
        // unfiltered.
        bm::reopenDayList(dm->qryDays, host.state);
        for (bm::DataSet* d : {&dm->qryTrades, &dm->qryCharts, &dm->qryMarket, &dm->qrySetups}) d->open();
    }
    bmtest::FakeHost host;
    int dayId = 0;
};

TEST_F(DialogHostTest, TheDayDialogOffersTheHostsAccountsAndAsksItToShowTheSavedDay) {
    TfrNewTradeDay d(*dm, host);
    QStringList offered;
    runModal(d, [&] { d.openForNewDay(); }, [&] {
        // The entries are read before one is chosen, so the check sees what the dialog offered.
        for (int i = 0; i < d.cbAccount->count(); ++i) offered << d.cbAccount->itemText(i);
        d.cbAccount->setCurrentIndex(d.cbAccount->findText("Funded"));
        d.dtpDate->setDate(QDate(2025, 4, 8));
        d.editDescription->setText("tuesday");
        d.btnSaveClick();
    });
    EXPECT_EQ(offered, QStringList({"All", "Funded"}));
    // The saved day's id is looked up by its description through a separate connection, then used
    // to build the exact host call the dialog must make.
    const int saved = stored("days", "IdNoDays", "Description = 'tuesday'").toInt();
    EXPECT_EQ(host.calls, QStringList({QStringLiteral("showSavedDay:%1:2025-04-08").arg(saved)}));
    EXPECT_EQ(stored("days", "IdNoAccount", "Description = 'tuesday'").toInt(), 5);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(DialogHostTest, SavingATradeReportsTheDaySumAndShowsTheTradesPage) {
    TfrNewTrade t(*dm, host);
    ASSERT_EQ(dm->qryDays.asInteger("IdNoDays"), dayId);
    // Appending first leaves qryTrades in insert state, so the dialog edits that new row.
    dm->qryTrades.append();
    runModal(t, [&] { t.exec(); }, [&] {
        t.dbLookUpMarket->setCurrentIndex(t.dbLookUpMarket->findText("ES"));
        // Setting the index by code does not emit activated in Qt, so the signal is emitted by
        // hand to run the dialog's market lookup.
        Q_EMIT t.dbLookUpMarket->activated(t.dbLookUpMarket->currentIndex());
        t.dbEditContScalp->setText("1");
        t.dbEditTickScalp->setText("4");
        t.SpeedButton1Click();
    });
    // Both calls must come in this order: the day sum is reported before the host is asked to show
    // the trades page.
    EXPECT_EQ(host.calls, QStringList({"daySumChanged", "showTradesPage"}));
    EXPECT_EQ(count("trades", QStringLiteral("IdNoDays = %1 AND Market = 'ES'").arg(dayId)), 1);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// Whatever the answer, a delete on the trades page stores the day sum afresh and tells the host.
TEST_F(DialogHostTest, TheTradesPageStoresTheDaySumAndTellsTheHostAfterEveryDelete) {
    // Two trades of +30 and -12.5 are written through the module's connection, and qryTrades is
    // reopened so the page sees them.
    for (double r : {30.0, -12.5}) bmtest::addTrade(dm->conBrindlemark, dayId, "NQ", r);
    dm->qryTrades.close();
    dm->qryTrades.open();
    TTradesPage page(*dm, host);
    const QString ofDay = QStringLiteral("IdNoDays = %1").arg(dayId);
    // The steps run in order on the same rows, so `left` counts down: 2 after No, 1 after Yes,
    // still 1 after No, 0 after Yes.
    const struct {
        const char* name;
        void (TTradesPage::*command)();
        bool yes;
        int left;
    } steps[] = {
        {"one trade, No", &TTradesPage::DeleteSelectedTradeClick, false, 2},
        {"one trade, Yes", &TTradesPage::DeleteSelectedTradeClick, true, 1},
        {"all trades, No", &TTradesPage::DeleteAllTradesClick, false, 1},
        {"all trades, Yes", &TTradesPage::DeleteAllTradesClick, true, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        host.calls.clear();
        // One scripted answer for the single yes/no question each command asks.
        msgs.answers = {s.yes};
        (page.*s.command)();
        EXPECT_EQ(host.calls, QStringList({"daySumChanged"}));
        EXPECT_EQ(count("trades", ofDay), s.left);
        // COALESCE turns the sum over no trades into 0 rather than NULL, so the last step compares
        // 0 with 0.
        EXPECT_DOUBLE_EQ(daySum(dayId), stored("trades", "COALESCE(SUM(SumTotal), 0)", ofDay).toDouble());
    }
    EXPECT_DOUBLE_EQ(daySum(dayId), 0);
    EXPECT_TRUE(msgs.texts_of("error").isEmpty()) << msgs.all().join("\n").toStdString();
}

TEST_F(DialogHostTest, TheTradesPageColoursResultsByTheHostsSettings) {
    TTradesPage page(*dm, host);
    // Each call asks the grid's model afresh, so changes to the settings made after the page was
    // built still take effect.
    const auto colour = [&](const QVariant& v) { return page.DBGrid2->dataModel()->cellBackground("SumTotal", v); };
    bm::Settings& s = host.settingsValue;
    s.colorWin = 0x00112233;
    s.colorLoose = 0x00445566;
    s.colorTrade = true;
    s.colorDay = false;
    EXPECT_EQ(colour(12.5), QVariant(bm::toQColor(0x00112233)));
    EXPECT_EQ(colour(-3.0), QVariant(bm::toQColor(0x00445566)));
    s.colorTrade = false;
    s.colorDay = true;
    // The day switch does not colour the trades grid: with colorTrade off the cell keeps the
    // grid's own colour.
    EXPECT_FALSE(colour(-3.0).isValid());
}

}  // namespace
