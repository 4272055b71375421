/*
 * Tests the day-notes page inside the main window on a journal with two March 2025 days, one
 * holding an RTF note and one with none. Each test selects a day through the day query, types into
 * the rich editor, and checks the stored Notes column read back over a separate connection. The
 * query's edit state shows whether a note is still unwritten. A scripted message box supplies
 * answers and records every message. Tests cover writing before view changes and on window close,
 * failed writes under a locking trigger, Ctrl+S and the save button, templates, toolbar state, and
 * commands that must do nothing while no day is listed.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/frMain.h"
#include "journal/notes/rtf_reader.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/p_daynotes.h"
#include "platform/clock.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

// Parses stored RTF bytes into a scratch document and returns its plain text, so tests compare
// words rather than RTF markup.
QString noteText(const QByteArray& bytes) {
    QTextDocument d;
    bm::readRtf(bytes, d);
    return d.toPlainText();
}

// Builds a fresh journal and main window for each test. The fixed today of 12 March 2025 makes the
// window open on March 2025, where both days are listed.
class DayNotesTest : public ::testing::Test {
protected:
    bmtest::ScopedToday today{QDate(2025, 3, 12)};
    void SetUp() override {
        db.setPath(bmtest::makeJournal(docs));
        // Day 1 carries an RTF note whose plain text is "Stored note", with "note" in bold; day 2
        // has no note.
        day1 = bmtest::addDay(db, QDate(2025, 3, 10), "Monday", 0, 0, {},
                              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Stored \\b note\\b0\\par}");
        day2 = bmtest::addDay(db, QDate(2025, 3, 11), "Tuesday");
        dm = std::make_unique<TdbModule>();
        w = std::make_unique<TFormMain>(*dm);
        w->FormCreate();
        page = w->dayNotes;
        // Opening the window must show no message; on failure every recorded message is printed.
        ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    }
    void TearDown() override {
        // The window was built over *dm, so it is destroyed before the module it refers to.
        w.reset();
        dm.reset();
    }
    // Reads the note through the test's own connection rather than the window's query, so it shows
    // only what really reached the database.
    QByteArray storedNote(int id) {
        bm::DataSet q(db, "q");
        q.setSql("SELECT Notes FROM days WHERE IdNoDays = :Id");
        q.setParam("Id", id);
        q.open();
        return q.asBytes("Notes");
    }
    // Walks every row and moves to the one whose IdNoDays matches; with no match the current row
    // stays where it was.
    void selectDay(int id) {
        auto& days = dm->qryDays;
        for (int r = 0; r < days.recordCount(); ++r)
            if (days.valueAt(r, days.fieldIndex("IdNoDays")).toInt() == id) days.moveTo(r);
    }
    // textCursor returns a copy, so the moved cursor is set back on the editor before typing.
    // Typing therefore appends after any existing note, and real key events reach the editor as a
    // user's keys would.
    void typeIntoNote(const QString& text) {
        QTextCursor c = page->DBRichEdit1->textCursor();
        c.movePosition(QTextCursor::End);
        page->DBRichEdit1->setTextCursor(c);
        QTest::keyClicks(page->DBRichEdit1, text);
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bm::Database db;
    int day1 = 0, day2 = 0;
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> w;
    TDayNotesPage* page = nullptr;
};

TEST_F(DayNotesTest, ShowsTheCurrentDaysNoteAndTypingPutsTheDayInEditMode) {
    selectDay(day1);
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "Stored note");
    // Only showing a note must not start an edit.
    EXPECT_FALSE(dm->qryDays.isEditing());
    typeIntoNote(" more");
    EXPECT_TRUE(dm->qryDays.isEditing());
}

TEST_F(DayNotesTest, MovingToAnotherDayWritesTheChangedNote) {
    selectDay(day2);
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "");
    typeIntoNote("Waited for the pullback");
    selectDay(day1);
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "Stored note");
    // Moving away from day 2 wrote its note, and the note is stored as RTF, not as plain text.
    EXPECT_EQ(noteText(storedNote(day2)), "Waited for the pullback");
    EXPECT_TRUE(storedNote(day2).startsWith("{\\rtf1"));
}

// Every change of what the day list shows writes the note typed into the current day first.
TEST_F(DayNotesTest, EveryChangeOfTheDayListWritesTheTypedNoteFirst) {
    const int account = bmtest::addAccount(db, "Sim");
    // The account was added after the window opened, so the window is told to reload its account
    // list, or findData below would not find it.
    w->accountsChanged();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"next month", [&] { w->navigation->sbMonthNext->click(); }},
        {"previous month", [&] { w->navigation->sbMonthPrior->click(); }},
        {"next year", [&] { w->navigation->sbYearNext->click(); }},
        {"previous year", [&] { w->navigation->sbYearPrior->click(); }},
        {"today", [&] { w->navigation->sbCurrentDay->click(); }},
        {"range Year", [&] { w->navigation->rbgDisplayRange->setItemIndex(1); }},
        {"range All", [&] { w->navigation->rbgDisplayRange->setItemIndex(2); }},
        {"sort Asc", [&] { w->navigation->rbgDisplaySort->setItemIndex(0); }},
        {"account", [&] {
             w->cbAccount->setCurrentIndex(w->cbAccount->findData(account));
             w->cbAccountChange();
         }},
        {"tag filter Yes", [&] { w->applyTagFilter("Breakout"); }},
    };
    // Each pass types a different number, so the stored text proves this pass's write and not an
    // earlier one.
    int n = 0;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Back to March 2025, month range, newest first, all accounts, no tag filter.
        w->navigation->SelectedMonth = 3;
        w->navigation->SelectedYear = 2025;
        // The month fields were assigned directly; this brings the label in line with them.
        w->navigation->SetMonthLabel();
        w->navigation->rbgDisplayRange->setItemIndex(0);
        w->navigation->rbgDisplaySort->setItemIndex(1);
        // Index 1 is "no tag filter", and index 0 turns it on, as the tag-filter change below
        // shows.
        w->navigation->rbgTags->setItemIndex(1);
        w->cbAccount->setCurrentIndex(0);
        w->cbAccountChange();
        selectDay(day2);
        typeIntoNote(QStringLiteral(" %1").arg(++n));
        // The whole editor text, not only the new part: on the first pass day 2 was empty and this
        // is " 1".
        const QString typed = page->DBRichEdit1->toPlainText();
        ASSERT_TRUE(dm->qryDays.isEditing());
        change();
        // The change itself must have posted the edit before rebuilding the list, and the database
        // must hold exactly what the editor showed.
        EXPECT_FALSE(dm->qryDays.isEditing());
        EXPECT_EQ(noteText(storedNote(day2)), typed);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// A write that fails leaves the view as it was: the label, the list and the control the trader
// changed agree, and the note stays in the editor for a later try.
TEST_F(DayNotesTest, AFailedWriteBeforeAViewChangeLeavesTheViewAsItWas) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"next month", [&] { w->navigation->sbMonthNext->click(); }},
        {"previous month", [&] { w->navigation->sbMonthPrior->click(); }},
        {"next year", [&] { w->navigation->sbYearNext->click(); }},
        {"previous year", [&] { w->navigation->sbYearPrior->click(); }},
        {"range All", [&] { w->navigation->rbgDisplayRange->setItemIndex(2); }},
        {"sort Asc", [&] { w->navigation->rbgDisplaySort->setItemIndex(0); }},
        {"tag filter Yes", [&] { w->navigation->rbgTags->setItemIndex(0); }},
    };
    selectDay(day2);
    typeIntoNote("kept in the editor");
    // From here every UPDATE of days aborts with "days are locked", so each attempt to write the
    // note fails.
    db.exec("CREATE TRIGGER locked BEFORE UPDATE ON days BEGIN SELECT RAISE(ABORT, 'days are locked'); END");
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Cleared per case so that each change must raise exactly one error of its own.
        msgs.shown.clear();
        change();
        EXPECT_EQ(msgs.texts_of("error"), QStringList({"days are locked"}));
        EXPECT_EQ(w->navigation->lblMonth->text(), "March");
        EXPECT_EQ(w->navigation->lblYear->text(), "2025");
        EXPECT_EQ(w->dayListState().selectedMonth, 3);
        EXPECT_EQ(w->dayListState().selectedYear, 2025);
        EXPECT_EQ(w->navigation->rbgDisplayRange->itemIndex(), 0);
        EXPECT_EQ(w->navigation->rbgDisplaySort->itemIndex(), 1);
        EXPECT_EQ(w->navigation->rbgTags->itemIndex(), 1);
        // Both March days are still listed, so the list was not rebuilt.
        EXPECT_EQ(dm->qryDays.recordCount(), 2);
        EXPECT_EQ(page->DBRichEdit1->toPlainText(), "kept in the editor");
    }
    // With the trigger gone the same kind of change goes through: the month moves on and the kept
    // note is written.
    db.exec("DROP TRIGGER locked");
    w->navigation->sbMonthNext->click();
    EXPECT_EQ(w->navigation->lblMonth->text(), "April");
    EXPECT_EQ(noteText(storedNote(day2)), "kept in the editor");
}

TEST_F(DayNotesTest, ClosingTheDayListDropsAnUnsavedNote) {
    selectDay(day1);
    typeIntoNote(" never saved");
    // FormClose closes the day list without posting, unlike closing the window in the next test.
    w->FormClose();
    EXPECT_EQ(noteText(storedNote(day1)), "Stored note");
}

// Closing the window stores the typed note as a move to another day would.
TEST_F(DayNotesTest, ClosingTheWindowWritesTheTypedNote) {
    // The window is shown so that isVisible after closing shows whether the close was accepted.
    w->show();
    selectDay(day2);
    typeIntoNote("Evening review");
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    // A closed window has closed its day query.
    EXPECT_FALSE(dm->qryDays.isActive());
    EXPECT_EQ(noteText(storedNote(day2)), "Evening review");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// A note that cannot be written at closing is not dropped in silence: the error is shown and the
// trader chooses. No keeps the window, the journal and the note; Yes closes without it.
TEST_F(DayNotesTest, AFailedWriteAtClosingAsksWhetherToCloseAnyway) {
    const QString question =
        "question: The changes to the current day could not be saved. Close Brindlemark anyway and lose them?";
    w->show();
    selectDay(day2);
    typeIntoNote("cannot be stored");
    db.exec("CREATE TRIGGER locked BEFORE UPDATE ON days BEGIN SELECT RAISE(ABORT, 'days are locked'); END");

    // The first question is answered No.
    msgs.answers = {false};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dm->qryDays.isActive());
    EXPECT_TRUE(dm->qryDays.isEditing());
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "cannot be stored");
    // The write error comes first and the question second, each shown once.
    EXPECT_EQ(msgs.all(), QStringList({"error: days are locked", question}));

    msgs.shown.clear();
    // The second time the answer is Yes: the window closes and the day query closes without
    // writing.
    msgs.answers = {true};
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(dm->qryDays.isActive());
    EXPECT_EQ(msgs.all(), QStringList({"error: days are locked", question}));
    db.exec("DROP TRIGGER locked");
    // Day 2 had no note, and nothing reached it.
    EXPECT_TRUE(storedNote(day2).isEmpty());
}

// Ctrl+S is the toolbar's save, from the note and from the day list alike; the save button is lit
// only while the note holds changes not yet written.
TEST_F(DayNotesTest, CtrlSSavesTheNoteAndTheSaveButtonShowsUnsavedChanges) {
    w->show();
    w->activateWindow();
    // Keyboard shortcuts reach only an active window, so the test waits for activation before
    // pressing Ctrl+S.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    selectDay(day2);
    // With nothing typed the save button is off.
    EXPECT_FALSE(page->Action3->isEnabled());
    const struct {
        const char* from;
        QWidget* focus;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"the note", page->DBRichEdit1, "Held the plan", "Held the plan"},
        {"the day list", w->DBGrid1, ", sized down", "Held the plan, sized down"},
    };
    // The second case appends to the note written by the first, which gives "Held the plan, sized
    // down".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        typeIntoNote(c.typed);
        EXPECT_TRUE(page->Action3->isEnabled());
        // The focus is moved to the widget of the case before the shortcut, so Ctrl+S is tried
        // from there.
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(dm->qryDays.isEditing());
        EXPECT_FALSE(page->Action3->isEnabled());
        EXPECT_EQ(noteText(storedNote(day2)), c.stored);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(DayNotesTest, SaveWritesTheDayAtOnce) {
    selectDay(day2);
    typeIntoNote("Saved by the button");
    // The button posts at once, without a move to another day.
    page->Action3->trigger();
    EXPECT_FALSE(dm->qryDays.isEditing());
    EXPECT_EQ(noteText(storedNote(day2)), "Saved by the button");
}

TEST_F(DayNotesTest, TemplateAsksBeforeOverwritingAndWritesOnOk) {
    // A template file in the data folder, whose plain text is "Plan" and "Levels:" on two lines.
    docs.write("daynotetemplate.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Plan\\b0\\par Levels:\\par}");
    selectDay(day1);
    // The overwrite question is answered Cancel first: the note stays as it was and no edit
    // starts.
    msgs.answers = {false};
    page->InsertTemplate->trigger();
    EXPECT_EQ(msgs.texts_of("okcancel"), QStringList({"Do you want to overwrite current content with the template?"}));
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "Stored note");
    EXPECT_FALSE(dm->qryDays.isEditing());

    msgs.answers = {true};
    page->InsertTemplate->trigger();
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "Plan\nLevels:");
    // On OK the template replaces the note and is written at once, leaving no edit open.
    EXPECT_FALSE(dm->qryDays.isEditing());
    EXPECT_EQ(noteText(storedNote(day1)), "Plan\nLevels:");
}

TEST_F(DayNotesTest, TemplateMissingOrNamedOtherwise) {
    selectDay(day1);
    // With no template file in the data folder there is only a warning, and the stored note is
    // unchanged.
    page->InsertTemplate->trigger();
    EXPECT_EQ(msgs.texts_of("warning"), QStringList({"Template could not be found"}));
    EXPECT_EQ(noteText(storedNote(day1)), "Stored note");

    // Another template name in the settings is looked for in the data folder.
    docs.write("mine.txt", "Plain template line");
    // The settings name a plain-text file, which is read as text and not parsed as RTF.
    w->settings.fileTemplate = "mine.txt";
    msgs.answers = {true};
    page->InsertTemplate->trigger();
    EXPECT_EQ(page->DBRichEdit1->toPlainText(), "Plain template line");
    // Plain text comes in the editor's default font.
    const QTextCharFormat f = page->DBRichEdit1->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(f.font().family(), defaultNoteFont().family());
    EXPECT_EQ(noteText(storedNote(day1)), "Plain template line");
}

TEST_F(DayNotesTest, ToolbarStateFollowsTheSelectionAndFontColorRememberTheLastChoice) {
    selectDay(day1);
    QTextCursor c = page->DBRichEdit1->textCursor();
    // The format at a cursor comes from the character before it; position 8 follows the "n" of
    // "note".
    c.setPosition(8);  // inside "note", which is bold
    page->DBRichEdit1->setTextCursor(c);
    EXPECT_TRUE(page->FormatRichEditBold1->isChecked());
    // Position 2 lies inside "Stored", which is not bold.
    c.setPosition(2);
    page->DBRichEdit1->setTextCursor(c);
    EXPECT_FALSE(page->FormatRichEditBold1->isChecked());
    EXPECT_TRUE(page->FormatRichEditAlignLeft1->isChecked());

    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);  // "Stored"
    page->DBRichEdit1->setTextCursor(c);
    // The colour dialog is scripted to return red first and to be cancelled the second time.
    msgs.colors = {QColor(Qt::red), std::nullopt};
    page->Action1->trigger();
    EXPECT_EQ(page->lastColor(), QColor(Qt::red));
    page->Action1->trigger();  // cancelled: nothing changes
    EXPECT_EQ(page->lastColor(), QColor(Qt::red));
    // Colouring the selection changed the note, so the day is in edit mode.
    EXPECT_TRUE(dm->qryDays.isEditing());
}

// After any alignment command exactly the button of the paragraph's alignment is down, pressing
// the one already down included.
TEST_F(DayNotesTest, AlignmentButtonsShowTheParagraphsAlignment) {
    // A checkable action toggles on each trigger, so pressing the button already down would leave
    // no button down unless the page sets the check state itself.
    selectDay(day1);
    QAction* left = page->FormatRichEditAlignLeft1;
    QAction* right = page->FormatRichEditAlignRight1;
    QAction* center = page->FormatRichEditAlignCenter1;
    const struct {
        QAction* press;
        QAction* down;
    } steps[] = {{center, center}, {center, center}, {right, right}, {left, left}, {left, left}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press->text().toStdString());
        s.press->trigger();
        // Exactly one of the three is checked: the one pressed.
        for (QAction* a : {left, right, center}) EXPECT_EQ(a->isChecked(), a == s.down) << a->text().toStdString();
    }
}

// With no day shown, nothing may start a day row: such a row has no date, and every later write
// of the list would fail on it.
TEST_F(DayNotesTest, WithoutADayNoCommandOrChangeStartsADayRow) {
    // No day lies in 2001, so rebuilding the list leaves it empty with no current row.
    w->navigation->SelectedYear = 2001;
    w->FilterDaysQuery();
    ASSERT_FALSE(dm->qryDays.hasCurrent());
    for (QAction* a : {page->FormatRichEditBold1, page->FormatRichEditItalic1, page->FormatRichEditUnderline1,
                       page->Action2, page->Action1, page->FormatRichEditBullets1, page->FormatRichEditAlignLeft1,
                       page->FormatRichEditAlignRight1, page->FormatRichEditAlignCenter1, page->EditCut1,
                       page->EditPaste1, page->EditUndo1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // Text and a list are put straight into the document through cursors, not through the actions,
    // to show that even a direct change starts no day row.
    page->DBRichEdit1->textCursor().insertText("pasted into an empty list");
    QTextCursor c(page->DBRichEdit1->document());
    c.createList(QTextListFormat::ListDisc);
    // Neither direct change put the empty list into edit mode.
    EXPECT_FALSE(dm->qryDays.isEditing());
    w->navigation->sbMonthNext->click();
    w->navigation->sbYearNext->click();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    // Moving through the empty months showed no message and added no day row to the two from
    // SetUp.
    EXPECT_EQ(bmtest::countRows(db, "days"), 2);
}

TEST_F(DayNotesTest, SaveAndTemplateAreOffWithoutADay) {
    w->navigation->SelectedYear = 2001;
    w->FilterDaysQuery();
    EXPECT_FALSE(page->Action3->isEnabled());
    EXPECT_FALSE(page->InsertTemplate->isEnabled());
    // The handlers are called directly, bypassing the disabled actions, and still do nothing.
    page->Action3Execute();
    page->InsertTemplateExecute();
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(bmtest::countRows(db, "days"), 2);
}

}  // namespace
