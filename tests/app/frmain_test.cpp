#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "journal/ui/navigation_panel.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using bmtest::addAccount;
using bmtest::addDay;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    bmtest::ScopedToday today{QDate(2025, 3, 12)};

    // Opens the main window on the temporary journal, as the program does at start.
    TFormMain& start() {
        dm = std::make_unique<TdbModule>();
        w = std::make_unique<TFormMain>(*dm);
        w->FormCreate();
        return *w;
    }
    void stop() {
        if (w) w->FormClose();
        w.reset();
        dm.reset();
    }
    QStringList dayDescriptions() {
        QStringList out;
        auto& days = dm->qryDays;
        for (int r = 0; r < days.recordCount(); ++r)
            out << bm::DataSet::textOf(days.valueAt(r, days.fieldIndex("Description")));
        return out;
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> w;
};

TEST_F(MainWindowTest, FirstStartOpensTheCurrentMonthNewestFirstOnDayNotes) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 3), "early");
    addDay(db, QDate(2025, 3, 11), "late", 0, addAccount(db, "Sim"));
    addDay(db, QDate(2025, 2, 28), "last month");
    addDay(db, QDate(2024, 3, 11), "last year");
    db.close();

    TFormMain& m = start();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(dayDescriptions(), QStringList({"late", "early"}));
    EXPECT_EQ(dm->qryDays.asString("Description"), "late");
    EXPECT_EQ(m.navigation->lblMonth->text(), "March");
    EXPECT_EQ(m.navigation->lblYear->text(), "2025");
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tsDayNotes);
    EXPECT_EQ(m.PageControl1->tabText(m.PageControl1->currentIndex()), "Day notes");
    EXPECT_EQ(m.navigation->rbgDisplaySort->itemIndex(), 1);
    EXPECT_EQ(m.navigation->rbgTags->itemIndex(), 1);
    EXPECT_EQ(m.windowTitle(), "Brindlemark");
    EXPECT_EQ(m.CurrentVersion_.count('.'), 3);
    // Both migration flags are written off, and all six indexes exist.
    const QString ini = docs.file("Startup.ini");
    EXPECT_EQ(bm::profileRead(ini, "DAYS", "Restructure", "x"), "False");
    EXPECT_EQ(bm::profileRead(ini, "ACCOUNTS", "Restructure", "x"), "False");
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "sqlite_master", "type = 'index' AND name LIKE 'idx_%'"), 6);
}

TEST_F(MainWindowTest, LegacyJournalGetsBothColumnsOnceAndTheFlagsStopTheMigrations) {
    const QString path = bmtest::makeJournal(docs, true);
    {
        bm::Database db;
        db.setPath(path);
        db.exec("INSERT INTO days (Date, DayNo, MonthNo, YearNo, Description) VALUES ('2025-03-10', 10, 3, 2025, 'old')");
        db.exec("INSERT INTO Accounts (Description) VALUES ('Old account')");
    }
    start();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(dm->qryDays.asInteger("IdNoAccount"), 0);
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "Accounts", "isActive = 1"), 1);
    EXPECT_EQ(w->cbAccount->count(), 2);  // "All" and the old account, now active
    stop();

    // With the flags off, a second legacy file is left as it is: neither migration runs again.
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    bmtest::makeJournal(docs, true);
    start();
    bm::Database check;
    check.setPath(path);
    EXPECT_EQ(bmtest::countRows(check, "pragma_table_info('days')", "name = 'IdNoAccount'"), 0);
    // The day list opens; the index on the missing column is the step that fails.
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"no such column: IdNoAccount"}));
}

TEST_F(MainWindowTest, StartUpFailuresShowTheirTextAndTheWindowStillOpens) {
    // No data folder at all: the flags file cannot be written.
    {
        bmtest::TempDocuments bare(false);
        bmtest::ScriptedMessages m2;
        start();
        EXPECT_EQ(m2.texts_of("error"), QStringList({"Unable to write to " + bare.documents() + "/Brindlemark/Startup.ini"}));
        EXPECT_FALSE(dm->qryDays.isActive());
        stop();
    }
    // No database file: each start fails one step further; the empty file stays. The initial
    // filters read nothing: the instruments are the first step that reads a table.
    const char* expected[] = {"no such table: days", "no such table: accounts", "no such table: Markets"};
    for (const char* text : expected) {
        msgs.shown.clear();
        start();
        EXPECT_EQ(msgs.texts_of("error"), QStringList({text}));
        EXPECT_EQ(w->windowTitle(), "Brindlemark");
        stop();
    }
    EXPECT_TRUE(QFile::exists(docs.file("SQBrindlemark.db")));
}

