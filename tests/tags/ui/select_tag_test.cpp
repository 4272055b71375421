/*
 * Drives the dialog that sets the current day's tags. It opens with the day's stored tags selected
 * in the positive, neutral and negative lists read from the fixture's tag files. Save writes the
 * picks to the day's Tags field and makes one dayTagsChanged call on the host. Each case adds a
 * day, refreshes the day query, selects that day and runs the dialog modally with scripted clicks.
 * Checks cover matching stored tags to entries, Cancel and the close box, an unreadable tag file,
 * no current day and long strings.
 */
#include <QFile>

#include "tags/ui/p_selectTag.h"
#include "tags_ui_fixture.h"

namespace {

using tagstest::TagsUiTest;

// The dialog is built once over the query opened on all days and reused for each case and each
// modal run.
class SelectTagTest : public TagsUiTest {
protected:
    void SetUp() override {
        openDays();
        dialog = std::make_unique<TfrSelectTag>(*dm, host);
    }
    std::unique_ptr<TfrSelectTag> dialog;
};

// One Ctrl+click: the list index is cast to TagListKind, and the row counts from the top of that
// list.
struct Pick {
    int list;  // 0 positive, 1 neutral, 2 negative
    int row;
};

struct SaveCase {
    const char* name;
    QString dayTags;
    QStringList shown;  // selected on opening: positive, neutral, negative
    std::vector<Pick> picks;
    bool clear;
    QString stored;
};

TEST_F(SelectTagTest, SavesThePickedTagsIntoTheCurrentDay) {
    // Stored tags match entries regardless of case, blanks or quoting, and are saved in the list's
    // spelling: "fomo" selects FOMO and is saved as FOMO. Saving order follows positive, neutral,
    // negative, not the click order. A stored tag found in no list joins the end of the neutral
    // list, so "FOMO, Breakeven" saves as "Breakeven,FOMO". Row 2 of the positive list is its
    // blank line, saved as "\"\"".
    const SaveCase cases[] = {
        {"Good entry and FOMO", "", {}, {{0, 0}, {2, 0}}, false, "\"Good entry\",FOMO"},
        {"quotes in a tag", "", {}, {{2, 2}, {0, 3}}, false, "\"Don't chase\",\"say \"\"no\"\"\""},
        {"every encoding", "", {}, {{0, 4}, {1, 1}}, false, "Café,Überzeugt"},
        {"case does not matter", "fomo", {"FOMO"}, {}, false, "FOMO"},
        {"a blank after the comma", "Patient, News", {"Patient", "News"}, {}, false, "Patient,News"},
        {"quoted and doubled", "\"say \"\"NO\"\"\",\"good entry\"", {"Good entry", "say \"no\""}, {}, false,
         "\"Good entry\",\"say \"\"no\"\"\""},
        {"unknown tag kept at the end of neutral", "Breakeven,FOMO", {"Breakeven", "FOMO"}, {}, false,
         "Breakeven,FOMO"},
        {"unknown tag after a blank", "FOMO, Breakeven", {"Breakeven", "FOMO"}, {}, false, "Breakeven,FOMO"},
        {"deselect by a second click", "FOMO,Late", {"FOMO", "Late"}, {{2, 1}}, false, "FOMO"},
        {"clear stores nothing", "FOMO,Late", {"FOMO", "Late"}, {}, true, ""},
        {"only the blank line", "", {}, {{0, 2}}, false, "\"\""},
        {"an unclosed quote", "\"Good entry,FOMO", {"Good entry,FOMO"}, {}, false, "\"Good entry,FOMO\""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The refresh lets the open query see the new row before selectDay scans it.
        const int day = bmtest::addDay(db, QDate(2025, 3, 10), "Day", 0, 0, c.dayTags);
        dm->qryDays.refresh();
        selectDay(day);
        host.calls.clear();
        QStringList shown;
        ASSERT_TRUE(runModal(*dialog, [&] {
            // This is read before any click: the selection the dialog opened with.
            shown = dialog->lists->selectedTags();
            for (const Pick& p : c.picks)
                ctrlClick(dialog->lists->box(bm::TagListKind(p.list)), p.row);
            if (c.clear) QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
            EXPECT_TRUE(dialog->btnSave->isEnabled());
            QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        }));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(storedTags(day).toString(), c.stored);
        // The open query holds the new value as well, so the day list needs no reopening.
        EXPECT_EQ(dm->qryDays.asString("Tags"), c.stored);
        EXPECT_EQ(host.calls, QStringList{"dayTagsChanged"});
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    // The unknown tag lived only in the dialog.
    EXPECT_EQ(bm::readTagList(docs.file("neu.tag")).lines, (QStringList{"News", "Überzeugt", "B"}));
}

TEST_F(SelectTagTest, UnknownTagIsShownAtTheEndOfTheNeutralListOnly) {
    const int day = bmtest::addDay(db, QDate(2025, 3, 10), "Day", 0, 0, "Breakeven, fomo");
    dm->qryDays.refresh();
    selectDay(day);
    ASSERT_TRUE(runModal(*dialog, [&] {
        EXPECT_EQ(entries(dialog->lists->ListBoxNeu), (QStringList{"News", "Überzeugt", "B", "Breakeven"}));
        EXPECT_EQ(entries(dialog->lists->listBoxPos).size(), 5);
        EXPECT_EQ(entries(dialog->lists->ListBoxNeg), (QStringList{"FOMO", "Late", "say \"no\""}));
        EXPECT_TRUE(dialog->lists->ListBoxNeu->item(3)->isSelected());
        EXPECT_TRUE(dialog->lists->ListBoxNeg->item(0)->isSelected());
    }));
}

TEST_F(SelectTagTest, CancelAndTheCloseBoxStoreNothing) {
    const int day = bmtest::addDay(db, QDate(2025, 3, 10), "Day", 0, 0, "FOMO");
    dm->qryDays.refresh();
    selectDay(day);
    // Both exits follow the same select, Clear, select steps. The stored value stays, the query is
    // not left editing and the host hears nothing.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        ASSERT_TRUE(runModal(*dialog, [&] {
            ctrlClick(dialog->lists->listBoxPos, 0);
            QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
            ctrlClick(dialog->lists->ListBoxNeg, 1);
            if (closeBox)
                dialog->close();
            else
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        }));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(storedTags(day).toString(), "FOMO");
        EXPECT_FALSE(dm->qryDays.isEditing());
        EXPECT_TRUE(host.calls.isEmpty());
    }
}

