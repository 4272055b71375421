// "Rules…" on the page "Accounts": typed like a trader types them, checked in the journal file.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "journal/account_rules_store.h"
#include "settings/accounts.h"
#include "settings/ui/account_rules_dialog.h"
#include "settings/ui/accounts_page.h"
#include "settings_ui_fixture.h"

namespace {

using namespace bmtest;
using settingstest::SettingsUiTest;

// Adds helpers for making an account current, opening its rules dialog from the accounts page, and
// typing into edits.
class AccountRulesDialogTest : public SettingsUiTest {
protected:
    // Walks the accounts dataset from its first row and stops on the matching description, so that
    // row stays current for the page's commands.
    void select(const QString& name) {
        bm::DataSet& acc = dm->qryAccounts;
        for (acc.first(); !acc.eof(); acc.next())
            if (acc.asString("Description") == name) return;
        // Reached only after the walk hits eof without a match.
        FAIL() << "no account " << name.toStdString();
    }
    // Opens "Rules…" for the named account inside the settings dialog and runs `act` in it.
    bool openRules(const QString& account, const std::function<void(TFrAccountRules&)>& act) {
        // Tells the caller whether the rules dialog appeared at all; act runs only in that case.
        bool opened = false;
        open([&] {
            dlg->showPage(TFrSettings::pgAccounts);
            select(account);
            // This zero-delay timer is queued before the click. It therefore fires from the event
            // loop that runs while the dialog opened by the click is shown, which lets act drive
            // the dialog's widgets.
            QTimer::singleShot(0, dlg.get(), [&] {
                TFrAccountRules* r = dlg->pageAccounts->frAccountRules;
                opened = r && r->isVisible();
                if (opened) act(*r);
                // A dialog still open after act, for example because Save refused the input, is
                // rejected so the click returns and the test can go on.
                if (r && r->isVisible()) r->reject();
            });
            QTest::mouseClick(dlg->pageAccounts->btnRules, Qt::LeftButton);
        });
        return opened;
    }
    static void type(QLineEdit* e, const QString& text) {
        // Clearing first makes the typed text replace the old contents instead of being appended
        // to them.
        e->clear();
        // Real key events send the input through the edit's own handling, just as a trader would
        // type it.
        QTest::keyClicks(e, text);
    }
};

TEST_F(AccountRulesDialogTest, SavedRulesAreStoredAndShownAgain) {
    const int eval = addAccount(seed, "Eval 50K");
    addAccount(seed, "Live");
    // This day gives the account a first date, which the dialog proposes as the rules' start date.
    addDay(seed, QDate(2026, 2, 16), {}, 0, eval);
    start();
    ASSERT_TRUE(openRules("Eval 50K", [&](TFrAccountRules& r) {
        EXPECT_EQ(r.windowTitle(), "Rules of Eval 50K");
        EXPECT_EQ(r.editStart->text(), "");
        EXPECT_EQ(r.dateFrom->date(), QDate(2026, 2, 16));  // the account's first day
        EXPECT_FALSE(r.btnClear->isEnabled());
        EXPECT_FALSE(r.editTarget->isEnabled());
        EXPECT_TRUE(r.lblIntraday->text().contains("intraday limits cannot be checked from end-of-day results"));
        // The thousands separator is typed; the stored start reads back as 50000.
        type(r.editStart, "50,000");
        r.dateFrom->setDate(QDate(2026, 3, 2));
        // Ticking each rule's checkbox enables its edit; the target edit was disabled before the
        // tick.
        QTest::mouseClick(r.cbTarget, Qt::LeftButton);
        type(r.editTarget, "3000");
        QTest::mouseClick(r.cbDailyLoss, Qt::LeftButton);
        type(r.editDailyLoss, "1,100.50");
        QTest::mouseClick(r.cbMaxLoss, Qt::LeftButton);
        type(r.editMaxLoss, "2500");
        EXPECT_FALSE(r.editTrailStop->isEnabled());
        // Index 1 is the trailing end-of-day kind, which enables the trail stop edit and is stored
        // as TrailingEod.
        r.cbMaxLossKind->setCurrentIndex(1);
        EXPECT_TRUE(r.editTrailStop->isEnabled());
        type(r.editTrailStop, "50100");
        QTest::mouseClick(r.cbConsistency, Qt::LeftButton);
        type(r.editConsistency, "30");
        QTest::mouseClick(r.cbMinDays, Qt::LeftButton);
        r.spinMinDays->setValue(7);
        QTest::mouseClick(r.btnSave, Qt::LeftButton);
        EXPECT_FALSE(r.isVisible());
    }));
    // A valid save must show no message of any kind.
    EXPECT_EQ(msgs.all(), QStringList());
    const auto stored = bm::loadAccountRules(dm->conBrindlemark, eval);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->start, 50000);
    EXPECT_EQ(stored->from, QDate(2026, 3, 2));
    EXPECT_EQ(stored->target, 3000);
    // The typed "1,100.50" is stored as 1100.5.
    EXPECT_EQ(stored->dailyLossLimit, 1100.5);
    EXPECT_EQ(stored->maxLoss, 2500);
    EXPECT_EQ(stored->maxLossKind, bm::MaxLossKind::TrailingEod);
    EXPECT_EQ(stored->trailStop, 50100);
    EXPECT_EQ(stored->consistencyPct, 30);
    EXPECT_EQ(stored->minTradingDays, 7);

