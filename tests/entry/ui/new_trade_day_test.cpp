/*
 * Drives the trading-day dialog through the main window's commands, the new-day button and a
 * double-click on the day list, and reads the stored days rows back through a separate connection.
 * Before each test the fixture adds the accounts Live, Seven (id 7) and Closed; each test then
 * adds its own days and calls start(). runModal shows the dialog and runs the scripted steps
 * inside its modal loop, so anything read from the dialog's widgets is copied into locals there
 * and checked only after the dialog has closed. The tests cover the stored date parts and account,
 * how the account box matches an entry, every way of leaving without saving, a failing insert,
 * where the day list moves after a save, and the day-note template.
 */
#include <QCalendarWidget>
#include <QTest>

#include "app/app_setup.h"
#include "entry_ui_fixture.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/p_daynotes.h"
#include "platform/profile.h"

namespace {

using bmtest::addAccount;
using bmtest::addDay;

// Adds only accounts; days are added per test, because start() closes the seed connection.
class NewTradeDayTest : public entrytest::EntryUiTest {
protected:
    void SetUp() override {
        live = addAccount(seed, "Live");
        // Inserted with an explicit id so the cases can expect 7 as the stored IdNoAccount.
        seed.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (7, 'Seven', 1)");
        // Added with 0 as the third argument; the first test's entry list leaves it out, and a
        // later test uses it as an account that is not offered.
        closed = addAccount(seed, "Closed", 0);
    }

    // The columns are read in a fixed order, so index 4 is Description and index 6 is IdNoAccount
    // wherever a test indexes the result.
    QVariantList dayRow(int id) {
        QVariantList out;
        for (const char* c : {"Date", "DayNo", "MonthNo", "YearNo", "Description", "SumTrades", "IdNoAccount"})
            out << stored("days", c, QStringLiteral("IdNoDays = %1").arg(id));
        return out;
    }
    // The highest id, which the tests take as the day just inserted; the where text "1" matches
    // every row.
    int newestDay() { return stored("days", "MAX(IdNoDays)", "1").toInt(); }
    static QStringList entries(QComboBox* c) {
        QStringList out;
        // Each entry is written as "text=data", so one comparison checks both the shown name and
        // the account id behind it.
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i) + "=" + c->itemData(i).toString();
        return out;
    }
    void chooseAccount(const QString& name) {
        newDay->cbAccount->setCurrentIndex(newDay->cbAccount->findText(name));
    }
    // Makes the day with this id the current one of the day list.
    void selectDay(int id) {
        // Moving the cursor is the selection itself: the loop returns with the data set left on
        // the matching row.
        auto& days = dm->qryDays;
        for (days.first(); !days.eof(); days.next())
            if (days.asInteger("IdNoDays") == id) return;
        // FAIL() only returns from this helper, so the calling test goes on and its later checks
        // fail as well.
        FAIL() << "day " << id << " is not listed";
    }

    int live = 0, closed = 0;
};

TEST_F(NewTradeDayTest, ANewDayIsStoredWithItsDatePartsAndAccount) {
    start();
    TfrNewTradeDay& d = *newDay;
    QDate shownDate;
    QStringList shownEntries;
    QString shownAccount, title, format;
    // Everything about the dialog is captured inside the modal loop, because after runModal the
    // dialog has already closed.
    runModal(d, [&] { main->spBtnNewDayClick(); }, [&] {
        title = d.windowTitle();
        shownDate = d.dtpDate->date();
        shownEntries = entries(d.cbAccount);
        shownAccount = d.cbAccount->currentText();
        format = d.dtpDate->displayFormat();
        d.dtpDate->setDate(QDate(2025, 3, 5));
        // The spaces are typed on purpose: the stored description keeps them, so the save does not
        // trim the text.
        QTest::keyClicks(d.editDescription, " gap up ");
        QTest::mouseClick(d.btnSave, Qt::LeftButton);
    });
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(title, "New trading day");
    // Today comes from the fixture's ScopedToday, 12 March 2025, not from the system clock.
    EXPECT_EQ(shownDate, QDate(2025, 3, 12));  // today
    EXPECT_EQ(format, "M/d/yyyy");
    EXPECT_TRUE(d.dtpDate->calendarPopup());
    EXPECT_EQ(shownEntries, QStringList({"All=0", QString("Live=%1").arg(live), "Seven=7"}));
    EXPECT_EQ(shownAccount, "All");
    ASSERT_EQ(count("days"), 1);
    // DayNo 5, MonthNo 3 and YearNo 2025 are split from the chosen date 2025-03-05, SumTrades
    // starts at 0.0 and the default entry "All" is stored as account 0.
    EXPECT_EQ(dayRow(newestDay()), QVariantList({"2025-03-05", 5, 3, 2025, " gap up ", 0.0, 0}));
    // The day list was rebuilt for the account of the main window and shows the new day.
    EXPECT_EQ(dm->qryDays.recordCount(), 1);
    EXPECT_FALSE(dm->qryDays.isEditing());
}

