/*
 * Tests the dialog that picks tags to filter the day list. On Filter it stores the picks as a tag
 * string in FSQLString, sets FConfirmed and calls the host's applyTagFilter, and the fake host
 * records the call and keeps the filter in its state. Seven days, tagged in different ways, are
 * queried through buildDayListQuery to see which days that state keeps. Other tests cover what the
 * dialog remembers between openings, Clear, Cancel and the close box, case-insensitive matching of
 * remembered tags, and the live line describing the filter.
 */
#include "journal/daylist_query.h"
#include "tags/ui/p_tagselection.h"
#include "tags_ui_fixture.h"

namespace {

using tagstest::TagsUiTest;

// A small journal: which days does the day list keep under the filter the dialog hands over?
class TagSelectionTest : public TagsUiTest {
protected:
    // The days differ in ways a filter must tell apart: a tag inside a longer quoted tag, lower
    // case, an apostrophe inside quotes and no tags.
    void SetUp() override {
        const QDate d(2025, 3, 3);
        bmtest::addDay(db, d, "fomo only", 0, 0, "FOMO");
        bmtest::addDay(db, d.addDays(1), "late only", 0, 0, "Late");
        bmtest::addDay(db, d.addDays(2), "both", 0, 0, "FOMO,Late");
        bmtest::addDay(db, d.addDays(3), "both, inside a longer tag", 0, 0, "\"Late entry\",FOMO");
        bmtest::addDay(db, d.addDays(4), "lower case", 0, 0, "fomo,Late");
        bmtest::addDay(db, d.addDays(5), "quote", 0, 0, "\"Don't chase\"");
        bmtest::addDay(db, d.addDays(6), "untagged");
        openDays();
        dialog = std::make_unique<TfrTagSelection>(*dm, host);
        // Every date is in range, so only the tag filter narrows the list.
        host.state.displayRange = bm::DisplayRange::All;
    }

    // The descriptions of the days the day list holds under the host's view state.
    QStringList dayList() {
        // Runs the same SQL and parameters the day list would use on the test's connection, and
        // sorts the result so row order does not matter.
        const bm::DayListQuery q = bm::buildDayListQuery(host.state);
        bm::DataSet days(db, "days");
        days.setSql(q.sql);
        for (auto it = q.params.begin(); it != q.params.end(); ++it) days.setParam(it.key(), it.value());
        days.open();
        QStringList out;
        for (days.first(); !days.eof(); days.next()) out << days.asString("Description");
        out.sort();
        return out;
    }