    // Opened again, the dialog shows them; unticking a rule removes it.
    ASSERT_TRUE(openRules("Eval 50K", [&](TFrAccountRules& r) {
        // Stored amounts are shown back with group separators and two decimals.
        EXPECT_EQ(r.editStart->text(), "50,000.00");
        EXPECT_EQ(r.editDailyLoss->text(), "1,100.50");
        EXPECT_EQ(r.cbMaxLossKind->currentText(), "Trailing end of day");
        EXPECT_EQ(r.editTrailStop->text(), "50,100.00");
        EXPECT_TRUE(r.cbMinDays->isChecked());
        EXPECT_TRUE(r.btnClear->isEnabled());
        // Clicking the ticked consistency box unticks it, so saving removes that one rule and
        // leaves the others.
        QTest::mouseClick(r.cbConsistency, Qt::LeftButton);
        QTest::mouseClick(r.btnSave, Qt::LeftButton);
    }));
    EXPECT_FALSE(bm::loadAccountRules(dm->conBrindlemark, eval)->consistencyPct);
}

TEST_F(AccountRulesDialogTest, RefusedValuesKeepTheDialogOpenAndStoreNothing) {
    addAccount(seed, "Eval");
    start();
    const struct {
        std::function<void(TFrAccountRules&)> fill;
        QString message;
    } cases[] = {
        {[](TFrAccountRules&) {}, "Please enter the starting balance."},
        {[](TFrAccountRules& r) { type(r.editStart, "0"); }, "The starting balance must be above 0."},
        {[](TFrAccountRules& r) { type(r.editStart, "-5000"); }, "The starting balance must be above 0."},
        {[](TFrAccountRules& r) { type(r.editStart, "fifty"); },
         "'fifty' is not a valid amount for the starting balance."},
        {[](TFrAccountRules& r) {
             type(r.editStart, "50000");
             QTest::mouseClick(r.cbDailyLoss, Qt::LeftButton);
             type(r.editDailyLoss, "-1000");
         },
         "The daily loss limit must be above 0."},
        {[](TFrAccountRules& r) {
             type(r.editStart, "50000");
             QTest::mouseClick(r.cbTarget, Qt::LeftButton);
             type(r.editTarget, "3000");
             QTest::mouseClick(r.cbMaxLoss, Qt::LeftButton);
             type(r.editMaxLoss, "2000");
             r.cbMaxLossKind->setCurrentIndex(1);
             // A start of 50000 plus a target of 3000 gives a target balance of 53000, so a stop
             // level of 53500 is refused.
             type(r.editTrailStop, "53500");
         },
         "The level the floor stops at cannot be above the profit target's balance (53,000.00)."},
    };
    for (const auto& c : cases) {
        // Clearing the recorded messages before each case means only that case's single error is
        // compared.
        msgs.shown.clear();
        bool stillOpen = false;
        ASSERT_TRUE(openRules("Eval", [&](TFrAccountRules& r) {
            c.fill(r);
            QTest::mouseClick(r.btnSave, Qt::LeftButton);
            // Read before openRules rejects the dialog, to tell whether Save left it open.
            stillOpen = r.isVisible();
        }));
        EXPECT_TRUE(stillOpen) << c.message.toStdString();
        EXPECT_EQ(msgs.texts_of("error"), QStringList{c.message});
    }
    // No refused case stored rules for any account.
    EXPECT_TRUE(bm::loadAllAccountRules(dm->conBrindlemark).isEmpty());
}

TEST_F(AccountRulesDialogTest, RemoveRulesAsksFirstAndDeletingTheAccountTakesThem) {
    const int eval = addAccount(seed, "Eval");
    const int keep = addAccount(seed, "Keep");
    // Both accounts get rules saved straight into the seed journal before the settings dialog
    // starts.
    for (int id : {eval, keep}) {
        bm::AccountRules r;
        r.accountId = id;
        r.start = 25000;
        r.from = QDate(2026, 1, 5);
        bm::saveAccountRules(seed, r);
    }
    start();
    // Answers are used in order: the first clear request is declined and the second is accepted.
    msgs.answers = {false, true};
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(openRules("Keep", [&](TFrAccountRules& r) { QTest::mouseClick(r.btnClear, Qt::LeftButton); }));
    EXPECT_EQ(msgs.texts_of("yesno"),
              QStringList({"Remove the rules of this account?", "Remove the rules of this account?"}));
    // Only the accepted second round removed Keep's rules.
    EXPECT_FALSE(bm::loadAccountRules(dm->conBrindlemark, keep));

    // An inactive account keeps its rules; deleting it deletes them.
    msgs.shown.clear();
    // One yes for each of the delete command's two questions.
    msgs.answers = {true, true};
    open([&] {
        dlg->showPage(TFrSettings::pgAccounts);
        select("Eval");
        // Eval starts active, so this click makes it inactive; its rules must stay.
        QTest::mouseClick(dlg->pageAccounts->btnActivation, Qt::LeftButton);
        EXPECT_TRUE(bm::loadAccountRules(dm->conBrindlemark, eval));
        // Asks twice, and both questions are answered yes by the queued answers.
        dlg->pageAccounts->DeleteAccountClick();
    });
    EXPECT_FALSE(bm::loadAccountRules(dm->conBrindlemark, eval));
}

}  // namespace
