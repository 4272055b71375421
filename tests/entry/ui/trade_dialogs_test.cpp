/*
 * Drives the new-trade and edit-trade dialogs of the trades page with Qt Test key and mouse
 * events. It checks what they show, what they store in the trades table and how the day's
 * SumTrades follows. Each test seeds markets, setups, one day and one trade, calls start(), then
 * passes runModal an opener that clicks the page's button or double-clicks the grid and a body
 * that works the open dialog. Assertions after runModal read the database through stored, count
 * and daySum, and errors are read back as recorded texts from msgs. The last test runs one Save at
 * a time under a fault-injecting SQLite VFS.
 */
#include <sqlite3.h>

#include <QLabel>
#include <QTest>
#include <climits>

#include "entry_ui_fixture.h"
#include "store/trade_calc.h"
#include "support/fault_vfs.h"

namespace {

using bmtest::addDay;
using bmtest::addMarket;
using bmtest::addSetup;
using bmtest::addTrade;

// Fixture shared by both dialogs' tests; its helpers act on the dialog the way a user would, so
// the dialog's own slots run.
class TradeDialogTest : public entrytest::EntryUiTest {
protected:
    // Each market's tick value and per-contract cost drive every figure in these tests. The worked
    // sums show the order: ES gains 1.25 per tick and contract and costs 0.62 per contract; NOVAL
    // has no tick value and costs 2.5; HALF and ODD cost nothing.
    void SetUp() override {
        addMarket(seed, "ES", 1.25, 0.62, "E-mini S&P");
        addMarket(seed, "NOVAL", 0, 2.5, "No value");
        addMarket(seed, "HALF", 0.5, 0, "Half");
        addMarket(seed, "ODD", 15.625, 0, "Odd tick");
        addSetup(seed, "Breakout");
        addSetup(seed, "Pullback");
        // The day starts with a sum of 10.0, which matches the result of the one trade below, so
        // later day sums read as 10.0 plus the new trade.
        dayId = addDay(seed, QDate(2025, 3, 5), "wednesday", 10.0);
        // The trade seeded here is firstTrade, the row the trades query should return to after a
        // cancelled dialog.
        firstTrade = addTrade(seed, dayId, "ES", 10.0, 1.24, 2, 4);
    }

    // Picks a market the way a click in the drop-down does.
    static void chooseMarket(QComboBox* combo, const QString& tickId) {
        // ASSERT_GE in a void helper returns only from the helper, so an unknown market ends
        // chooseMarket with a failure but the calling body goes on.
        const int i = combo->findText(tickId);
        ASSERT_GE(i, 0) << tickId.toStdString();
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is raised by hand to run the dialog's market slot.
        Q_EMIT combo->activated(i);
    }
    // Replaces an edit's text by typing, as a person does.
    static void type(QLineEdit* e, const QString& text) {
        // Selecting all and pressing Backspace empties the edit first, so keyClicks replace the
        // text instead of appending to it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // Order is scalp contracts, scalp ticks, runner contracts, runner ticks, the order every
    // expected list below uses.
    static QStringList legTexts(TfrNewTrade& d) {
        return {d.dbEditContScalp->text(), d.dbEditTickScalp->text(), d.dbEditContRunner->text(),
                d.dbEditTickRunner->text()};
    }
    // Reads one column of one trade through the data layer's text conversion, so a NULL
    // Description compares as an empty string.
    QString trade(const QString& column, int id) {
        return bm::DataSet::textOf(stored("trades", column, QStringLiteral("IdNoTrade = %1").arg(id)));
    }
    // The WHERE clause "1" takes every row, so this is the highest trade id in the table, the row
    // the last Save inserted.
    int newestTrade() { return stored("trades", "MAX(IdNoTrade)", "1").toInt(); }

    // Id of the seeded day; every new trade in these tests belongs to it.
    int dayId = 0;
    // Id of the trade seeded in SetUp.
    int firstTrade = 0;
};

TEST_F(TradeDialogTest, NewTradeStoresTheCalculatedTradeAndTheDaySumFollows) {
    start();
    TfrNewTrade& d = *newTrade;
    QString title;
    QStringList defaults;
    // runModal returns whether the dialog opened; the first lambda opens it, the second runs while
    // it is modal.
    const bool opened = runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        title = d.windowTitle();
        defaults = legTexts(d);
        EXPECT_TRUE(d.rbLong->isChecked());
        // The new-trade dialog puts the trades query in edit state as soon as it opens, unlike the
        // edit dialog, which waits for typing.
        EXPECT_TRUE(dm->qryTrades.isEditing());
        chooseMarket(d.dbLookUpMarket, "ES");
        d.dbLookUpSetup->setCurrentIndex(d.dbLookUpSetup->findText("Pullback"));
        // The setup box gets the same hand-raised activated signal as the market box.
        Q_EMIT d.dbLookUpSetup->activated(d.dbLookUpSetup->currentIndex());
        type(d.dbEditContScalp, "2");
        d.dbEditContScalpExit();
        type(d.dbEditTickScalp, "4");
        d.dbEditTickScalpExit();
        type(d.dbEditContRunner, "1");
        d.dbeditContRunnerExit();
        type(d.dbEditTickRunner, "8");
        d.dbEditTickRunnerExit();
        EXPECT_EQ(d.dbEditTotalCost->text(), "1.86");
        EXPECT_EQ(d.dbEditResult->text(), "18.14");
        QTest::keyClicks(d.dbEditRemark, "clean break");
        // Save is clicked with the mouse so the button's signal, not only its slot, is exercised.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(title, "Add a trade - 3/5/2025");
    EXPECT_EQ(defaults, QStringList({"15", "4", "5", "20"}));  // no settings file: the defaults

    ASSERT_EQ(count("trades"), 2);
    const int id = newestTrade();
    EXPECT_EQ(trade("IdNoDays", id), QString::number(dayId));
    EXPECT_EQ(trade("Market", id), "ES");
    EXPECT_EQ(trade("TradeSetup", id), "Pullback");
    EXPECT_EQ(trade("LongOrShort", id), "1");
    // The four legs are concatenated, so "2418" stands for 2, 4, 1 and 8.
    EXPECT_EQ(trade("ContScalp", id) + trade("TicksScalp", id) + trade("ContRunner", id) + trade("TicksRunner", id),
              "2418");
    EXPECT_EQ(trade("SumFees", id), "1.86");
    EXPECT_EQ(trade("SumTotal", id), "18.14");
    EXPECT_EQ(trade("Description", id), "clean break");
    // The scalp leg gets no figure of its own; only the totals are stored.
    EXPECT_TRUE(stored("trades", "SumScalp", QStringLiteral("IdNoTrade = %1").arg(id)).isNull());
    EXPECT_DOUBLE_EQ(daySum(dayId), 28.14);  // the plain sum of both stored trades
    // After a Save the main window shows the trades charts page with the trades query on the new
    // row.
    EXPECT_EQ(main->PageControl1->currentWidget(), main->tsTradesCharts);
    EXPECT_EQ(dm->qryTrades.asInteger("IdNoTrade"), id);
}

// The leg defaults come from settings.ini at every opening, as text and unchecked.
TEST_F(TradeDialogTest, EveryOpeningStartsFromTheSettingsLegDefaults) {
    start();
    TfrNewTrade& d = *newTrade;
    QStringList first, second;
    // Defaults 15, 4, 5 and 20 give 20 contracts x 0.62 = 12.40 costs and (15 x 4 + 5 x 20) x 1.25
    // - 12.40 = 187.60.
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, "ES");
        first = legTexts(d);
        d.dbEditContScalpExit();  // leaving any leg edit computes from the defaults
        first << d.dbEditTotalCost->text() << d.dbEditResult->text();
        type(d.dbEditContScalp, "9");
        // The typed 9 is cancelled, so the second opening shows what settings.ini holds, not what
        // was last typed.
        d.SpeedButton2Click();
    });
    // ContractScalp and TargetScalp fill scalp contracts and ticks. ContractRunner's "x1" appears
    // in its edit as written, and runner ticks have no key and keep 20.
    docs.write("settings.ini", "[Settings]\r\nContractScalp=3\r\nContractRunner=x1\r\nTargetScalp=6\r\n");
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        second = legTexts(d);
        // Leaving the runner contracts edit converts "x1", which yields the one error expected
        // below.
        d.dbeditContRunnerExit();
    });
    EXPECT_EQ(first, QStringList({"15", "4", "5", "20", "12.40", "187.60"}));
    EXPECT_EQ(second, QStringList({"3", "6", "x1", "20"}));
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"'x1' is not a valid integer value"}));
    // Neither opening reached Save, so only the seeded trade is stored.
    EXPECT_EQ(count("trades"), 1);
}

