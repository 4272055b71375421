/*
 * Drives the accounts, maintenance and about pages of the settings dialog through a scripted
 * message helper. Queued texts and yes/no answers stand in for the user, and every shown message
 * is recorded with its kind. The account tests run add, rename, activation and delete, then check
 * rows stored in the journal database. The maintenance tests run the check and sweep commands and
 * the update check against local version servers. The about box is built from a fake host with a
 * given version and build contact.
 */
#include <QTest>

#include "../local_version_server.h"
#include "settings/ui/accounts_page.h"
#include "settings/ui/maintenance_page.h"
#include "settings/ui/p_about.h"
#include "settings_ui_fixture.h"
#include "support/scoped_overrides.h"

namespace {

using namespace bmtest;
using settingstest::SettingsUiTest;

class AccountsPageTest : public SettingsUiTest {
protected:
    // Makes the account of this name the current one.
    void select(const QString& name) {
        // Walks the accounts dataset to the row with this description and leaves it current,
        // failing the test if none matches.
        bm::DataSet& acc = dm->qryAccounts;
        for (acc.first(); !acc.eof(); acc.next())
            if (acc.asString("Description") == name) return;
        FAIL() << "no account " << name.toStdString();
    }
    // Reads one column of one account through a separate query, so the check does not go through
    // the dataset the page edits. Returns an invalid QVariant when no row has that id.
    QVariant stored(int id, const char* column) {
        bm::DataSet q(dm->conBrindlemark, "check");
        q.setSql(QStringLiteral("SELECT %1 FROM Accounts WHERE IdNoAccount = %2").arg(column).arg(id));
        q.open();
        return q.isEmpty() ? QVariant() : q.value(0);
    }
    bm::TAccountsPage& page() { return *dlg->pageAccounts; }
};

TEST_F(AccountsPageTest, AddAndRenameTakeANameThatCanBeSeen) {
    const int sim = addAccount(seed, "Sim");
    start();
    // Texts are used one per input prompt, in order, and nullopt acts as a cancel. "Live" is
    // added, blanks add nothing, "Live 2" renames Live, an empty name is refused and a cancel
    // leaves Sim unchanged.
    msgs.texts = {QString("Live"), QString("   "), std::nullopt, QString("Live 2"), QString(""), std::nullopt};
    open([&] {
        dlg->showPage(TFrSettings::pgAccounts);
        QTest::mouseClick(page().btnAddAccount, Qt::LeftButton);  // Live
        QTest::mouseClick(page().btnAddAccount, Qt::LeftButton);  // blanks: nothing
        QTest::mouseClick(page().btnAddAccount, Qt::LeftButton);  // cancelled
        select("Live");
        page().gridAccountsDblClick();  // "Live 2"
        select("Sim");
        page().gridAccountsDblClick();  // empty: refused
        page().gridAccountsDblClick();  // cancelled: unchanged
    });
    // Blank and empty names are dropped without any error message.
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    EXPECT_EQ(msgs.texts_of("input"), QStringList({"Add account|Please enter the account name:",
                                                   "Add account|Please enter the account name:",
                                                   "Add account|Please enter the account name:",
                                                   "Edit account|Change account name:", "Edit account|Change account name:",
                                                   "Edit account|Change account name:"}));
    // Sim plus the one account that was added.
    EXPECT_EQ(countRows(dm->conBrindlemark, "Accounts"), 2);
    // The added account is active and carries its new name.
    EXPECT_EQ(countRows(dm->conBrindlemark, "Accounts", "Description = 'Live 2' AND isActive = 1"), 1);
    EXPECT_EQ(stored(sim, "Description"), "Sim");
}

TEST_F(AccountsPageTest, ActivationToggles) {
    const struct {
        int before, after;
    } cases[] = {{1, 0}, {0, 1}, {2, 0}};
    std::vector<int> ids;
    // Each name uses ids.size() before the push, so A0, A1 and A2 line up with the case indexes.
    for (const auto& c : cases) ids.push_back(addAccount(seed, QStringLiteral("A%1").arg(ids.size()), c.before));
    start();
    open([&] {
        dlg->showPage(TFrSettings::pgAccounts);
        for (size_t i = 0; i < ids.size(); ++i) {
            select(QStringLiteral("A%1").arg(i));
            QTest::mouseClick(page().btnActivation, Qt::LeftButton);
        }
    });
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(stored(ids[i], "isActive").toInt(), cases[i].after) << i;
}

TEST_F(AccountsPageTest, DeleteAsksTwiceThenTakesTheAccountsDaysTradesAndCharts) {
    const int a = addAccount(seed, "Eval"), b = addAccount(seed, "Funded");
    for (int d = 0; d < 3; ++d) {
        const int day = addDay(seed, QDate(2025, 3, 3 + d), {}, 0, a);
        addTrade(seed, day, "ES", 10);
        // Only Eval's first day gets a chart.
        if (d == 0) addChart(seed, day, "chart");
    }
    const int other = addDay(seed, QDate(2025, 3, 3), {}, 0, b);
    addTrade(seed, other, "ES", 10);
    start();
    // In order: the first delete is declined; the second is accepted and then declined at the
    // confirmation; the third is accepted twice.
    msgs.answers = {false, true, false, true, true};
    std::vector<int> afterNo;
    open([&] {
        select("Eval");
        page().DeleteAccountClick();  // No
        page().DeleteAccountClick();  // Yes, then No
        // After the two declined attempts, both accounts and all four days (three of Eval, one of
        // Funded) must remain.
        afterNo = {countRows(dm->conBrindlemark, "Accounts"), countRows(dm->conBrindlemark, "days")};
        page().DeleteAccountClick();  // Yes, Yes
    });
    EXPECT_EQ(afterNo, std::vector<int>({2, 4}));
    EXPECT_EQ(msgs.texts_of("question"),
              QStringList({"Do you want to delete the account", "Do you want to delete the account",
                           "Are you sure? All days, trades and charts linked to this account will be deleted too.",
                           "Do you want to delete the account",
                           "Are you sure? All days, trades and charts linked to this account will be deleted too."}));
    EXPECT_EQ(msgs.texts_of("information"), QStringList({"Account deleted"}));
    EXPECT_EQ(countRows(dm->conBrindlemark, "Accounts"), 1);
    // Only Funded's day and trade remain; Eval's chart went with its day.
    EXPECT_EQ(countRows(dm->conBrindlemark, "days"), 1);
    EXPECT_EQ(countRows(dm->conBrindlemark, "trades"), 1);
    EXPECT_EQ(countRows(dm->conBrindlemark, "DayCharts"), 0);
    EXPECT_EQ(dm->qryAccounts.recordCount(), 1);
    // The main window was told at once, and again when the dialog closed.
    EXPECT_EQ(host.calls, QStringList({"accountsChanged", "settingsChanged", "accountsChanged"}));
}

// A row the journal refuses is reported and dropped, never left in editing for a later command to
// store by the way: the grid shows what the journal holds.
TEST_F(AccountsPageTest, ARefusedAccountIsReportedAndNotLeftInEditing) {
    const int sim = addAccount(seed, "Sim");
    // These two triggers abort every insert and update on Accounts, so each command's write fails
    // with this message.
    seed.exec("CREATE TRIGGER no_new BEFORE INSERT ON Accounts BEGIN SELECT RAISE(ABORT, 'accounts are locked'); END");
    seed.exec(
        "CREATE TRIGGER no_change BEFORE UPDATE ON Accounts BEGIN SELECT RAISE(ABORT, 'accounts are locked'); "
        "END");
    start();
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"add", [&] { QTest::mouseClick(page().btnAddAccount, Qt::LeftButton); }},
        {"rename", [&] { Q_EMIT page().gridAccounts->doubleClicked(page().gridAccounts->currentIndex()); }},
        {"activation", [&] { QTest::mouseClick(page().btnActivation, Qt::LeftButton); }},
    };
    // One text for the add prompt and one for the rename prompt, used in that order.
    msgs.texts = {QString("Live"), QString("Renamed")};
    open([&] {
        dlg->showPage(TFrSettings::pgAccounts);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.command);
            msgs.shown.clear();
            // Sim is made current again in each round so that rename and activation act on it.
            select("Sim");
            c.run();
            EXPECT_EQ(msgs.texts_of("error"), QStringList({"accounts are locked"}));
            // After the refusal, the dataset must be out of editing, with its one stored row and
            // original values.
            EXPECT_FALSE(dm->qryAccounts.isEditing());
            EXPECT_EQ(dm->qryAccounts.recordCount(), 1);
            EXPECT_EQ(dm->qryAccounts.asString("Description"), "Sim");
            EXPECT_EQ(dm->qryAccounts.asInteger("isActive"), 1);
        }
    });
    EXPECT_EQ(countRows(dm->conBrindlemark, "Accounts"), 1);
    EXPECT_EQ(stored(sim, "Description"), "Sim");
    EXPECT_EQ(stored(sim, "isActive").toInt(), 1);
}

