/*
 * Tests the panel that shows the current day's tags as plates. Each tag, split as loose reading
 * does, gets a white plain-text label with a shape behind it. Plates are placed by layoutTagPlates
 * on a scrolling canvas. The panel follows the day query as the current day moves or the query
 * closes. The last test drives the main window: the add-tag command and the tag filter command
 * open their dialogs, and both are disabled while the window is busy.
 */
#include <QScrollBar>

#include "app/frMain.h"
#include "journal/ui/navigation_panel.h"
#include "platform/clock.h"
#include "tags/tag_plates.h"
#include "tags/tag_string.h"
#include "tags/ui/p_selectTag.h"
#include "tags/ui/p_tagselection.h"
#include "tags/ui/tag_plates_panel.h"
#include "tags_ui_fixture.h"

namespace {

using tagstest::TagsUiTest;

QStringList plateTexts(const TagPlatesPanel& panel) {
    QStringList out;
    for (const auto& p : panel.plates()) out << p.label->text();
    return out;
}

class TagPlatesPanelTest : public TagsUiTest {};

TEST_F(TagPlatesPanelTest, FollowsTheCurrentDay) {
    struct Case {
        const char* tags;
        QStringList plates;
    };
    // Unquoted blanks split a tag, so a hand-written "Good entry,FOMO" gives three plates, and
    // markup stays literal.
    const Case cases[] = {
        {"\"Good entry\",FOMO", {"Good entry", "FOMO"}},
        {"Good entry,FOMO", {"Good", "entry", "FOMO"}},  // written by hand, without quotes
        {"", {}},
        {"\"say \"\"no\"\"\",<b>bold</b>", {"say \"no\"", "<b>bold</b>"}},
        {"\"unclosed, quote", {"unclosed, quote"}},
    };
    QList<int> ids;
    for (int i = 0; i < int(std::size(cases)); ++i)
        ids << bmtest::addDay(db, QDate(2025, 3, 1).addDays(i), "Day", 0, 0, cases[i].tags);
    // The panel is never told about day changes; it must follow the query as selectDay moves it.
    openDays(ids[0]);
    TagPlatesPanel panel(dm->qryDays);
    panel.resize(300, 91);
    panel.show();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].tags);
        selectDay(ids[i]);
        EXPECT_EQ(plateTexts(panel), cases[i].plates);
        for (const auto& p : panel.plates()) {
            EXPECT_EQ(p.label->textFormat(), Qt::PlainText);  // a tag is never markup
            EXPECT_EQ(p.label->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
    }
    // Every shape and label on the panel is a plate of the current day: nothing is left over.
    selectDay(ids[0]);
    // Two tags give two labels and four canvas children, the labels plus their shapes, so nothing
    // from the days shown before remains.
    EXPECT_EQ(panel.canvas()->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(panel.canvas()->children().size(), 4);
    dm->qryDays.close();
    EXPECT_TRUE(panel.plates().isEmpty());
}

TEST_F(TagPlatesPanelTest, PlacesThePlatesAsLaidOutAndScrollsToRowsBelow) {
    QStringList tags;
    for (int i = 1; i <= 12; ++i) tags << QStringLiteral("Tag %1").arg(i);
    const int day = bmtest::addDay(db, QDate(2025, 3, 3), "Day", 0, 0, bm::writeTagString(tags));
    openDays(day);
    TagPlatesPanel panel(dm->qryDays);
    panel.resize(200, 91);
    panel.show();
    // Pending show and resize events run before any geometry is read.
    QApplication::processEvents();
    ASSERT_EQ(plateTexts(panel), tags);

    QList<QSize> sizes;
    for (const auto& p : panel.plates()) sizes << p.label->size();
    // The layout is recomputed from the labels' real sizes and the viewport width, and each shape
    // and label must sit exactly where it says.
    const auto layout = bm::layoutTagPlates(sizes, panel.viewport()->width());
    for (int i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(panel.plates()[i].shape->geometry(), layout[i].plate) << i;
        EXPECT_EQ(panel.plates()[i].label->geometry(), layout[i].label) << i;
        EXPECT_EQ(panel.plates()[i].label->width(), panel.plates()[i].label->fontMetrics().horizontalAdvance(tags[i]));
    }
    // Twelve plates need more rows than the panel shows: the last ones are a scroll away.
    EXPECT_GT(layout.last().plate.bottom(), panel.viewport()->height());
    EXPECT_TRUE(panel.verticalScrollBar()->isVisible());
    // At the scroll maximum, the last plate's bottom-left corner maps inside the viewport.
    panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum());
    const QRect last = panel.plates().last().shape->geometry();
    const QPoint inViewport = panel.canvas()->mapTo(panel.viewport(), last.bottomLeft());
    EXPECT_LE(inViewport.y(), panel.viewport()->height());
    EXPECT_GE(inViewport.y(), 0);
}