// One row of the calculation table: the leg texts fed in, the texts shown afterwards, and the
// doubles expected in SumFees and SumTotal.
struct CalcCase {
    const char* name;
    const char* market;
    const char* contScalp;
    const char* tickScalp;
    const char* contRunner;
    const char* tickRunner;
    const char* legsAfter;  // the four edits after leaving the runner ticks edit
    const char* fees;
    const char* total;
    double storedFees;
    double storedTotal;
};

// Parameterized over CalcCase, with the dialog fixture underneath.
class TradeCalcThroughDialog : public TradeDialogTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(TradeCalcThroughDialog, ShowsAndStoresTheRoundedResult) {
    const CalcCase& c = GetParam();
    start();
    TfrNewTrade& d = *newTrade;
    QString legs, fees, total;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, c.market);
        // The first three legs are set without leaving their edits; only leaving the runner ticks
        // edit runs the calculation, which reads all four.
        d.dbEditContScalp->setText(c.contScalp);
        d.dbEditTickScalp->setText(c.tickScalp);
        d.dbEditContRunner->setText(c.contRunner);
        type(d.dbEditTickRunner, c.tickRunner);
        d.dbEditTickRunnerExit();
        legs = legTexts(d).join('|');
        fees = d.dbEditTotalCost->text();
        total = d.dbEditResult->text();
        // The slot is called directly, so Save runs without a mouse click.
        d.SpeedButton1Click();
    });
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(legs, c.legsAfter);
    EXPECT_EQ(fees, c.fees);
    EXPECT_EQ(total, c.total);
    const int id = newestTrade();
    ASSERT_NE(id, firstTrade);
    EXPECT_DOUBLE_EQ(stored("trades", "SumFees", QStringLiteral("IdNoTrade = %1").arg(id)).toDouble(), c.storedFees);
    EXPECT_DOUBLE_EQ(stored("trades", "SumTotal", QStringLiteral("IdNoTrade = %1").arg(id)).toDouble(), c.storedTotal);
    // The day sum is 10.0 plus the stored total, showing it is a plain sum of the day's trades.
    EXPECT_DOUBLE_EQ(daySum(dayId), 10.0 + c.storedTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TradeCalcThroughDialog,
    ::testing::Values(
        CalcCase{"TwoLegs", "ES", "2", "4", "1", "8", "2|4|1|8", "1.86", "18.14", 1.86, 18.14},
        CalcCase{"LosingScalpNoRunner", "ES", "2", "-4", "0", "20", "2|-4|0|0", "1.24", "-11.24", 1.24, -11.24},
        CalcCase{"DoubleZeroKeepsTicks", "ES", "2", "-4", "00", "20", "2|-4|00|20", "1.24", "-11.24", 1.24, -11.24},
        CalcCase{"AllEmpty", "ES", "", " ", "", "", "0|0|0|0", "0.00", "0.00", 0, 0},
        CalcCase{"NoTickValue", "NOVAL", "2", "5", "1", "3", "2|5|1|3", "7.50", "-7.50", 7.5, -7.5},
        CalcCase{"Thousands", "HALF", "1", "2469", "0", "0", "1|2469|0|0", "0.00", "1,234.50", 0, 1234.5},
        CalcCase{"HalfCentUp", "ODD", "1", "3", "0", "7", "1|3|0|0", "0.00", "46.88", 0, 46.88}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TradeDialogTest, ScalpTicksAreForcedOnlyByAPlainZero) {
    start();
    TfrNewTrade& d = *newTrade;
    QStringList after;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, "ES");
        // Leaving the scalp ticks edit sets ticks to 0 only when contracts read exactly "0"; " 0"
        // with a leading space keeps 12, and the repeat shows the rule holds each time.
        for (const char* contracts : {"0", " 0", "0"}) {
            d.dbEditContScalp->setText(contracts);
            d.dbEditTickScalp->setText("12");
            d.dbEditTickScalpExit();
            after << d.dbEditTickScalp->text();
        }
        d.dbEditContScalp->setText("0");
        d.dbEditTickScalp->setText("12");
        // Leaving the scalp contracts edit with "0" keeps 12 ticks, so only the ticks edit's exit
        // applies the rule.
        d.dbEditContScalpExit();  // leaving the contracts edit only calculates
        after << d.dbEditTickScalp->text();
    });
    EXPECT_EQ(after, QStringList({"0", "12", "0", "12"}));
}