TEST_F(AccountsPageTest, WithoutAccountsTheCommandsDoNothing) {
    start();
    open([&] {
        // With no accounts there is no current row; each command must return without asking or
        // showing anything.
        page().gridAccountsDblClick();
        page().btnActivationClick();
        page().DeleteAccountClick();
    });
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(countRows(dm->conBrindlemark, "Accounts"), 0);
}

// ------------------------------------------------------------------------------ maintenance

class MaintenancePageTest : public SettingsUiTest {};

TEST_F(MaintenancePageTest, CheckAndSweepAskFirstAndReport) {
    const int day = addDay(seed, QDate(2025, 3, 3));
    // A 512 KiB chart is added and then deleted, which leaves unused space in the file. The file
    // ending below 256 KiB shows that the sweep reclaimed it.
    addChart(seed, day, "big", QByteArray(512 * 1024, 'c'));
    seed.exec("DELETE FROM DayCharts");
    start();
    bm::TMaintenancePage& m = *dlg->pageMaintenance;
    // In order: the first check and sweep are declined, then both are accepted.
    msgs.answers = {false, false, true, true};
    open([&] {
        dlg->showPage(TFrSettings::pgMaintenance);
        QTest::mouseClick(m.btnCheckDatabase, Qt::LeftButton);  // No
        QTest::mouseClick(m.btnSweepDatabase, Qt::LeftButton);  // No
        QTest::mouseClick(m.btnCheckDatabase, Qt::LeftButton);
        QTest::mouseClick(m.btnSweepDatabase, Qt::LeftButton);
    });
    // The declined commands show only their question.
    EXPECT_EQ(msgs.all(), QStringList({"yesno: Do you want to check the database?",
                                       "yesno: Do you want to sweep the database?",
                                       "yesno: Do you want to check the database?", "warning: Database is ok. ",
                                       "yesno: Do you want to sweep the database?",
                                       "information: Sweep is complete. "}));
    EXPECT_LT(QFileInfo(docs.file("SQBrindlemark.db")).size(), 256 * 1024);
}