    std::unique_ptr<TfrTagSelection> dialog;
};

TEST_F(TagSelectionTest, FilterHandsTheChosenTagsToTheMainWindow) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> picks;  // list (0 positive, 1 neutral, 2 negative), row
        QString filter;
        QStringList days;
    };
    // A day is kept only if it carries every chosen tag as its text appears in Tags, with the same
    // case. "Late entry" counts as carrying Late, while "fomo" does not count as FOMO. An empty
    // filter keeps all seven days, the untagged one too.
    const Case cases[] = {
        {"FOMO and Late", {{2, 0}, {2, 1}}, "FOMO,Late", {"both", "both, inside a longer tag"}},
        {"a single quote", {{0, 3}}, "\"Don't chase\"", {"quote"}},
        {"nothing picked", {}, "",
         {"both", "both, inside a longer tag", "fomo only", "late only", "lower case", "quote", "untagged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        // The reset means no case starts from the previous case's remembered choice.
        dialog->FSQLString.clear();
        ASSERT_TRUE(runModal(*dialog, [&] {
            for (auto [list, row] : c.picks) ctrlClick(dialog->lists->box(bm::TagListKind(list)), row);
            QTest::mouseClick(dialog->btnFilter, Qt::LeftButton);
        }));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(dialog->FConfirmed);
        EXPECT_EQ(dialog->FSQLString, c.filter);
        EXPECT_EQ(host.calls, QStringList{"applyTagFilter:" + c.filter});
        EXPECT_TRUE(host.state.tagFilterOn);
        EXPECT_EQ(dayList(), c.days);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(TagSelectionTest, RemembersTheLastChoiceUntilCleared) {
    ASSERT_TRUE(runModal(*dialog, [&] {
        ctrlClick(dialog->lists->ListBoxNeg, 0);
        ctrlClick(dialog->lists->listBoxPos, 0);
        QTest::mouseClick(dialog->btnFilter, Qt::LeftButton);
    }));
    // The order follows the lists, positive first, not the order of the clicks.
    ASSERT_EQ(dialog->FSQLString, "\"Good entry\",FOMO");

    // Shown again; "Clear" then "Cancel" empties the choice but leaves the main window's filter.
    QStringList shown, afterClear;
    bool confirmedAfterClear = true;
    ASSERT_TRUE(runModal(*dialog, [&] {
        shown = dialog->lists->selectedTags();
        QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
        afterClear = dialog->lists->selectedTags();
        confirmedAfterClear = dialog->FConfirmed;
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(shown, (QStringList{"Good entry", "FOMO"}));
    EXPECT_TRUE(afterClear.isEmpty());
    EXPECT_FALSE(confirmedAfterClear);  // every opening starts unconfirmed
    EXPECT_FALSE(dialog->FConfirmed);
    EXPECT_TRUE(dialog->FSQLString.isEmpty());
    EXPECT_EQ(host.calls, QStringList{"applyTagFilter:\"Good entry\",FOMO"});
    EXPECT_EQ(host.state.tagFilterText, "\"Good entry\",FOMO");

    // A third opening shows nothing picked, so the cleared choice was kept.
    ASSERT_TRUE(runModal(*dialog, [&] { shown = dialog->lists->selectedTags(); }));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TagSelectionTest, TheCloseBoxActsAsCancel) {
    // A choice set directly stands for one remembered from an earlier Filter. The close box must
    // neither confirm nor overwrite it.
    dialog->FSQLString = "FOMO";
    ASSERT_TRUE(runModal(*dialog, [&] {
        ctrlClick(dialog->lists->ListBoxNeg, 1);
        dialog->close();
    }));
    EXPECT_FALSE(dialog->FConfirmed);
    EXPECT_EQ(dialog->FSQLString, "FOMO");
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(TagSelectionTest, RememberedTagsAreMatchedWithoutRegardToCaseAndUnknownOnesAreNotAdded) {
    // The remembered text is read loosely and matched to entries ignoring case. "gone" matches
    // nothing and, unlike in the day's tag dialog, is not added to the neutral list.
    dialog->FSQLString = "gone, fomo,\"GOOD ENTRY\"";
    QStringList shown, neutral;
    ASSERT_TRUE(runModal(*dialog, [&] {
        shown = dialog->lists->selectedTags();
        neutral = entries(dialog->lists->ListBoxNeu);
    }));
    EXPECT_EQ(shown, (QStringList{"Good entry", "FOMO"}));
    EXPECT_EQ(neutral, (QStringList{"News", "Überzeugt", "B"}));
}

// The dialog reopens with its last choice in all three lists; a tag clicked in another list
// joins it with AND. The line under the lists says, as the picks change, what "Filter" will apply.
TEST_F(TagSelectionTest, TheLineUnderTheListsSaysWhatTheFilterWillApply) {
    // Starting from a remembered FOMO, the first line names it before any click.
    dialog->FSQLString = "FOMO";
    QStringList lines;
    const auto line = [&] { lines << dialog->lblFilterLine->text(); };
    ASSERT_TRUE(runModal(*dialog, [&] {
        EXPECT_TRUE(dialog->lblFilterLine->isVisible());
        line();
        ctrlClick(dialog->lists->ListBoxNeu, 0);  // News
        line();
        ctrlClick(dialog->lists->listBoxPos, 0);  // Good entry
        line();
        ctrlClick(dialog->lists->ListBoxNeg, 0);  // FOMO off again
        line();
        QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
        line();
        ctrlClick(dialog->lists->ListBoxNeg, 1);  // Late
        line();
        QTest::mouseClick(dialog->btnFilter, Qt::LeftButton);
    }));
    // Tags in the line follow the lists, positive, neutral, negative. An empty choice has its own
    // sentence.
    EXPECT_EQ(lines,
              QStringList({"Days carrying: FOMO", "Days carrying all of: News, FOMO",
                           "Days carrying all of: Good entry, News, FOMO", "Days carrying all of: Good entry, News",
                           "No tags chosen: the list shows every day.", "Days carrying: Late"}));
    EXPECT_EQ(host.state.tagFilterText, "Late");

    // Opened again: the line stands for the remembered choice at once.
    QString reopened;
    ASSERT_TRUE(runModal(*dialog, [&] { reopened = dialog->lblFilterLine->text(); }));
    EXPECT_EQ(reopened, "Days carrying: Late");
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

}  // namespace
