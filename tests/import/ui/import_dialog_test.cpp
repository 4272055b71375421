/*
 * Drives the import dialog TfrImport against a seeded journal, with a fake host and scripted
 * message boxes. The fixture seeds market MES and account 3 "Sim101", then creates and shows the
 * dialog. Tests then click its buttons and read back the messages shown, host calls, the settings
 * file and table counts. The cases cover date-format persistence across a close and reopen, and
 * the questions before a start. They also cover a run that must refuse any second start or close
 * while paused at a question, and the History page's list and undo.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "import/ui/import_history_page.h"
#include "import/ui/p_import.h"
#include "platform/profile.h"
#include "settings/settings_values.h"
#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

// NinjaTrader export with decimal commas and day-first dates. MES is seeded but XYZ is not, so
// importing this raises the missing-market question; the two results sum to 12.50 + 2.50 = 15.00.
const char* const kNt8 =
    "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
    "Entry name;Exit name;Profit;Cum. net profit;Commission\r\n"
    "1;MES 03-25;Sim101;;Long;2;4500,25;4501,50;27.02.2025 09:31:04;x;E;X;12,50;12,50;1,24\r\n"
    "2;XYZ 03-25;Sim101;;Long;1;4500,25;4501,50;27.02.2025 09:41:04;x;E;X;2,50;15,00;0,62\r\n";

class ImportDialogTest : public ::testing::Test {
protected:
    // The seeding connection lives in its own block, so it is gone before the dialog's module
    // opens the same journal.
    ImportDialogTest() {
        {
            bm::Database seed;
            seed.setPath(bmtest::makeJournal(docs));
            bmtest::addMarket(seed, "MES", 1.25, 0.74, "Micro E-mini S&P", 0.25);
        }
        host.home = docs.home();
        host.accountId = 3;
        host.accounts.append({3, QStringLiteral("Sim101")});
        dlg = std::make_unique<TfrImport>(dm, host);
        dlg->show();
    }
    // Closes through the dialog's own close handler if still open, then frees the dialog before
    // closing the module's connections.
    ~ImportDialogTest() override {
        if (dlg->isVisible()) dlg->SpeedButton1Click();
        dlg.reset();
        dm.closeAll();
    }
    QString setting() {
        return bm::profileRead(bm::settingsFile(docs.home()), "Import", "NT8DateFormat", "<none>");
    }
    void reopen() {
        // Close and show again; the first test shows this empties the path and returns to page 0
        // while keeping the date format.
        dlg->SpeedButton1Click();
        dlg->show();
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bmtest::FakeHost host;
    TdbModule dm;
    std::unique_ptr<TfrImport> dlg;
};

}  // namespace

TEST_F(ImportDialogTest, OpensEmptyOnTheNinjaTraderPageAndKeepsTheDateFormat) {
    EXPECT_EQ(dlg->windowTitle(), "Import trades");
    EXPECT_EQ(dlg->cbDateFormat->currentText(), "DD.MM.YYYY");
    // The combo offers 9 formats, with "DD.MM.YYYY" selected on first open.
    EXPECT_EQ(dlg->cbDateFormat->count(), 9);
    for (const QString& fmt : {QStringLiteral("MM/DD/YYYY"), QStringLiteral("D.M.YYYY")}) {
        SCOPED_TRACE(fmt.toStdString());
        // The queued text answers the open-file box that SpeedButton3 raises.
        msgs.texts = {docs.file("export.csv")};
        dlg->SpeedButton3->click();
        EXPECT_EQ(dlg->editFilePath->text(), docs.file("export.csv"));
        dlg->PageControl1->setCurrentIndex(2);
        dlg->cbDateFormat->setCurrentText(fmt);
        reopen();
        // Closing the dialog saved the chosen format to the settings file.
        EXPECT_EQ(setting(), fmt);
        EXPECT_EQ(dlg->cbDateFormat->currentText(), fmt);
        EXPECT_EQ(dlg->editFilePath->text(), "");
        EXPECT_EQ(dlg->PageControl1->currentIndex(), 0);
    }
}

TEST_F(ImportDialogTest, StartSequenceQuestionsAndMessages) {
    struct Case {
        const char* name;
        // Selects which platform's start button to click; the question names that platform, as the
        // expected messages show.
        QPushButton* TfrImport::*button;
        bool chooseFile, fileExists, answer;
        QStringList shown;
        bool folder = false;  // the chosen name is a folder's
    };
    const Case cases[] = {
        {"no file",
         &TfrImport::SpeedButton4,
         false,
         false,
         true,
         {"information: You must select an import file first"}},
        {"answered No",
         &TfrImport::SpeedButton5,
         true,
         true,
         false,
         {"yesno: Rithmic: Do you want to start importing the file?"}},
        {"file gone",
         &TfrImport::SpeedButton2,
         true,
         false,
         true,
         {"yesno: Ninjatrader: Do you want to start importing the file?", "warning: File does not exists"}},
        {"folder",
         &TfrImport::SpeedButton4,
         true,
         false,
         true,
         {"yesno: Tradovate: Do you want to start importing the file?", "warning: File does not exists"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        msgs.shown.clear();
        if (c.chooseFile) {
            // A real file must exist when it is chosen; it is removed or replaced by a folder only
            // afterwards.
            docs.write("t.csv", kNt8);
            msgs.texts = {docs.file("t.csv")};
            dlg->SpeedButton3->click();
            if (!c.fileExists) QFile::remove(docs.file("t.csv"));
            if (c.folder) {
                // A folder under the chosen name must also be rejected as a missing file.
                ASSERT_TRUE(QDir().mkpath(docs.file("t.csv")));
            }
            // Drops what choosing the file showed, so only the start sequence is compared.
            msgs.shown.clear();
        }
        msgs.answers = {c.answer};
        (dlg.get()->*c.button)->click();
        EXPECT_EQ(msgs.all(), c.shown);
        // No trades and no "busy" call to the host: none of these cases may start a run.
        EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 0);
        EXPECT_FALSE(host.calls.contains("busy"));
    }
}

// A running import holds the window and the main window: no button, no close, until it ends.
TEST_F(ImportDialogTest, ImportRunsIntoTheSelectedAccountAndCannotBeReentered) {
    docs.write("t.csv", kNt8);
    msgs.texts = {docs.file("t.csv")};
    dlg->SpeedButton3->click();
    msgs.shown.clear();

    // Passes every message to the scripted messages, except warningOkCancel, the missing-market
    // question asked mid-run. There it records the dialog and host state, tries a second start,
    // close and reject, and records whether the window is still visible.
    struct DuringRun final : bm::Messages {
        bmtest::ScriptedMessages& inner;
        TfrImport& dlg;
        bmtest::FakeHost& host;
        QStringList seen;
        DuringRun(bmtest::ScriptedMessages& m, TfrImport& d, bmtest::FakeHost& h) : inner(m), dlg(d), host(h) {}
        void error(const QString& t) override { inner.error(t); }
        void information(const QString& t) override { inner.information(t); }
        void warning(const QString& t) override { inner.warning(t); }
        void plain(const QString& t) override { inner.plain(t); }
        bool confirmYesNo(const QString& t) override { return inner.confirmYesNo(t); }
        bool confirmOkCancel(const QString& t) override { return inner.confirmOkCancel(t); }
        bool warningOkCancel(const QString& t) override {
            // The missing-market question comes in the middle of the run.
            seen << QStringLiteral("running=%1 busy=%2 start=%3 close=%4 file=%5")
                        .arg(dlg.running())
                        .arg(host.busy)
                        .arg(dlg.SpeedButton2->isEnabled())
                        .arg(dlg.SpeedButton1->isEnabled())
                        .arg(dlg.SpeedButton3->isEnabled());
            dlg.SpeedButton2->click();  // a second start
            dlg.close();
            dlg.reject();
            seen << QStringLiteral("visible=%1").arg(dlg.isVisible());
            return inner.warningOkCancel(t);
        }
        bool taskDialogYesNo(const bm::TaskDialogSpec& s) override { return inner.taskDialogYesNo(s); }
        std::optional<QString> inputText(const QString& c, const QString& p, const QString& v) override {
            return inner.inputText(c, p, v);
        }
        std::optional<QString> openFileName(const QString& c, const QString& d, const QString& f) override {
            return inner.openFileName(c, d, f);
        }
        std::optional<QColor> pickColor(const QColor& c) override { return inner.pickColor(c); }
        std::optional<QFont> pickFont(const QFont& f) override { return inner.pickFont(f); }
    } during(msgs, *dlg, host);
    bm::setMessages(&during);
    // Only one "yesno" is expected in the end, so the second start inside the run must raise no
    // question of its own.
    msgs.answers = {true, true};  // start, then OK at the missing market
    dlg->SpeedButton2->click();
    // Put back before the checks, so later messages are not recorded a second time.
    bm::setMessages(&msgs);

    // While paused, the dialog reports running, the host is busy, the start, close and file
    // buttons are disabled, and close and reject leave the window open.
    EXPECT_EQ(during.seen, QStringList({"running=1 busy=1 start=0 close=0 file=0", "visible=1"}));
    EXPECT_EQ(msgs.all(), QStringList({"yesno: Ninjatrader: Do you want to start importing the file?",
                                       "warnokcancel: XYZ was not found. Number of ticks cannot be calculated\r\n"
                                       "Do you want to continue import?",
                                       "information: Import complete\n2 trades stored\nDays: 1 created, 0 added "
                                       "to\nDate: 2/27/2025\nAccount: Sim101\nTotal: 15.00"}));
    // The day list moves to the imported month once the window has its commands back.
    EXPECT_EQ(host.calls, QStringList({"busy", "refreshDayList", "idle", "showDateRange:2025-02-27/2025-02-27"}));
    EXPECT_FALSE(dlg->running());
    EXPECT_TRUE(dlg->SpeedButton2->isEnabled());
    // The progress bar ends full.
    EXPECT_EQ(dlg->ProgressBar1->value(), dlg->ProgressBar1->maximum());
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 2);
    // One day for account 3 whose sum is 15 = 12.50 + 2.50, both trades sharing the 27th.
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "days", "IdNoAccount = 3 AND SumTrades = 15"), 1);
    // The path stays for another import of the same file.
    EXPECT_EQ(dlg->editFilePath->text(), docs.file("t.csv"));
}

// The page "History" lists the runs newest first; a second import of a file asks before writing;
// "Undo this import" takes the chosen run back after a question naming it.
TEST_F(ImportDialogTest, HistoryPageListsRunsAndUndoesTheChosenOne) {
    const QByteArray known =
        "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
        "Entry name;Exit name;Profit;Cum. net profit;Commission\r\n"
        "1;MES 03-25;Sim101;;Long;2;4500,25;4501,50;27.02.2025 09:31:04;x;E;X;12,50;12,50;1,24\r\n";
    docs.write("t.csv", known);
    docs.write("u.csv", known + "2;MES 03-25;Sim101;;Long;1;4500,25;4501,50;28.02.2025 09:41:04;x;E;X;2,50;15,00;0,62\r\n");
    // A direct call with no start question; t.csv stores the 27th's trade.
    dlg->ImportNT8(docs.file("t.csv"));
    msgs.shown.clear();
    msgs.choices = {false};  // No: only the trade the journal does not hold
    // u.csv repeats t.csv's trade and adds one on the 28th, so the question counts 1 of 2 as
    // already held.
    dlg->ImportNT8(docs.file("u.csv"));
    EXPECT_EQ(msgs.all(),
              QStringList({"yesnocancel: 1 of the 2 trades in this file are already in the journal. Import them again?",
                           // The trade left out is not counted.
                           "information: Import complete\n1 trade stored\nDays: 1 created, 0 added to\n"
                           "Date: 2/28/2025\nAccount: Sim101\nTotal: 2.50"}));
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 2);

    dlg->PageControl1->setCurrentWidget(dlg->pageHistory);
    QTableWidget* grid = dlg->pageHistory->gridHistory;
    ASSERT_EQ(grid->rowCount(), 2);
    auto cells = [&](int row) {
        // Starts at column 1, so column 0 is left out of each row's text.
        QStringList out;
        for (int c = 1; c < grid->columnCount(); ++c) out << grid->item(row, c)->text();
        return out.join('|');
    };
    // Newest first; after the undo below, the fifth field of t.csv's row falls from 1 to 0, in
    // step with the question's count of trades still in the journal.
    EXPECT_EQ(cells(0), "NinjaTrader|u.csv|#3|1|1|2.50|Completed|Import complete");
    EXPECT_EQ(cells(1), "NinjaTrader|t.csv|#3|1|1|12.50|Completed|Import complete");

    // The older run: its day stays, the newer run's trade being on another day.
    grid->setCurrentCell(1, 0);
    msgs.shown.clear();
    host.calls.clear();
    msgs.answers = {false};
    dlg->pageHistory->btnUndoImport->click();
    // With No, the undo removes nothing.
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 2);  // answered No
    msgs.answers = {true};
    dlg->pageHistory->btnUndoImport->click();
    // Two "yesno" texts, one for each click, and the second names the file and platform.
    ASSERT_EQ(msgs.texts_of("yesno").size(), 2);
    EXPECT_TRUE(msgs.texts_of("yesno")[1].startsWith("Undo the import of \"t.csv\" (NinjaTrader, "));
    EXPECT_TRUE(msgs.texts_of("yesno")[1].endsWith(")? Its 1 trades still in the journal will be removed."));
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "trades"), 1);
    EXPECT_EQ(bmtest::countRows(dm.conBrindlemark, "days"), 1);
    // Only the day list is refreshed after an undo; no busy or idle calls.
    EXPECT_EQ(host.calls, QStringList{"refreshDayList"});
    EXPECT_EQ(cells(1), "NinjaTrader|t.csv|#3|1|0|12.50|Undone|Import complete");
    // The selection stays on the undone run, whose undo button is now disabled.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_FALSE(dlg->pageHistory->btnUndoImport->isEnabled());  // nothing left to take back
}