TEST_F(MainWindowTest, DamagedDatabaseAndGarbageSettingsDoNotCrash) {
    docs.write("SQBrindlemark.db", QByteArray(8192, '\x5a'));
    docs.write("settings.ini", "[Settings]\r\nColorWin=not a colour\r\nColorDay=perhaps\r\n\x01\x02garbage\r\n");
    start();
    ASSERT_EQ(msgs.texts_of("error").size(), 1);
    EXPECT_EQ(msgs.texts_of("error")[0], "file is not a database");
    EXPECT_EQ(w->settings.colorWin, 0x00E1FDE2u);
    EXPECT_TRUE(w->settings.colorDay);
}

TEST_F(MainWindowTest, IntegrityCheckRunsBesideTheWindowAndReportsAFailure) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    for (int d = 1; d <= 20; ++d) addDay(db, QDate(2025, 3, d));
    db.exec("CREATE INDEX idx_days_monthno_yearno ON days (MonthNo, YearNo)");
    start();
    w->waitForIntegrityCheck();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    stop();

    // The index's definition no longer matches what it holds: the check fails, the journal opens.
    db.exec("PRAGMA writable_schema = ON");
    db.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX idx_days_monthno_yearno ON days (DayNo, YearNo)' "
            "WHERE name = 'idx_days_monthno_yearno'");
    db.close();
    start();
    EXPECT_EQ(dm->qryDays.recordCount(), 20);
    w->waitForIntegrityCheck();
    EXPECT_EQ(msgs.all(), QStringList({"plain: Database integrity check failed!"}));
    w->waitForIntegrityCheck();  // delivered once only
    EXPECT_EQ(msgs.shown.size(), 1u);
}

TEST_F(MainWindowTest, NavigationStepsMonthsAndYearsAcrossBoundaries) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2024, 12, 2), "dec");
    addDay(db, QDate(2025, 1, 6), "jan");
    db.close();
    start();
    w->navigation->SelectedMonth = 12;
    w->navigation->SelectedYear = 2024;
    w->FilterDaysQuery();
    int rebuilds = 0;
    QObject counting;
    QObject::connect(&dm->qryDays, &bm::DataSet::rowsReset, &counting, [&] { ++rebuilds; });
    w->navigation->sbMonthNext->click();
    EXPECT_EQ(rebuilds, 1) << "a step into the next year reads the list once";
    EXPECT_EQ(w->navigation->lblMonth->text(), "January");
    EXPECT_EQ(w->navigation->lblYear->text(), "2025");
    EXPECT_EQ(dayDescriptions(), QStringList({"jan"}));
    w->navigation->sbMonthPrior->click();
    EXPECT_EQ(w->navigation->lblMonth->text(), "December");
    EXPECT_EQ(w->navigation->lblYear->text(), "2024");
    EXPECT_EQ(dayDescriptions(), QStringList({"dec"}));

    w->navigation->SelectedYear = 1;
    w->navigation->sbYearPrior->click();
    EXPECT_EQ(w->navigation->SelectedYear, 1);
    EXPECT_EQ(w->navigation->lblYear->text(), "1");

    w->navigation->sbCurrentDay->click();
    EXPECT_EQ(w->navigation->lblMonth->text(), "March");
    EXPECT_EQ(w->navigation->lblYear->text(), "2025");

    // Year and All ranges: the navigation follows the range.
    w->navigation->rbgDisplayRange->setItemIndex(2);
    EXPECT_EQ(dayDescriptions(), QStringList({"jan", "dec"}));
    EXPECT_FALSE(w->navigation->sbMonthNext->isEnabled());
    EXPECT_FALSE(w->navigation->sbYearNext->isEnabled());
    EXPECT_TRUE(w->navigation->lblMonth->isHidden());
    EXPECT_TRUE(w->navigation->lblYear->isHidden());
    w->navigation->rbgDisplayRange->setItemIndex(1);
    EXPECT_FALSE(w->navigation->sbMonthNext->isEnabled());
    EXPECT_TRUE(w->navigation->sbYearNext->isEnabled());
    EXPECT_TRUE(w->navigation->lblMonth->isHidden());
    EXPECT_FALSE(w->navigation->lblYear->isHidden());
}