// The main window: tag plates, the tag command and the tag filter, as a trader uses them.
TEST_F(TagPlatesPanelTest, MainWindowTagsADayAndFiltersOnTags) {
    // A fixed today keeps the window's starting view the same on each run. It is reset at the end
    // so later tests see the real date.
    bm::setTodayOverride(QDate(2025, 3, 12));
    const int monday = bmtest::addDay(db, QDate(2025, 3, 10), "Monday", 0, 0, "FOMO");
    const int tuesday = bmtest::addDay(db, QDate(2025, 3, 11), "Tuesday", 0, 0, "\"Good entry\"");
    // The window gets a fresh module and opens the journal itself, as at start-up.
    db.close();
    dm = std::make_unique<TdbModule>();
    {
        TFormMain w(*dm);
        w.FormCreate();
        ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
        ASSERT_EQ(dm->qryDays.asInteger("IdNoDays"), tuesday);
        EXPECT_EQ(plateTexts(*w.tagPlates), QStringList{"Good entry"});
        EXPECT_TRUE(w.spBtnAddTag->isEnabled());
        EXPECT_TRUE(w.navigation->btnFilterTags->isEnabled());
        // A long run (an import) keeps both commands away from the list it is changing.
        w.setBusy(true);
        EXPECT_FALSE(w.spBtnAddTag->isEnabled());
        EXPECT_FALSE(w.navigation->btnFilterTags->isEnabled());
        w.setBusy(false);
        ASSERT_TRUE(w.spBtnAddTag->isEnabled());
        ASSERT_TRUE(w.navigation->btnFilterTags->isEnabled());

        // Wraps a button click as runModal's open step, so the real command shows the dialog.
        const auto click = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
        ASSERT_TRUE(runModal(
            *w.frSelectTag,
            [&] {
                // Neutral row 0 is News; saving puts it after the day's quoted Good entry.
                ctrlClick(w.frSelectTag->lists->ListBoxNeu, 0);
                QTest::mouseClick(w.frSelectTag->btnSave, Qt::LeftButton);
            },
            click(w.spBtnAddTag)));
        EXPECT_EQ(plateTexts(*w.tagPlates), (QStringList{"Good entry", "News"}));
        EXPECT_EQ(storedTags(tuesday).toString(), "\"Good entry\",News");

        ASSERT_TRUE(runModal(
            *w.frTagSelection,
            [&] {
                // Negative row 0 is FOMO. Filtering on it leaves only Monday, which becomes
                // current, and the panel shows its plate.
                ctrlClick(w.frTagSelection->lists->ListBoxNeg, 0);
                QTest::mouseClick(w.frTagSelection->btnFilter, Qt::LeftButton);
            },
            click(w.navigation->btnFilterTags)));
        EXPECT_EQ(w.navigation->rbgTags->itemIndex(), 0);
        EXPECT_EQ(w.TagFilterText, "FOMO");
        ASSERT_EQ(dm->qryDays.recordCount(), 1);
        EXPECT_EQ(dm->qryDays.asInteger("IdNoDays"), monday);
        EXPECT_EQ(plateTexts(*w.tagPlates), QStringList{"FOMO"});
        EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
        w.FormClose();
    }
    bm::setTodayOverride(QDate());
}

}  // namespace