TEST_F(MaintenancePageTest, AFailedCheckShowsItsProblemsAndAFailedSweepIsNotReportedComplete) {
    seed.exec("CREATE INDEX ix_days_desc ON days (Description)");
    for (int i = 0; i < 5; ++i) addDay(seed, QDate(2025, 3, 3 + i), QStringLiteral("d%1").arg(i));
    seed.exec("PRAGMA writable_schema = ON");
    // The schema is rewritten so the index claims to cover Tags, while its stored entries were
    // built from Description. The check then reports the index.
    seed.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX ix_days_desc ON days (Tags)' WHERE name = 'ix_days_desc'");
    seed.exec("PRAGMA writable_schema = OFF");
    start();
    bm::Database holder;  // another program holding the journal
    // A second connection to the same file. Its exclusive transaction, held around the sweep
    // click, makes the sweep fail with a locked error.
    holder.setPath(docs.file("SQBrindlemark.db"));
    msgs.answers = {true, true};
    open([&] {
        dlg->showPage(TFrSettings::pgMaintenance);
        QTest::mouseClick(dlg->pageMaintenance->btnCheckDatabase, Qt::LeftButton);
        holder.exec("BEGIN EXCLUSIVE");
        QTest::mouseClick(dlg->pageMaintenance->btnSweepDatabase, Qt::LeftButton);
        holder.exec("ROLLBACK");
    });
    // Five messages: the check question, the failure warning, the details, the sweep question and
    // the sweep error.
    ASSERT_EQ(msgs.shown.size(), 5u) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(msgs.all().mid(0, 2), QStringList({"yesno: Do you want to check the database?",
                                                 "warning: Database check failed."}));
    EXPECT_TRUE(msgs.shown[2].kind == "details" && msgs.shown[2].text.contains("ix_days_desc"))
        << msgs.shown[2].text.toStdString();
    EXPECT_EQ(msgs.shown[4].kind, "error");
    EXPECT_TRUE(msgs.shown[4].text.contains("locked")) << msgs.shown[4].text.toStdString();
    // The failed sweep must not be followed by a completion notice.
    EXPECT_TRUE(msgs.texts_of("information").isEmpty());
}