TEST_F(MainWindowTest, SortSwitchReversesTheSameRowsWithoutAQuery) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 4), "a0", 0, 0);
    addDay(db, QDate(2025, 3, 4), "a2", 0, 2);
    addDay(db, QDate(2025, 3, 4), "a1", 0, 1);
    addDay(db, QDate(2025, 3, 7), "b");
    db.close();
    start();
    EXPECT_EQ(dayDescriptions(), QStringList({"b", "a2", "a1", "a0"}));
    const QString sql = dm->qryDays.sql();
    w->navigation->rbgDisplaySort->setItemIndex(0);
    EXPECT_EQ(dayDescriptions(), QStringList({"a0", "a1", "a2", "b"}));
    EXPECT_EQ(dm->qryDays.sql(), sql);
    // A rebuild makes the first row in the chosen order current.
    w->FilterDaysQuery();
    EXPECT_EQ(dm->qryDays.asString("Description"), "a0");
}

TEST_F(MainWindowTest, AccountSelectorOffersActiveAccountsAndKeepsTheOneInForce) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    const int live = addAccount(db, "Live");
    const int sim = addAccount(db, "Sim");
    addAccount(db, "Closed", 0);
    addDay(db, QDate(2025, 3, 3), "no account", 0, 0);
    addDay(db, QDate(2025, 3, 4), "live", 0, live);
    addDay(db, QDate(2025, 3, 5), "sim", 0, sim);
    db.close();
    start();
    QStringList entries;
    for (int i = 0; i < w->cbAccount->count(); ++i) entries << w->cbAccount->itemText(i);
    EXPECT_EQ(entries, QStringList({"All", "Live", "Sim"}));
    EXPECT_EQ(dayDescriptions().size(), 3);

    w->cbAccount->setCurrentIndex(2);
    w->cbAccountChange();
    EXPECT_EQ(w->SelectedAccountId, sim);
    EXPECT_EQ(dayDescriptions(), QStringList({"sim"}));

    // Refilling keeps the account in force on show.
    dm->qryAccounts.refresh();
    w->PopulateCbAccount();
    EXPECT_EQ(w->cbAccount->currentText(), "Sim");
    EXPECT_EQ(w->SelectedAccountId, sim);

    // When that account is switched off, the selector and the filter fall back to all.
    dm->qryAccounts.gotoBookmark(dm->qryAccounts.bookmark());
    for (dm->qryAccounts.first(); !dm->qryAccounts.eof(); dm->qryAccounts.next())
        if (dm->qryAccounts.asInteger("IdNoAccount") == sim) break;
    dm->qryAccounts.edit();
    dm->qryAccounts.setValue("isActive", 0);
    dm->qryAccounts.post();
    w->PopulateCbAccount();
    EXPECT_EQ(w->cbAccount->currentText(), "All");
    EXPECT_EQ(w->SelectedAccountId, 0);
    EXPECT_EQ(dayDescriptions().size(), 3) << "the list follows the selector back to all accounts";
}

// The switch's "Yes" is index 0: the filter applies only then, and a tag matches whole, quotes and
// all, whatever the other days hold (no tags at all, or an empty text).
TEST_F(MainWindowTest, TagFilterSwitchShowsTheDaysThatCarryEveryTag) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 3), "winner", 0, 0, "Winner");
    addDay(db, QDate(2025, 3, 4), "edge", 0, 0, "\"Trader's edge\",Winner");
    addDay(db, QDate(2025, 3, 5), "none");  // NULL
    const int empty = addDay(db, QDate(2025, 3, 6), "empty");
    db.exec("UPDATE days SET Tags = '' WHERE IdNoDays = ?", {empty});
    db.close();
    start();
    const QStringList all{"empty", "none", "edge", "winner"};
    EXPECT_EQ(dayDescriptions(), all);

    w->TagFilterText = "Winner";
    QAbstractButton* yes = w->navigation->rbgTags->button(0);
    QAbstractButton* no = w->navigation->rbgTags->button(1);
    ASSERT_EQ(yes->text(), "Yes");
    ASSERT_EQ(no->text(), "No");
    const struct {
        QAbstractButton* press;
        QString filter;
        QStringList shown;
    } steps[] = {
        {yes, "Winner", {"edge", "winner"}},
        {no, "Winner", all},
        {yes, "\"Trader's edge\"", {"edge"}},
        {yes, "Loser", {}},
        {no, "\"Trader's edge\"", all},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press->text().toStdString() + " " + s.filter.toStdString());
        w->TagFilterText = s.filter;
        if (s.press->isChecked()) w->navigation->rbgTagsClick();  // the same choice again: the new text applies
        s.press->click();
        EXPECT_EQ(dayDescriptions(), s.shown);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// The main window shows the tag filter in force where the day list is, and an empty list under