TEST_F(TradeDialogTest, ALegThatIsNoWholeNumberStopsTheCalculationAndTheSave) {
    start();
    TfrNewTrade& d = *newTrade;
    bool openAfterSave = false, stillEditing = false;
    QStringList results;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, "ES");
        // Calculating from the defaults first puts 12.40 and 187.60 on screen, so a failure later
        // can be seen to leave them.
        d.dbEditContScalpExit();
        results << d.dbEditTotalCost->text() << d.dbEditResult->text();
        // The emptied runner contracts edit is turned into "0" by the next calculation even though
        // "abc" stops it.
        d.dbEditContRunner->clear();
        type(d.dbEditTickScalp, "abc");
        d.dbEditTickScalpExit();
        // The empty runner contracts became "0" before the conversion stopped; results stay.
        results << d.dbEditContRunner->text() << d.dbEditTotalCost->text() << d.dbEditResult->text();
        type(d.dbEditTickScalp, "4");
        // "2.5" is typed and Save clicked without leaving the edit; Save refuses it, keeps the
        // dialog open and leaves the query in edit state.
        type(d.dbEditContScalp, "2.5");
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        openAfterSave = d.isVisible();
        stillEditing = dm->qryTrades.isEditing();
    });
    // The first pair comes from the defaults; "0" is the emptied runner contracts; the figures
    // stay as they were after the failed conversion.
    EXPECT_EQ(results, QStringList({"12.40", "187.60", "0", "12.40", "187.60"}));
    EXPECT_EQ(msgs.texts_of("error"),
              QStringList({"'abc' is not a valid integer value", "'2.5' is not a valid integer value"}));
    EXPECT_TRUE(openAfterSave);
    EXPECT_TRUE(stillEditing);
    EXPECT_EQ(count("trades"), 1);  // nothing posted, and the closing cancelled the row
    EXPECT_DOUBLE_EQ(daySum(dayId), 10.0);
}

// When the day sum cannot be stored the trade is not stored either; the dialog stays open with
// what was typed and a second Save stores both.
TEST_F(TradeDialogTest, ASaveWhoseDaySumFailsKeepsTheTradeForARetry) {
    start();
    // The trigger aborts any update of days.SumTrades with the text "sums are kept", so the
    // day-sum step of a Save fails and the test shows what the dialog does then.
    dm->conBrindlemark.exec(
        "CREATE TRIGGER keep_sums BEFORE UPDATE OF SumTrades ON days BEGIN SELECT RAISE(ABORT, 'sums are kept'); END");
    TfrNewTrade& d = *newTrade;
    bool openAfterFailure = false, openAfterRetry = true;
    QString resultAfterFailure;
    int storedAfterFailure = -1;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, "ES");
        type(d.dbEditContScalp, "2");
        type(d.dbEditTickScalp, "4");
        // Runner contracts 0 leaves 2 x 4 x 1.25 = 10.00 minus 2 x 0.62 = 1.24, a result of 8.76;
        // Save calculates without any edit being left.
        type(d.dbEditContRunner, "0");
        QTest::keyClicks(d.dbEditRemark, "kept");
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        openAfterFailure = d.isVisible();
        resultAfterFailure = d.dbEditResult->text();
        // Counted while the dialog is still open: only the seeded trade is there after the failed
        // Save.
        storedAfterFailure = count("trades");
        // With the trigger dropped, the second Save clicked below can store both the trade and the
        // day sum.
        dm->conBrindlemark.exec("DROP TRIGGER keep_sums");
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        openAfterRetry = d.isVisible();
    });
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"sums are kept"}));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(storedAfterFailure, 1);
    EXPECT_EQ(resultAfterFailure, "8.76");
    EXPECT_FALSE(openAfterRetry);
    ASSERT_EQ(count("trades"), 2);
    EXPECT_EQ(trade("Description", newestTrade()), "kept");
    EXPECT_EQ(trade("SumTotal", newestTrade()), "8.76");
    // 10.0 from the seeded trade plus 8.76.
    EXPECT_DOUBLE_EQ(daySum(dayId), 18.76);
}