// The first run loads all lists without a message. Then neg.tag is removed and pos.tag rewritten
// before the second opening.
TEST_F(SelectTagTest, AListThatCannotBeReadIsReportedAndLeftAsItWas) {
    const int day = bmtest::addDay(db, QDate(2025, 3, 10), "Day", 0, 0, "Late");
    dm->qryDays.refresh();
    selectDay(day);
    ASSERT_TRUE(runModal(*dialog, [] {}));
    ASSERT_TRUE(msgs.shown.empty());

    ASSERT_TRUE(QFile::remove(docs.file("neg.tag")));
    docs.write("pos.tag", "Fresh\r\n");
    QStringList pos, neg;
    bool lateSelected = false;
    ASSERT_TRUE(runModal(*dialog, [&] {
        pos = entries(dialog->lists->listBoxPos);
        neg = entries(dialog->lists->ListBoxNeg);
        lateSelected = dialog->lists->ListBoxNeg->item(1)->isSelected();
        ctrlClick(dialog->lists->listBoxPos, 0);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    }));
    // Only the missing file is reported. The rewritten pos.tag is read fresh, while the negative
    // list keeps its earlier entries and still selects the day's Late.
    EXPECT_EQ(msgs.all(), QStringList{"plain: Error loading file: No such file or directory"});
    EXPECT_EQ(pos, QStringList{"Fresh"});
    EXPECT_EQ(neg, (QStringList{"FOMO", "Late", "say \"no\""}));
    EXPECT_TRUE(lateSelected);
    EXPECT_EQ(storedTags(day).toString(), "Fresh,Late");
}

// With no day to save into, Save is disabled. The lists still load, with five positive entries
// including the blank line, and no row is created.
TEST_F(SelectTagTest, WithoutACurrentDaySaveIsDisabled) {
    ASSERT_TRUE(dm->qryDays.isEmpty());
    bool saveEnabled = true;
    int entriesShown = 0;
    ASSERT_TRUE(runModal(*dialog, [&] {
        saveEnabled = dialog->btnSave->isEnabled();
        entriesShown = dialog->lists->listBoxPos->count();
    }));
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(entriesShown, 5);
    EXPECT_EQ(bmtest::countRows(db, "days"), 0);
}

TEST_F(SelectTagTest, ALongTagStringIsStoredWhole) {
    QByteArray list;
    QStringList expected;
    // Each name holds blanks, so each is written quoted, and the joined string passes 100
    // characters.
    for (int i = 1; i <= 12; ++i) {
        list += QStringLiteral("Tag number %1\r\n").arg(i).toUtf8();
        expected << QStringLiteral("\"Tag number %1\"").arg(i);
    }
    docs.write("pos.tag", list);
    const int day = bmtest::addDay(db, QDate(2025, 3, 10), "Day");
    dm->qryDays.refresh();
    selectDay(day);
    ASSERT_TRUE(runModal(*dialog, [&] {
        for (int row = 0; row < 12; ++row) ctrlClick(dialog->lists->listBoxPos, row);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    }));
    const QString stored = storedTags(day).toString();
    EXPECT_GT(stored.size(), 100);
    EXPECT_EQ(stored, expected.join(","));
}

}  // namespace