// it says that no day carries the tags rather than that the journal has none.
TEST_F(MainWindowTest, AnActiveTagFilterShowsItsTagsAndAnEmptyListSaysNoDayCarriesThem) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 3), "plan", 0, 0, "\"Followed plan\"");
    addDay(db, QDate(2025, 3, 4), "both", 0, 0, "\"Followed plan\",Overtrading");
    db.close();
    start();
    const QString noDays = "No trading days to show.\nAdd one with the calendar button at the top left.";
    const QString noneCarries =
        "No day here carries all of the chosen tags.\nSwitch \"Filter tags\" to No to list every day.";
    QLabel* shown = w->navigation->lblTagFilter;
    const auto visible = [&] { return shown->isVisibleTo(w.get()); };
    EXPECT_FALSE(visible());
    EXPECT_EQ(w->DBGrid1->emptyText(), noDays);

    w->applyTagFilter("\"Followed plan\",Overtrading");
    EXPECT_EQ(dayDescriptions(), QStringList({"both"}));
    EXPECT_TRUE(visible());
    EXPECT_EQ(shown->text(), "Tag filter on. Days carrying all of: Followed plan, Overtrading");

    w->applyTagFilter("Revenge");
    EXPECT_TRUE(dayDescriptions().isEmpty());
    EXPECT_EQ(shown->text(), "Tag filter on. Days carrying: Revenge");
    EXPECT_EQ(w->DBGrid1->emptyText(), noneCarries);

    w->navigation->rbgTags->button(1)->click();  // "No": the filter is off, every day is listed
    EXPECT_EQ(dayDescriptions(), QStringList({"both", "plan"}));
    EXPECT_FALSE(visible());
    w->navigation->sbMonthNext->click();  // an empty month without a filter
    EXPECT_TRUE(dayDescriptions().isEmpty());
    EXPECT_EQ(w->DBGrid1->emptyText(), noDays);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// Tags that once broke the statement: a NUL ended its text early ("unrecognized token"), a