// A message box takes the focus from the dialog and gives it back, as a real one does.
class MessageBoxLike final : public bm::Messages {
public:
    // Installs itself as the message sink for its lifetime and restores the recorder when
    // destroyed, so a test body declares it to cover just that test.
    MessageBoxLike(bmtest::ScriptedMessages& record, QWidget& owner) : rec_(record), owner_(owner) {
        bm::setMessages(this);
    }
    ~MessageBoxLike() override { bm::setMessages(&rec_); }
    // The error is recorded first so texts_of still sees it. A real window then takes activation
    // and hands it back to the owner, as a modal box would; a failed wait is ignored.
    void error(const QString& t) override {
        rec_.error(t);
        if (rec_.shown.size() > 3) return;  // a loop of boxes would otherwise never end
        QWidget box;
        box.show();
        box.activateWindow();
        (void)QTest::qWaitForWindowActive(&box);
        box.close();
        owner_.activateWindow();
        (void)QTest::qWaitForWindowActive(&owner_);
    }
    // Every other kind of message goes straight to the recorder with no window.
    void information(const QString& t) override { rec_.information(t); }
    void warning(const QString& t) override { rec_.warning(t); }
    void plain(const QString& t) override { rec_.plain(t); }
    bool confirmYesNo(const QString& t) override { return rec_.confirmYesNo(t); }
    bool confirmOkCancel(const QString& t) override { return rec_.confirmOkCancel(t); }
    bool taskDialogYesNo(const bm::TaskDialogSpec& s) override { return rec_.taskDialogYesNo(s); }
    std::optional<QString> inputText(const QString& c, const QString& p, const QString& v) override {
        return rec_.inputText(c, p, v);
    }
    std::optional<QString> openFileName(const QString& c, const QString& d, const QString& f) override {
        return rec_.openFileName(c, d, f);
    }
    std::optional<QColor> pickColor(const QColor& c) override { return rec_.pickColor(c); }
    std::optional<QFont> pickFont(const QFont& f) override { return rec_.pickFont(f); }

private:
    // The recorder this wrapper forwards to; it must outlive the wrapper, which puts it back as
    // the sink on destruction.
    bmtest::ScriptedMessages& rec_;
    // The dialog that gets activation back after each box.
    QWidget& owner_;
};

// Leaving a leg edit with Tab calculates; the box of a failing calculation, which takes the
// focus away from the next edit, must not count as leaving that edit too.
TEST_F(TradeDialogTest, LeavingALegEditByTabCalculatesAndAFailureReportsOnce) {
    start();
    TfrNewTrade& d = *newTrade;
    // From here until the test ends, every error shows a window, so focus really leaves the
    // dialog.
    MessageBoxLike boxes(msgs, d);
    QString total;
    QWidget* afterFirstTab = nullptr;
    QWidget* afterSecondTab = nullptr;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        // Tab moves focus only inside an active window, so the dialog is activated and awaited
        // first.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        chooseMarket(d.dbLookUpMarket, "ES");
        d.dbEditContScalp->setFocus(Qt::TabFocusReason);
        type(d.dbEditContScalp, "1");
        // Tab leaves the contracts edit, calculates, and focus lands on the scalp ticks edit.
        QTest::keyClick(d.dbEditContScalp, Qt::Key_Tab);
        afterFirstTab = QApplication::focusWidget();
        total = d.dbEditResult->text();
        type(d.dbEditTickScalp, "x");
        // "x" fails; the box takes focus and gives it back, and focus must end on runner contracts
        // with a single error, not a second exit and report.
        QTest::keyClick(d.dbEditTickScalp, Qt::Key_Tab);
        afterSecondTab = QApplication::focusWidget();
        d.SpeedButton2Click();
    });
    EXPECT_EQ(afterFirstTab, d.dbEditTickScalp);
    EXPECT_EQ(afterSecondTab, d.dbEditContRunner);
    EXPECT_EQ(total, "126.28");  // (1 x 4 + 5 x 20) x 1.25 - 6 x 0.62
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"'x' is not a valid integer value"}));
}

// Saving right after typing, without leaving the edit, uses what was typed.
TEST_F(TradeDialogTest, SaveCalculatesFromTheLegsAsTheyStand) {
    start();
    TfrNewTrade& d = *newTrade;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        chooseMarket(d.dbLookUpMarket, "ES");
        // Figures are first calculated from the defaults; typing 1 afterwards is never followed by
        // leaving the edit.
        d.dbEditContScalpExit();
        type(d.dbEditContScalp, "1");
        // Save calculates from the texts as they stand: 1 + 5 contracts x 0.62 = 3.72 costs.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    const int id = newestTrade();
    // The typed contracts and the three legs the dialog opened with are all stored.
    EXPECT_EQ(trade("ContScalp", id) + "|" + trade("TicksScalp", id) + "|" + trade("ContRunner", id) + "|" +
                  trade("TicksRunner", id),
              "1|4|5|20");
    EXPECT_EQ(trade("SumFees", id), "3.72");
    EXPECT_EQ(trade("SumTotal", id), "126.28");  // (1 x 4 + 5 x 20) x 1.25 - 6 x 0.62
}