TEST_F(NewTradeDayTest, EditingADayKeepsItsSumAndRecomputesTheDateParts) {
    const int id = addDay(seed, QDate(2025, 3, 4), "before", 125.5, live);
    start();
    TfrNewTradeDay& d = *newDay;
    QStringList shown;
    // The only day is the current one, so the double-click opens it for editing.
    runModal(d, [&] { main->DBGrid1DblClick(); }, [&] {
        shown << d.dtpDate->date().toString(Qt::ISODate) << d.editDescription->text() << d.cbAccount->currentText();
        d.dtpDate->setDate(QDate(2025, 3, 28));
        QTest::mouseClick(d.btnSave, Qt::LeftButton);
    });
    EXPECT_EQ(shown, QStringList({"2025-03-04", "before", "Live"}));
    EXPECT_EQ(count("days"), 1);
    // The date parts follow the new date (day 28), while SumTrades 125.5 and the account stay as
    // they were.
    EXPECT_EQ(dayRow(id), QVariantList({"2025-03-28", 28, 3, 2025, "before", 125.5, live}));
}

// The account box follows the day: an active account is selected, an inactive one is not
// offered, so nothing is selected and saving is refused instead of moving the day.
TEST_F(NewTradeDayTest, TheDaysAccountIsSelectedAndAMissingOneRefusesToSave) {
    // This day's account 7 is active, so the account box can select it.
    const int seven = addDay(seed, QDate(2025, 3, 3), "seven", 0, 7);
    // This day's account is the inactive Closed, which the box does not offer.
    const int gone = addDay(seed, QDate(2025, 3, 4), "closed account", 0, closed);
    start();
    TfrNewTradeDay& d = *newDay;

    selectDay(seven);
    QString selected;
    runModal(d, [&] { main->DBGrid1DblClick(); }, [&] { selected = d.cbAccount->currentText(); });
    EXPECT_EQ(selected, "Seven");

    selectDay(gone);
    int index = 0;
    bool openAfterSave = false;
    runModal(d, [&] { main->DBGrid1DblClick(); }, [&] {
        index = d.cbAccount->currentIndex();
        selected = d.cbAccount->currentText();
        QTest::keyClicks(d.editDescription, " edited");
        d.btnSaveClick();
        openAfterSave = d.isVisible();
    });
    // No entry is selected, the save is refused with an information message and the dialog stays
    // open, so the stored description and account stay the same.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(selected, "");
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(msgs.texts_of("information"), QStringList({"Please choose an account from the list."}));
    EXPECT_EQ(dayRow(gone)[4], "closed account");
    EXPECT_EQ(dayRow(gone)[6], closed);
}

struct TypedAccountCase {
    const char* typed;
    int entryId;  // -1: refused
};

TEST_F(NewTradeDayTest, TypedAccountTextCountsOnlyWhenItNamesAnEntry) {
    start();
    TfrNewTradeDay& d = *newDay;
    // Only an exact, case-matching name counts: the prefix "Sev" and the lower-case "seven" are
    // refused, while "All" stores account 0.
    const TypedAccountCase cases[] = {{"Seven", 7}, {"Sev", -1}, {"seven", -1}, {"Nobody", -1}, {"All", 0}};
    for (const auto& c : cases) {
        msgs.shown.clear();
        const int before = count("days");
        bool open = false;
        runModal(d, [&] { main->spBtnNewDayClick(); }, [&] {
            // Clearing the index first means only the typed text can decide the account.
            d.cbAccount->setCurrentIndex(-1);
            d.cbAccount->lineEdit()->setText(c.typed);
            d.btnSaveClick();
            open = d.isVisible();
        });
        // The dialog stays open exactly when the typed text was refused.
        EXPECT_EQ(open, c.entryId < 0) << c.typed;
        if (c.entryId < 0) {
            EXPECT_EQ(count("days"), before) << c.typed;
            EXPECT_EQ(msgs.texts_of("information"), QStringList({"Please choose an account from the list."}))
                << c.typed;
        } else {
            EXPECT_EQ(count("days"), before + 1) << c.typed;
            EXPECT_EQ(dayRow(newestDay())[6], c.entryId) << c.typed;
            EXPECT_TRUE(msgs.shown.empty()) << c.typed;
        }
    }
}