// selection of 1,200 tags nested deeper than SQLite allows, and every month step failed after.
TEST_F(MainWindowTest, UnusualTagsAndLongSelectionsFilterTheListAndTheMonthStepsGoOn) {
    QStringList many;
    for (int i = 1; i <= 1200; ++i) many << QString("T%1x").arg(i, 4, 10, QChar('0'));
    const QString nul = QString("a") + QChar(0) + "b";
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 3), "nul", 0, 0, nul);
    addDay(db, QDate(2025, 3, 4), "quotes", 0, 0, "\"O'Brien \"\"says\"\"\",News");
    addDay(db, QDate(2025, 3, 5), "many", 0, 0, many.join(','));
    addDay(db, QDate(2025, 2, 5), "many in February", 0, 0, many.join(','));
    addDay(db, QDate(2025, 2, 6), "plain in February", 0, 0, "a");
    db.close();
    start();
    const struct {
        const char* name;
        QString filter;
        QStringList march, february;
    } cases[] = {
        {"a NUL inside a tag", nul, {"nul"}, {}},
        {"quotes", "News,\"O'Brien \"\"says\"\"\"", {"quotes"}, {}},
        {"1,200 tags", many.join(','), {"many"}, {"many in February"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->applyTagFilter(c.filter);
        EXPECT_EQ(dayDescriptions(), c.march);
        w->navigation->sbMonthPrior->click();
        EXPECT_EQ(dayDescriptions(), c.february);
        w->navigation->sbMonthNext->click();
        EXPECT_EQ(dayDescriptions(), c.march);
        EXPECT_TRUE(w->navigation->tagFilterOn());
        EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    }
}

// Should the engine still refuse a tag filter (here: a connection allowing fewer parameters than
// tags), the list is built without it and "Filter tags" goes back to "No", so nothing else fails.
TEST_F(MainWindowTest, ATagFilterTheEngineRefusesIsSwitchedOffAndTheListGoesOn) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    addDay(db, QDate(2025, 3, 3), "march", 0, 0, "A");
    addDay(db, QDate(2025, 4, 3), "april", 0, 0, "B");
    db.close();
    start();
    sqlite3_limit(dm->conBrindlemark.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 8);
    QStringList tags;
    for (int i = 0; i < 20; ++i) tags << QString("T%1").arg(i);
    w->applyTagFilter(tags.join(','));
    EXPECT_EQ(msgs.all(), QStringList("error: The tag filter cannot be applied, so it is switched off.\n\n"
                                      "too many SQL variables"));
    EXPECT_FALSE(w->navigation->tagFilterOn());
    EXPECT_FALSE(w->navigation->lblTagFilter->isVisibleTo(w.get()));
    EXPECT_EQ(dayDescriptions(), QStringList({"march"}));

    msgs.shown.clear();
    w->navigation->sbMonthNext->click();
    EXPECT_EQ(dayDescriptions(), QStringList({"april"}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// The desktop adds an application display name to every window title; none is set.
TEST_F(MainWindowTest, WindowTitlesAreTheCaptionsAlone) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString name = QCoreApplication::applicationName();
    setUpApplication(*app);
    QCoreApplication::setApplicationName("probe");
    // With no display name of its own, the application reports its plain name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName(name);
}

TEST_F(MainWindowTest, RebuildThatFailsShowsTheErrorAndTheListsResume) {
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    const int day = addDay(db, QDate(2025, 3, 4), "mar");
    bmtest::addChart(db, day, "chart");
    bmtest::addTrade(db, day, "ES", 50);
    start();
    ASSERT_EQ(dm->qryCharts.recordCount(), 1);

    // The file changes under the running window (damaged, or swapped by another program): the
    // day list and its details can no longer be read.
    db.exec("ALTER TABLE days RENAME TO days_gone");
    db.exec("ALTER TABLE DayCharts RENAME TO charts_gone");
    w->navigation->sbMonthNext->click();
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"no such table: DAYS"}));
    EXPECT_FALSE(dm->qryDays.isActive());
    EXPECT_EQ(dm->qryTrades.recordCount(), 0);  // no day, no trades: not the former day's

    // Once the file is whole again, the next rebuild shows the days and their details.
    db.exec("ALTER TABLE days_gone RENAME TO days");
    db.exec("ALTER TABLE charts_gone RENAME TO DayCharts");
    msgs.shown.clear();
    int moves = 0;
    QObject counting;  // ends the connection before `moves` goes: the fixture closes the data sets later
    QObject::connect(&dm->qryTrades, &bm::DataSet::dataChanged, &counting, [&moves](int f) { moves += f < 0; });
    w->navigation->sbMonthPrior->click();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(dayDescriptions(), QStringList({"mar"}));
    EXPECT_EQ(dm->qryCharts.recordCount(), 1);
    EXPECT_EQ(dm->qryTrades.recordCount(), 1);
    EXPECT_FALSE(dm->qryTrades.controlsDisabled());
    EXPECT_GT(moves, 0);
}

TEST_F(MainWindowTest, DonationOpensTheDownloadPageOnlyOnYes) {
    bmtest::makeJournal(docs);
    start();
    static QStringList opened;
    const struct {
        const char* page;  // the build's download page
        QStringList opened;
    } cases[] = {
        {"https://downloads.example.org/brindlemark", {"https://downloads.example.org/brindlemark"}},
        {"", {}},  // a build without a page still asks, and opens nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        bmtest::ScopedBuildAddresses build({{}, c.page, {}});
        opened.clear();
        msgs.shown.clear();
        bmtest::ScopedShellOpener opener([](const QString& t) {
            opened << t;
            return true;
        });
        msgs.answers = {false, true};
        w->spBtnDonationClick();
        EXPECT_TRUE(opened.isEmpty());
        w->spBtnDonationClick();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(msgs.texts_of("task").size(), 2);
        EXPECT_EQ(msgs.texts_of("task")[0],
                  "Make a Donation|Donation|To use this software, a donation is required. Your support keeps the "
                  "project alive and ensures ongoing updates and improvements.If you have not contributed yet, please "
                  "do so before continuing|Thank you for your support!");
    }
}

}  // namespace