// Cancel, the close box and Escape all drop the new trade and leave the day's sum alone.
TEST_F(TradeDialogTest, EveryWayOutButSaveAddsNothing) {
    start();
    TfrNewTrade& d = *newTrade;
    // Each way out runs in its own opening of the dialog; the name labels failures.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Cancel", [&] { QTest::mouseClick(d.SpeedButton2, Qt::LeftButton); }},
        {"close box", [&] { d.close(); }},
        {"Escape", [&] { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : ways) {
        bool closed = false;
        runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
            chooseMarket(d.dbLookUpMarket, "ES");
            // Calculating first puts figures on screen, so the test shows they are dropped rather
            // than merely never made.
            d.dbEditContScalpExit();
            leave();
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed) << name;
        EXPECT_FALSE(dm->qryTrades.isEditing()) << name;
        EXPECT_EQ(count("trades"), 1) << name;
        EXPECT_DOUBLE_EQ(daySum(dayId), 10.0) << name;
        // The trades query returns to the seeded trade, the row current before the dialog opened.
        EXPECT_EQ(dm->qryTrades.asInteger("IdNoTrade"), firstTrade) << name;
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(TradeDialogTest, NoMarketRowAtAllCountsAsNoValueAndNoCost) {
    // With no market rows, no market can be chosen; leaving the last leg edit must give zeros and
    // no message.
    seed.exec("DELETE FROM markets");
    start();
    TfrNewTrade& d = *newTrade;
    QStringList texts;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        d.dbEditTickRunnerExit();
        texts << d.dbEditTotalCost->text() << d.dbEditResult->text();
    });
    EXPECT_EQ(texts, QStringList({"0.00", "0.00"}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// --- edit dialog ------------------------------------------------------------------

class EditTradeTest : public TradeDialogTest {
protected:
    void SetUp() override {
        // Runs the base seeding before adding the trade under edit.
        TradeDialogTest::SetUp();
        // 2 x +4 and 1 x +8 on ES: 1.86 costs, 18.14 result.
        edited = addTrade(seed, dayId, "ES", 18.14, 1.86, 2, 4, 1, 8, true, "Breakout");
        // The day sum is set to 10.0 + 18.14, the plain sum of both trades.
        seed.exec("UPDATE days SET SumTrades = 28.14 WHERE IdNoDays = ?", {dayId});
        // Started only after seeding so the application loads both trades.
        start();
        // The trade double-clicked in the grid.
        auto& t = dm->qryTrades;
        // Walks the trades query to the edited row; if it is absent the loop ends at eof and the
        // assertion below fails.
        for (t.first(); !t.eof(); t.next())
            if (t.asInteger("IdNoTrade") == edited) break;
        ASSERT_EQ(t.asInteger("IdNoTrade"), edited);
    }
    int edited = 0;
};

TEST_F(EditTradeTest, TheDialogShowsTheTradeAsStoredUntilTyping) {
    TfrEditTrade& d = *editTrade;
    QString title;
    QStringList shown;
    bool editing = true;
    runModal(d, [&] { main->tradesPage->DBGrid2DblClick(); }, [&] {
        title = d.windowTitle();
        shown << d.dbLookUpMarket->currentText() << d.dbLookUpSetup->currentText() << d.dbEditTotalCost->text()
              << d.dbEditResult->text() << (d.rbLong->isChecked() ? "Long" : "Short");
        editing = dm->qryTrades.isEditing();  // editing starts with typing
        // Save with nothing typed closes the dialog without a message.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    EXPECT_EQ(title, "Edit a trade - 3/5/2025");
    EXPECT_EQ(shown, QStringList({"ES", "Breakout", "1.86", "18.14", "Long"}));
    EXPECT_FALSE(editing);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// "Save" never stores figures that belong to other legs: it calculates first when the legs or the
// market changed since the figures were shown, unless the trader typed the figures.
TEST_F(EditTradeTest, SaveCalculatesWhenTheLegsChangedSinceTheFiguresWereShown) {
    TfrEditTrade& d = *editTrade;
    // Each case acts on the dialog, clicks Save, and names the stored runner ticks, costs and
    // result. Contracts changed: 2 x 4 x 1.25 = 10.00 minus 1.24 = 8.76. Market HALF: 16 ticks x
    // 0.5 = 8.00 with no cost.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* ticksRunner;
        const char* fees;
        const char* result;
    } cases[] = {
        // 2 x +4 and 1 x +20 on ES: 35.00 gained, 1.86 costs.
        {"runner ticks changed", [&] { type(d.dbEditTickRunner, "20"); }, "20", "1.86", "33.14"},
        {"contracts changed", [&] { type(d.dbEditContRunner, "0"); }, "8", "1.24", "8.76"},
        {"market changed", [&] { chooseMarket(d.dbLookUpMarket, "HALF"); }, "8", "0.00", "8.00"},
        {"changed after a calculation",
         [&] {
             // SpeedButton3 is Calculate; the runner ticks change after it must still cause a
             // fresh calculation at Save.
             QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
             type(d.dbEditTickRunner, "20");
         },
         "20", "1.86", "33.14"},
        {"only the remark changed: the stored figures stay", [&] { type(d.dbEditRemark, "late entry"); }, "8", "1.86",
         "99.00"},
        {"result typed by hand, then the legs",
         [&] {
             // A result typed by hand wins even though the legs change after it.
             type(d.dbEditResult, "50");
             type(d.dbEditTickRunner, "20");
         },
         "20", "1.86", "50.00"},
        {"calculated, then the result typed by hand",
         [&] {
             type(d.dbEditTickRunner, "20");
             QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
             type(d.dbEditResult, "40");
         },
         "20", "1.86", "40.00"},
    };
    // Each case restores the same row with a stored result of 99 that the legs do not give, so a
    // kept 99 shows Save did not calculate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored result that the stored legs do not give: one typed by hand or imported.
        seed.exec(
            "UPDATE trades SET TicksRunner = 8, ContRunner = 1, SumFees = 1.86, SumTotal = 99, Market = 'ES', "
            "Description = NULL WHERE IdNoTrade = ?",
            {edited});
        // The refresh makes the trades query read the reset row before the grid double-click opens
        // it.
        dm->qryTrades.refresh();
        runModal(
            d, [&] { main->tradesPage->DBGrid2DblClick(); },
            [&] {
                c.act();
                QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
            });
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(trade("TicksRunner", edited), c.ticksRunner);
        EXPECT_EQ(bm::formatMoney(trade("SumFees", edited).toDouble()), c.fees);
        EXPECT_EQ(bm::formatMoney(trade("SumTotal", edited).toDouble()), c.result);
        // After each Save the day sum is 10.0 plus whatever result was stored.
        EXPECT_DOUBLE_EQ(daySum(dayId), 10.0 + trade("SumTotal", edited).toDouble());
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// "Calculate" shows the figures; only "Save" stores them, so "Cancel" leaves the trade and the
// day's sum exactly as they were before the dialog opened.
TEST_F(EditTradeTest, CalculateShowsWithoutStoringAndCancelLeavesTheTradeAsItWas) {
    TfrEditTrade& d = *editTrade;
    QStringList afterCalc, reopened;
    runModal(d, [&] { main->tradesPage->DBGrid2DblClick(); }, [&] {
        type(d.dbEditTickRunner, "20");
        // Calculate shows 33.14 but the stored total and day sum are read while the dialog is
        // still open and must be unchanged.
        QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
        afterCalc << d.dbEditTotalCost->text() << d.dbEditResult->text() << (d.isVisible() ? "open" : "closed")
                  << trade("SumTotal", edited) << QString::number(daySum(dayId));
        type(d.dbEditRemark, "never stored");
        // Cancel drops both the calculated figures and the typed remark.
        QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
    });
    EXPECT_EQ(afterCalc, QStringList({"1.86", "33.14", "open", "18.14", "28.14"}));
    EXPECT_EQ(trade("SumTotal", edited), "18.14");
    EXPECT_EQ(trade("TicksRunner", edited), "8");
    EXPECT_EQ(trade("Description", edited), "");
    EXPECT_DOUBLE_EQ(daySum(dayId), 28.14);
    EXPECT_FALSE(dm->qryTrades.isEditing());
    EXPECT_EQ(dm->qryTrades.asInteger("IdNoTrade"), edited);
    // Reopening shows the stored legs and result again, not what Calculate showed.
    runModal(
        d, [&] { main->tradesPage->DBGrid2DblClick(); },
        [&] { reopened << d.dbEditTickRunner->text() << d.dbEditResult->text(); });
    EXPECT_EQ(reopened, QStringList({"8", "18.14"}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(EditTradeTest, AResultTypedByHandIsStoredAndCounted) {
    TfrEditTrade& d = *editTrade;
    runModal(d, [&] { main->tradesPage->DBGrid2DblClick(); }, [&] {
        // A result typed with a thousands separator is accepted and stored as 1250.75.
        type(d.dbEditResult, "1,250.75");
        QTest::mouseClick(d.rbShort, Qt::LeftButton);
        // Choosing Short stores 0 in LongOrShort.
        d.SpeedButton1Click();
    });
    EXPECT_EQ(trade("SumTotal", edited), "1250.75");
    EXPECT_EQ(trade("LongOrShort", edited), "0");
    // 10.0 + 1250.75.
    EXPECT_DOUBLE_EQ(daySum(dayId), 1260.75);
    // The trades grid shows the direction as a word.
    const auto* model = main->tradesPage->DBGrid2->dataModel();
    const int row = dm->qryTrades.recNo();
    // Column 2 of the grid's model shows the direction as the word "Short".
    EXPECT_EQ(model->data(model->index(row, 2), Qt::DisplayRole).toString(), "Short");
}

TEST_F(EditTradeTest, ACostThatIsNoNumberIsRefusedAndTheDialogStaysOpen) {
    TfrEditTrade& d = *editTrade;
    bool open = false;
    runModal(d, [&] { main->tradesPage->DBGrid2DblClick(); }, [&] {
        // "1.2x" is not a number, so Save reports it against the SumFees field, stays open and
        // leaves the stored 1.86.
        type(d.dbEditTotalCost, "1.2x");
        d.SpeedButton1Click();
        open = d.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"'1.2x' is not a valid floating point value for field 'SumFees'"}));
    EXPECT_EQ(trade("SumFees", edited), "1.86");
}

// "Calculate" and "Save" read a leg's text alike: what one refuses the other refuses with the
// same message and nothing stored, what one takes the other stores as the same number.
TEST_F(EditTradeTest, CalculateAndSaveGiveALegTextTheSameVerdict) {
    TfrEditTrade& d = *editTrade;
    // Each case gives a scalp contracts text, what ContScalp holds after Save, and the error
    // expected from both Calculate and Save.
    const struct {
        const char* text;
        const char* stored;  // ContScalp afterwards; "2" is the value before
        const char* error;   // empty: accepted
    } cases[] = {
        {"1,000", "2", "'1,000' is not a valid integer value"},
        {"2.5", "2", "'2.5' is not a valid integer value"},
        {"-$10", "-16", ""},
        {" 3 ", "3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from ContScalp = 2, refreshed into the query.
        seed.exec("UPDATE trades SET ContScalp = 2 WHERE IdNoTrade = ?", {edited});
        dm->qryTrades.refresh();
        QStringList calc, save;
        runModal(d, [&] { main->tradesPage->DBGrid2DblClick(); }, [&] {
            // Cleared before each step so texts_of reports only that step's errors.
            msgs.shown.clear();
            type(d.dbEditContScalp, c.text);
            QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
            // Calculate stores nothing: ContScalp stays 2 and the edit keeps the typed text.
            calc << msgs.texts_of("error").join('|') << trade("ContScalp", edited) << d.dbEditContScalp->text();
            msgs.shown.clear();
            type(d.dbEditContScalp, c.text);
            QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
            save << msgs.texts_of("error").join('|') << trade("ContScalp", edited);
            // A refused Save leaves the dialog open; Cancel closes it so the next case opens it
            // afresh.
            if (d.isVisible()) QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
        });
        EXPECT_EQ(calc, QStringList({c.error, "2", c.text}));  // shown, not stored
        EXPECT_EQ(save, QStringList({c.error, c.stored}));
    }
}

TEST_F(EditTradeTest, ADayWithoutTradesOpensNoEditDialog) {
    // The seed connection reopens on the application's own database file to add a day with no
    // trades.
    seed.setPath(docs.file("SQBrindlemark.db"));
    const int empty = addDay(seed, QDate(2025, 3, 6), "no trades");
    seed.close();
    // Refiltering makes the application's days query see the new day.
    main->FilterDaysQuery();
    auto& days = dm->qryDays;
    for (days.first(); !days.eof(); days.next())
        if (days.asInteger("IdNoDays") == empty) break;
    ASSERT_TRUE(dm->qryTrades.isEmpty());
    // The body is empty; runModal returns false because the double-click opened no dialog.
    const bool opened = runModal(*editTrade, [&] { main->tradesPage->DBGrid2DblClick(); }, [] {});
    EXPECT_FALSE(opened);
    // Only the seeded and the edited trade exist.
    EXPECT_EQ(count("trades"), 2);
}

// --- both dialogs -----------------------------------------------------------------

template <class Dialog>
QStringList tabChain(Dialog& d, QWidget* first) {
    // Walks the focus chain from first all the way around to it, keeping widgets that take Tab
    // focus, are visible and enabled, and belong to this dialog.
    QStringList names;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(&d) && w->isEnabled() &&
            w->window() == &d) {
            // The two direction buttons are one stop, as a radio group is in Qt: which of them
            // takes it follows the focus history; the arrow keys switch between them.
            const QString name = qobject_cast<QRadioButton*>(w) ? QStringLiteral("Direction") : w->objectName();
            // Only consecutive repeats are merged, so both radio buttons next to each other count
            // as one Direction stop.
            if (names.isEmpty() || names.last() != name) names << name;
        }
        w = w->nextInFocusChain();
    } while (w != first);
    return names;
}

// Collects the text of every label and button and sorts it, so the comparison ignores layout
// order; `template` is needed because d has a dependent type.
template <class Dialog>
QStringList captions(Dialog& d) {
    QStringList out;
    for (auto* l : d.template findChildren<QLabel*>()) out << l->text();
    for (auto* b : d.template findChildren<QAbstractButton*>()) out << b->text();
    out.sort();
    return out;
}

TEST_F(TradeDialogTest, BothDialogsShowTheSameControlsInTheirOwnTabOrder) {
    start();
    TfrNewTrade& n = *newTrade;
    TfrEditTrade& e = *editTrade;
    QSize fixedMin, fixedMax;
    QPoint offCentre;
    runModal(n, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        fixedMin = n.minimumSize();
        fixedMax = n.maximumSize();
        offCentre = n.frameGeometry().center() - main->frameGeometry().center();
    });
    // Equal minimum and maximum sizes mean the new-trade dialog cannot be resized.
    EXPECT_EQ(fixedMin, fixedMax);
    // The dialog opens centred on the main window within 2 pixels.
    EXPECT_LE(offCentre.manhattanLength(), 2);

    QStringList common = {"Cancel",      "Contract runner", "Contract scalp", "Direction", "Long",
                                "Market",      "Note",            "Remark",         "Result",    "Save",
                                "Short",       "Tick runner",     "Ticks Scalp",    "Total cost", "Trade setup"};
    common.sort();
    EXPECT_EQ(captions(n).join('|').toStdString(), common.join('|').toStdString());
    QStringList withCalc = common;
    // The edit dialog has the same captions plus Calculate.
    withCalc << "Calculate";
    withCalc.sort();
    EXPECT_EQ(captions(e).join('|').toStdString(), withCalc.join('|').toStdString());

    // The new dialog's chain starts at the market box.
    EXPECT_EQ(tabChain(n, n.dbLookUpMarket).join(' ').toStdString(),
              "dbLookUpMarket Direction dbLookUpSetup dbEditContScalp dbEditTickScalp dbEditContRunner "
              "dbEditTickRunner dbEditRemark dbMemoNote");
    // Started from the long button, the edit dialog's chain puts the market box last.
    EXPECT_EQ(tabChain(e, e.rbLong).join(' ').toStdString(),
              "Direction dbLookUpSetup dbEditContScalp dbEditTickScalp dbEditContRunner dbEditTickRunner "
              "dbEditRemark dbMemoNote dbLookUpMarket");

    EXPECT_TRUE(n.dbEditTotalCost->isReadOnly());
    EXPECT_TRUE(n.dbEditResult->isReadOnly());
    EXPECT_FALSE(e.dbEditTotalCost->isReadOnly());
    EXPECT_FALSE(e.dbEditResult->isReadOnly());
    // Click focus keeps the cost and result edits out of the Tab chain, which is why neither chain
    // lists them.
    for (QLineEdit* cost : {n.dbEditTotalCost, n.dbEditResult, e.dbEditTotalCost, e.dbEditResult})
        EXPECT_EQ(cost->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(n.dbLookUpSetup->maxVisibleItems(), 15);
    EXPECT_EQ(n.dbLookUpSetup->count(), 2);
    EXPECT_EQ(n.dbEditRemark->maxLength(), 50);
    EXPECT_TRUE(n.dbMemoNote->tabChangesFocus());
    // Both dialogs keep only the close button in the title bar.
    for (QDialog* dlg : {static_cast<QDialog*>(&n), static_cast<QDialog*>(&e)}) {
        EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    }
}

// The selector makes the chosen market the current row of the market list.
TEST_F(TradeDialogTest, ChoosingAMarketMovesTheMarketList) {
    start();
    TfrNewTrade& d = *newTrade;
    QStringList current;
    runModal(d, [&] { main->tradesPage->spBtnNewTradeClick(); }, [&] {
        for (const char* m : {"HALF", "ODD"}) {
            chooseMarket(d.dbLookUpMarket, m);
            // After each choice the market query's current row holds the chosen TickId.
            current << dm->qryMarket.asString("TickId");
        }
    });
    EXPECT_EQ(current, QStringList({"HALF", "ODD"}));
}

}  // namespace

// Every write, sync and truncate of a Save fails in turn, with an I/O error and with a full disk:
// each Save either closes the dialog with the trade and its day sum in the file, or shows the
// error and keeps the dialog open with what was typed and the file as it was.
TEST_F(TradeDialogTest, ASaveThatMeetsAWriteFaultShowsTheErrorAndKeepsWhatWasTyped) {
    bmtest::FaultVfs vfs;  // before the journal opens: a connection keeps the layer it opened with
    start();
    TfrNewTrade& d = *newTrade;
    // What one Save left behind: whether the dialog is open, the number of new errors, the VFS
    // calls made, and the remark and result on screen.
    struct Seen {
        bool open = false;
        int errors = 0, calls = 0;
        QString remark, result;
    };
    // Opens the dialog, types a 2 x 4 trade with no runner, arms the fault for the n-th VFS call
    // with the given SQLite code, and clicks Save.
    auto save = [&](bmtest::FaultVfs::Mode mode, int n, int code) {
        Seen s;
        const int errorsBefore = int(msgs.texts_of("error").size());
        runModal(
            d, [&] { main->tradesPage->spBtnNewTradeClick(); },
            [&] {
                chooseMarket(d.dbLookUpMarket, "ES");
                type(d.dbEditContScalp, "2");
                type(d.dbEditTickScalp, "4");
                type(d.dbEditContRunner, "0");
                QTest::keyClicks(d.dbEditRemark, "kept");
                // Armed after typing, so only the file operations of the Save count.
                vfs.arm(mode, n, code);
                QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
                // The call count is read before disarming, which would otherwise cover only part
                // of the Save.
                s.calls = vfs.calls();
                vfs.disarm();
                s.open = d.isVisible();
                s.remark = d.dbEditRemark->text();
                s.result = d.dbEditResult->text();
            });
        // Errors are counted as a difference because msgs keeps the errors of earlier runs.
        s.errors = int(msgs.texts_of("error").size()) - errorsBefore;
        return s;
    };
    // INT_MAX is never reached, so this Save runs clean and its call count gives the number of
    // fault points.
    const Seen clean = save(bmtest::FaultVfs::Mode::Fail, INT_MAX, 0);
    ASSERT_FALSE(clean.open) << msgs.all().join("|").toStdString();
    const int ops = clean.calls;
    ASSERT_GT(ops, 0);
    int failed = 0, saved = 0;
    for (const int code : {SQLITE_IOERR_WRITE, SQLITE_FULL}) {
        // Points run from 1 to ops + 1; the last one lies past the Save's final operation, so at
        // least that run saves.
        for (int n = 1; n <= ops + 1; ++n) {
            SCOPED_TRACE(QStringLiteral("code %1, fault at %2").arg(code).arg(n).toStdString());
            // Counts taken before each attempt, since earlier successful runs have already added
            // trades.
            const int tradesBefore = count("trades", QStringLiteral("IdNoDays = %1").arg(dayId));
            const double sumBefore = daySum(dayId);
            const Seen s = save(bmtest::FaultVfs::Mode::Fail, n, code);
            const int trades = count("trades", QStringLiteral("IdNoDays = %1").arg(dayId));
            if (s.errors == 0) {
                ++saved;
                EXPECT_FALSE(s.open);
                EXPECT_EQ(trades, tradesBefore + 1);
                // Each stored trade adds 8.76 to the day sum.
                EXPECT_NEAR(daySum(dayId), sumBefore + 8.76, 1e-9);
            } else {
                ++failed;
                // A failed Save shows exactly one error and leaves what was typed and calculated
                // on screen.
                EXPECT_EQ(s.errors, 1);
                EXPECT_TRUE(s.open);
                EXPECT_EQ(s.remark, "kept");
                EXPECT_EQ(s.result, "8.76");
                EXPECT_EQ(trades, tradesBefore);
                EXPECT_NEAR(daySum(dayId), sumBefore, 1e-9);
            }
            // After every attempt, saved or not, the day sum must equal the sum of the day's
            // stored results.
            EXPECT_NEAR(daySum(dayId),
                        stored("trades", "TOTAL(SumTotal)", QStringLiteral("IdNoDays = %1").arg(dayId)).toDouble(),
                        1e-9);
        }
    }
    // Two codes, each with ops + 1 fault points.
    std::printf("new trade dialog: %d fault points, %d saves failed with the error shown, %d saved\n", 2 * (ops + 1),
                failed, saved);
    EXPECT_GT(failed, 0);
    EXPECT_GT(saved, 0);  // at least the run with no fault
}