TEST_F(MaintenancePageTest, CheckForUpdatesReportsInAPlainMessage) {
    host.version = "1.1.8.42";
    // The reported version comes without the trailing CRLF.
    LocalVersionServer newer(httpResponse(200, "1.1.9.0\r\n"));
    LocalVersionServer same(httpResponse(200, "1.1.8.42"));
    start();
    bm::TMaintenancePage& m = *dlg->pageMaintenance;
    open([&] {
        dlg->showPage(TFrSettings::pgMaintenance);
        // A newer version, the same version, and a refused connection, which reports that the
        // check was impossible.
        for (const QUrl& url : {newer.url(), same.url(), refusedUrl()}) {
            // Points the page's request at this round's local server.
            m.updateRequest.url = url;
            QTest::mouseClick(m.btnCheckUpdate, Qt::LeftButton);
        }
    });
    EXPECT_EQ(msgs.all(), QStringList({"plain: A new version (1.1.9.0) is available! Please update.",
                                       "plain: You are using the latest version.", "plain: Could not check for updates."}));
}

// ------------------------------------------------------------------------------ about

TEST(AboutBox, ShowsTheVersionMadeAtStartUp) {
    // An empty version leaves "Version : " with nothing after it.
    for (const char* version : {"1.1.8.42", ""}) {
        FakeHost host;
        host.version = version;
        TfrAbout about(host);
        about.show();
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version : ") + version);
        about.hide();
    }
}

TEST(AboutBox, TheContactLineNamesTheLicenceAndOnlyAConfiguredContact) {
    const QString licence = "Free software under the GNU General Public License, version 3 or later";
    const struct {
        const char* contact;
        QString line;
    } cases[] = {
        {"", licence},
        {"support@example.org", "Contact and downloads: support@example.org\n" + licence},
    };
    for (const auto& c : cases) {
        // Overrides the build addresses for this scope, setting only the third one, the contact.
        bmtest::ScopedBuildAddresses build({{}, {}, c.contact});
        FakeHost host;
        TfrAbout about(host);
        // With no contact the line is only the licence; with a contact, a contact line comes
        // first.
        EXPECT_EQ(about.lblContact->text(), c.line);
        // Plain text format shows the contact exactly as given rather than reading it as markup.
        EXPECT_EQ(about.lblContact->textFormat(), Qt::PlainText);
    }
}

}  // namespace