TEST_F(NewTradeDayTest, SavingTheSameDateAndAccountTwiceMakesTwoDays) {
    start();
    TfrNewTradeDay& d = *newDay;
    for (int i = 0; i < 2; ++i)
        runModal(d, [&] { main->spBtnNewDayClick(); }, [&] {
            d.dtpDate->setDate(QDate(2025, 3, 10));
            chooseAccount("Live");
            d.btnSaveClick();
        });
    // No rule stops a second day with the same date and account, so both saves add a row.
    EXPECT_EQ(count("days", QStringLiteral("Date = '2025-03-10' AND IdNoAccount = %1").arg(live)), 2);
}

// Cancel, the close box and Escape drop a new day; for a stored day they drop the changes.
TEST_F(NewTradeDayTest, EveryWayOutButSaveLeavesTheDayListAsItWas) {
    const int id = addDay(seed, QDate(2025, 3, 4), "kept", 3.5, live);
    start();
    TfrNewTradeDay& d = *newDay;
    // Each way out is tried twice, once on a new day and once on a stored day.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Cancel", [&] { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }},
        {"close box", [&] { d.close(); }},
        {"Escape", [&] { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : ways) {
        bool closedDialog = false;
        // New-day path: whichever way the dialog is left, no row is added and the list is back on
        // the stored day, not editing.
        runModal(d, [&] { main->spBtnNewDayClick(); }, [&] {
            d.dtpDate->setDate(QDate(2025, 3, 6));
            leave();
            closedDialog = !d.isVisible();
        });
        EXPECT_TRUE(closedDialog) << name;
        EXPECT_EQ(count("days"), 1) << name;
        EXPECT_EQ(dm->qryDays.recordCount(), 1) << name;
        EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), id) << name;
        EXPECT_FALSE(dm->qryDays.isEditing()) << name;

        // Edit path: the description is changed and the account is set to index 0 ("All") before
        // leaving, and the stored row must show none of it.
        runModal(d, [&] { main->DBGrid1DblClick(); }, [&] {
            QTest::keyClicks(d.editDescription, " changed");
            d.cbAccount->setCurrentIndex(0);
            leave();
        });
        EXPECT_EQ(dayRow(id), QVariantList({"2025-03-04", 4, 3, 2025, "kept", 3.5, live})) << name;
        // The data set's own field value is reverted too, not only the row in the file.
        EXPECT_EQ(dm->qryDays.asString("Description"), "kept") << name;
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(NewTradeDayTest, ADatabaseErrorKeepsTheDialogOpenAndTheDayUnsaved) {
    // The trigger makes every insert into days fail with this text, so the save fails inside the
    // dialog.
    seed.exec("CREATE TRIGGER no_days BEFORE INSERT ON days BEGIN SELECT RAISE(ABORT, 'days are read-only'); END");
    start();
    TfrNewTradeDay& d = *newDay;
    bool open = false, stillNew = false;
    runModal(d, [&] { main->spBtnNewDayClick(); }, [&] {
        d.btnSaveClick();
        open = d.isVisible();
        // After the failed save the row is still being inserted, so the user can correct it and
        // press Save again.
        stillNew = dm->qryDays.state() == bm::DataSet::State::Insert;
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(stillNew);
    ASSERT_FALSE(msgs.texts_of("error").isEmpty());
    EXPECT_TRUE(msgs.texts_of("error")[0].contains("days are read-only")) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(count("days"), 0);
    EXPECT_FALSE(dm->qryDays.isEditing());  // the closing dropped it
}

// After saving, the day list is that of the main window's account, whatever the day got.
TEST_F(NewTradeDayTest, AfterSavingTheListFollowsTheMainWindowsAccount) {
    addDay(seed, QDate(2025, 3, 3), "live day", 0, live);
    start();
    // The change handler is called directly after the index is set, so the day list is refiltered
    // to Live.
    main->cbAccount->setCurrentIndex(main->cbAccount->findText("Live"));
    main->cbAccountChange();
    runModal(*newDay, [&] { main->spBtnNewDayClick(); }, [&] {
        chooseAccount("Seven");
        // The day is saved on Seven while the main window shows Live, so afterwards the list holds
        // only "live day".
        newDay->btnSaveClick();
    });
    EXPECT_EQ(count("days"), 2);
    EXPECT_EQ(main->cbAccount->currentText(), "Live");
    ASSERT_EQ(dm->qryDays.recordCount(), 1);
    EXPECT_EQ(dm->qryDays.asString("Description"), "live day");
}

// A new day starts on the account the main window shows, so the list it is saved into shows it.
TEST_F(NewTradeDayTest, ANewDayStartsOnTheMainWindowsAccount) {
    addDay(seed, QDate(2025, 3, 3), "seven", 0, 7);
    start();
    const struct {
        const char* shown;
        int account;
    } cases[] = {{"Live", live}, {"Seven", 7}, {"All", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        main->cbAccount->setCurrentIndex(main->cbAccount->findText(c.shown));
        main->cbAccountChange();
        QString offered;
        runModal(
            *newDay, [&] { main->spBtnNewDayClick(); },
            [&] {
                offered = newDay->cbAccount->currentText();
                QTest::keyClicks(newDay->editDescription, c.shown);
                QTest::mouseClick(newDay->btnSave, Qt::LeftButton);
            });
        EXPECT_EQ(offered, c.shown);
        const int id = newestDay();
        EXPECT_EQ(dayRow(id)[6], c.account);
        EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), id);
        EXPECT_EQ(dm->qryDays.asString("Description"), c.shown);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// After a save the list shows the month (range Month) or year (range Year) of the saved day and
// makes that day the current one, for a new day and for a day whose date was changed.
TEST_F(NewTradeDayTest, TheListMovesToTheSavedDayAndSelectsIt) {
    // Three days in different months and years, so the month and year ranges list different
    // subsets.
    const int march = addDay(seed, QDate(2025, 3, 4), "march");
    addDay(seed, QDate(2024, 6, 20), "june");
    addDay(seed, QDate(2023, 2, 20), "february");
    start();
    const struct {
        const char* name;
        int range;  // 0 Month, 1 Year, 2 All
        bool edit;  // the day "march" opened by a double-click, else a new day
        QDate date;
        const char* month;
        const char* year;
        QStringList listed;
    } cases[] = {
        {"new day, month range", 0, false, QDate(2024, 11, 5), "November", "2024", {"saved"}},
        {"new day, year range", 1, false, QDate(2023, 7, 1), "July", "2023", {"saved", "february"}},
        {"new day, all days", 2, false, QDate(2020, 1, 2), "March", "2025", {}},
        {"changed date, month range", 0, true, QDate(2024, 6, 3), "June", "2024", {"june", "saved"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same file: the new day of the previous case is removed and
        // "march" gets back its date and description.
        seed.exec("DELETE FROM days WHERE Description = 'saved'");
        seed.exec(
            "UPDATE days SET Date = '2025-03-04', DayNo = 4, MonthNo = 3, YearNo = 2025, Description = 'march' "
            "WHERE IdNoDays = ?",
            {march});
        // The range first: choosing "Month" goes to the selected day's month.
        main->navigation->rbgDisplayRange->setItemIndex(c.range);
        // The navigation is put back on March 2025 and the filter reapplied, so every case opens
        // from the same list.
        main->navigation->SelectedMonth = 3;
        main->navigation->SelectedYear = 2025;
        main->navigation->SetMonthLabel();
        main->FilterDaysQuery();
        if (c.edit) selectDay(march);
        runModal(
            *newDay, [&] { c.edit ? main->DBGrid1DblClick() : main->spBtnNewDayClick(); },
            [&] {
                newDay->dtpDate->setDate(c.date);
                newDay->editDescription->setText("saved");
                QTest::mouseClick(newDay->btnSave, Qt::LeftButton);
            });
        // An edited day keeps its id, while a new day is the highest id.
        const int id = c.edit ? march : newestDay();
        EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), id);
        EXPECT_EQ(dm->qryDays.asString("Description"), "saved");
        EXPECT_EQ(main->navigation->lblMonth->text(), c.month);
        EXPECT_EQ(main->navigation->lblYear->text(), c.year);
        if (!c.listed.isEmpty()) {
            QStringList listed;
            auto& days = dm->qryDays;
            // Rows are read by index so the cursor, which the save placed on the saved day, is not
            // moved.
            for (int r = 0; r < days.recordCount(); ++r)
                listed << bm::DataSet::textOf(days.valueAt(r, days.fieldIndex("Description")));
            EXPECT_EQ(listed, c.listed);
        }
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(NewTradeDayTest, TheTemplateIsLoadedIntoANewDayOnlyWhenSwitchedOn) {
    start();
    TfrNewTradeDay& d = *newDay;
    int calls = 0;
    bool rowWasNew = false;
    // The template loader is replaced by a counter that also records whether the day row was being
    // inserted when it ran.
    d.loadTemplate = [&] {
        ++calls;
        rowWasNew = dm->qryDays.state() == bm::DataSet::State::Insert;
    };
    for (bool on : {true, false}) {
        main->settings.addTemplate = on;
        runModal(d, [&] { main->spBtnNewDayClick(); }, [] {});
    }
    // With no days there is no current day, so the double-click opens nothing; the count stays at
    // the single call made while the switch was on.
    runModal(d, [&] { main->DBGrid1DblClick(); }, [] {});  // no day: nothing opens
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rowWasNew);
    // runModal cancels each dialog it opened, so no day is stored.
    EXPECT_EQ(count("days"), 0);
}

// A note typed before the dialog opened is not the dialog's change: leaving it by Cancel keeps it.
TEST_F(NewTradeDayTest, CancelKeepsANoteTypedBeforeTheDialogOpened) {
    const int id = addDay(seed, QDate(2025, 3, 4), "kept", 0, live);
    start();
    // Typing into the note editor puts the day row into editing, which the next line checks before
    // the dialog is opened.
    main->dayNotes->DBRichEdit1->textCursor().insertText("typed before the dialog");
    ASSERT_TRUE(dm->qryDays.isEditing());
    runModal(*newDay, [&] { main->DBGrid1DblClick(); }, [&] {
        QTest::keyClicks(newDay->editDescription, " changed");
        // After Cancel the note typed earlier is still stored and shown, while the description
        // typed in the dialog is dropped.
        QTest::mouseClick(newDay->btnCancel, Qt::LeftButton);
    });
    const QByteArray note = stored("days", "Notes", QStringLiteral("IdNoDays = %1").arg(id)).toByteArray();
    EXPECT_TRUE(note.contains("typed before the dialog")) << note.toStdString();
    EXPECT_EQ(stored("days", "Description", QStringLiteral("IdNoDays = %1").arg(id)), "kept");
    EXPECT_EQ(main->dayNotes->DBRichEdit1->toPlainText(), "typed before the dialog");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// The program's own wiring, not a test's: a new day's note starts as the template file.
TEST_F(NewTradeDayTest, TheProgramLoadsTheTemplateFileIntoANewDay) {
    // The settings entry "-1" is read as switched on, which the assertion on addTemplate below
    // checks.
    docs.write("daynotetemplate.rtf", "{\\rtf1\\ansi Plan for the day\\par}");
    bm::profileWrite(docs.file("settings.ini"), "Settings", "AddTemplate", "-1");
    seed.close();
    // The windows are built by createWindows, as the program builds them, rather than by the
    // fixture's start(), so seed is closed by hand first.
    const std::unique_ptr<AppWindows> w = createWindows();
    ASSERT_TRUE(w->main->settings.addTemplate);
    runModal(*w->newTradeDay, [&] { w->main->spBtnNewDayClick(); }, [&] {
        w->newTradeDay->cbAccount->setCurrentIndex(w->newTradeDay->cbAccount->findText("Live"));
        w->newTradeDay->btnSaveClick();
    });
    // A new connection counts the rows, so the count reflects what was written to the file.
    bm::Database check;
    check.setPath(docs.file("SQBrindlemark.db"));
    ASSERT_EQ(bmtest::countRows(check, "days"), 1);
    // There is a single day, so the always-true condition selects it.
    const QByteArray note = stored("days", "Notes", "1=1").toByteArray();
    EXPECT_TRUE(note.contains("Plan for the day")) << note.toStdString();
    EXPECT_EQ(w->main->dayNotes->DBRichEdit1->toPlainText(), "Plan for the day");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    // These windows are not the fixture's, so the fixture's teardown never closes them; the test
    // closes the main window itself.
    w->main->FormClose();
}

}  // namespace
