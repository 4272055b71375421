/*
 * Tests three parts of the settings dialog: the settings page (numbers, colours, switches, save
 * and reset), the tags page (three keyword lists), and the markets and setups record grids. Each
 * test writes files into docs and then calls start() to build the dialog. open() runs the given
 * steps while the dialog is shown, with msgs supplying the scripted answers to colour, question
 * and input prompts. Results are read back from settings.ini through iniEntry, from the tag files
 * through docs.read, and from row counts in the journal. host.calls records the notifications the
 * dialog sends after a save.
 */
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "platform/profile.h"
#include "settings/ui/record_grid.h"
#include "settings/ui/settings_page.h"
#include "settings/ui/tags_page.h"
#include "settings_ui_fixture.h"
#include "store/int_text.h"

namespace {

using settingstest::SettingsUiTest;

QString iniEntry(const QString& home, const char* key) {
    // "<missing>" as the default tells an unwritten key apart from one stored empty.
    return bm::profileRead(bm::settingsFile(home), "Settings", QLatin1String(key), "<missing>");
}

class SettingsPageTest : public SettingsUiTest {};

TEST_F(SettingsPageTest, OpensWithTheDefaultsAndSavesWhatWasChanged) {
    docs.write("pos.tag", "Patience\r\n");
    start();
    bm::TSettingsPage& p = *dlg->pageSettings;
    QStringList shown;
    bool checks = false;
    QString shownTemplate;
    // Starting from a different page proves that the page read inside the lambda is really the one
    // the dialog opened on.
    TFrSettings::Page page = TFrSettings::pgMarkets;
    msgs.colors = {QColor(Qt::white), std::nullopt};
    EXPECT_TRUE(open([&] {
        page = dlg->currentPage();
        shown = {p.editContractScalp->text(), p.editContractRunner->text(), p.editTargetScalp->text(),
                 p.editTargetRunner->text(), bm::colorToText(p.colorWin()), bm::colorToText(p.colorLoose())};
        checks = p.cbColorTrades->isChecked() && p.cbColorDays->isChecked() && p.cbColorCalendar->isChecked() &&
                 p.cbAddTemplate->isChecked() && p.cbUpdateCheck->isChecked();
        shownTemplate = p.editTemplate->text();
        // Typing: digits only.
        p.editContractScalp->clear();
        // The box keeps digits only: from "-2.5x7" the '-', '.' and 'x' are dropped, leaving
        // "257".
        QTest::keyClicks(p.editContractScalp, "-2.5x7");
        QTest::mouseClick(p.cbColorDays, Qt::LeftButton);
        QTest::mouseClick(p.btnColorWin, Qt::LeftButton);    // white confirmed
        QTest::mouseClick(p.btnColorLoose, Qt::LeftButton);  // cancelled
        QTest::mouseClick(p.btnSave, Qt::LeftButton);
    }));
    EXPECT_EQ(page, TFrSettings::pgSettings);
    EXPECT_EQ(shown, QStringList({"15", "5", "4", "20", "$00E1FDE2", "$00E6E1FD"}));
    EXPECT_TRUE(checks);
    EXPECT_EQ(shownTemplate, "daynotetemplate.rtf");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    // Checked boxes are stored as "-1" and unchecked as "0". The confirmed white is stored by
    // name, and the cancelled colour keeps its default text.
    EXPECT_EQ(iniEntry(docs.home(), "ContractScalp"), "257");
    EXPECT_EQ(iniEntry(docs.home(), "ColorDay"), "0");
    EXPECT_EQ(iniEntry(docs.home(), "ColorTrade"), "-1");
    EXPECT_EQ(iniEntry(docs.home(), "ColorWin"), "clWhite");
    EXPECT_EQ(iniEntry(docs.home(), "ColorLoose"), "$00E6E1FD");
    EXPECT_EQ(docs.read("pos.tag"), "Patience\r\n");  // the tag lists are not saved here
    // A save sends the settings notification first and then the accounts notification.
    EXPECT_EQ(host.calls, QStringList({"settingsChanged", "accountsChanged"}));
}

// The four numbers start every new trade's legs: a box takes no more than a leg holds.
TEST_F(SettingsPageTest, NumberBoxesHoldNoMoreThanATradeLeg) {
    start();
    bm::TSettingsPage& p = *dlg->pageSettings;
    const struct {
        QLineEdit* box;
        const char* key;
        const char* typed;
        const char* kept;
    } cases[] = {
        {p.editContractScalp, "ContractScalp", "99999999999", "999999999"},
        {p.editContractRunner, "ContractRunner", "2147483647", "2147483647"},
        {p.editTargetScalp, "TargetScalp", "2147483648", "214748364"},
        {p.editTargetRunner, "TargetRunner", "30000000000", "300000000"},
    };
    EXPECT_TRUE(open([&] {
        for (const auto& c : cases) {
            c.box->clear();
            QTest::keyClicks(c.box, c.typed);
        }
        QTest::mouseClick(p.btnSave, Qt::LeftButton);
    }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString stored = iniEntry(docs.home(), c.key);
        EXPECT_EQ(stored, c.kept);
        // Each stored text parses as a 32-bit integer, so a new trade leg can take it.
        EXPECT_TRUE(bm::readInt32(stored).has_value());
    }
}

// Reset asks first: No keeps the loaded clRed and clBlue, and Yes shows the defaults. Closing
// without Save leaves settings.ini byte for byte as it was.
TEST_F(SettingsPageTest, ResetAsksAndWritesNothingUntilSave) {
    docs.write("settings.ini", "[Settings]\r\nColorWin=clRed\r\nColorLoose=clBlue\r\n");
    start();
    bm::TSettingsPage& p = *dlg->pageSettings;
    QStringList colors;
    msgs.answers = {false, true};
    open([&] {
        QTest::mouseClick(p.btnReset, Qt::LeftButton);  // No
        colors << bm::colorToText(p.colorWin()) << bm::colorToText(p.colorLoose());
        QTest::mouseClick(p.btnReset, Qt::LeftButton);  // Yes
        colors << bm::colorToText(p.colorWin()) << bm::colorToText(p.colorLoose());
        QTest::mouseClick(p.btnClose, Qt::LeftButton);
    });
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({"Reset color", "Reset color"}));
    EXPECT_EQ(colors, QStringList({"clRed", "clBlue", "$00E1FDE2", "$00E6E1FD"}));
    EXPECT_EQ(docs.read("settings.ini"), "[Settings]\r\nColorWin=clRed\r\nColorLoose=clBlue\r\n");
}

TEST_F(SettingsPageTest, ARefusedSaveKeepsTheDialogOpen) {
    // A folder with the file's name makes the write fail, so the error can be checked along with
    // the dialog staying open.
    ASSERT_TRUE(QDir(docs.home()).mkdir("settings.ini"));  // a folder where the file should be
    start();
    bool openAfterSave = false;
    open([&] {
        QTest::mouseClick(dlg->pageSettings->btnSave, Qt::LeftButton);
        openAfterSave = dlg->isVisible();
    });
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"Unable to write to " + docs.file("settings.ini")}));
}

// ------------------------------------------------------------------------------ tags

class TagsPageTest : public SettingsUiTest {};

TEST_F(TagsPageTest, ListsLoadWithoutBlankLinesSortedAndSaveAsEdited) {
    // Blank and space-only lines are dropped on load, and the rest is sorted ignoring case, giving
    // Absorption, breakout, continuation.
    docs.write("pos.tag", "breakout\r\n\r\n   \r\nAbsorption\r\ncontinuation\r\n");
    docs.write("neu.tag", "");
    docs.write("neg.tag", "FOMO\r\n");
    start();
    bm::TTagsPage& t = *dlg->pageTags;
    QStringList loaded;
    // Five input answers: text with spaces, spaces only, two words, and one cancel.
    msgs.texts = {QString(" Gap fill "), QString("   "), QString("zeta"), QString("Alpha"), std::nullopt};
    open([&] {
        loaded = t.items(0);
        dlg->showPage(TFrSettings::pgTags);
        QTest::mouseClick(t.btnAdd[0], Qt::LeftButton);  // " Gap fill "
        QTest::mouseClick(t.btnAdd[0], Qt::LeftButton);  // blanks: nothing
        QTest::mouseClick(t.btnAdd[1], Qt::LeftButton);  // zeta
        QTest::mouseClick(t.btnAdd[1], Qt::LeftButton);  // Alpha
        QTest::mouseClick(t.btnAdd[2], Qt::LeftButton);  // cancelled
        QTest::mouseClick(t.btnRemove[2], Qt::LeftButton);  // nothing selected: nothing removed
        t.lists[0]->setCurrentRow(t.items(0).indexOf("continuation"));
        QTest::mouseClick(t.btnRemove[0], Qt::LeftButton);
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
    });
    EXPECT_EQ(loaded, QStringList({"Absorption", "breakout", "continuation"}));
    // Every Add click asks once, including the blank and cancelled ones, so five prompts appear.
    EXPECT_EQ(msgs.texts_of("input"), QStringList(5, "Add Tag|Enter the keyword to add:"));
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    EXPECT_FALSE(dlg->isVisible());
    // " Gap fill " keeps its spaces and sorts first because of its leading space. Each saved line
    // ends in CRLF, and the removed entry is gone.
    EXPECT_EQ(docs.read("pos.tag"), " Gap fill \r\nAbsorption\r\nbreakout\r\n");
    EXPECT_EQ(docs.read("neu.tag"), "Alpha\r\nzeta\r\n");
    EXPECT_EQ(docs.read("neg.tag"), "FOMO\r\n");
    EXPECT_FALSE(QFile::exists(docs.file("settings.ini")));  // the settings are not saved here
}

// A list a Linux editor wrote (UTF-8, no mark) is saved as UTF-8 again, not in the code page.
TEST_F(TagsPageTest, AListInUtf8WithoutAMarkIsSavedInUtf8) {
    // The list is written as raw UTF-8 bytes with no byte-order mark.
    docs.write("pos.tag",
               "\xC3\x9C"
               "berzeugt\r\n");
    docs.write("neu.tag", "");
    docs.write("neg.tag", "FOMO\r\n");
    start();
    bm::TTagsPage& t = *dlg->pageTags;
    msgs.texts = {QString("Café")};
    open([&] {
        dlg->showPage(TFrSettings::pgTags);
        QTest::mouseClick(t.btnAdd[0], Qt::LeftButton);
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
    });
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    // The added "Café" is written as UTF-8 and sorted ahead of the existing entry.
    EXPECT_EQ(docs.read("pos.tag"),
              "Caf\xC3\xA9\r\n\xC3\x9C"
              "berzeugt\r\n");
}

TEST_F(TagsPageTest, AnUnreadableOrUnwritableListIsReportedAndTheDialogStaysOpen) {
    docs.write("pos.tag", "Patience\r\n");
    QFile::remove(docs.file("neu.tag"));
    // Replacing neu.tag with a folder makes it fail both to load and to save.
    ASSERT_TRUE(QDir(docs.home()).mkdir("neu.tag"));  // neither readable nor writable as a file
    docs.write("neg.tag", "FOMO\r\n\r\n");
    start();
    bm::TTagsPage& t = *dlg->pageTags;
    bool openAfterSave = false;
    QStringList negative;
    msgs.texts = {QString("Discipline")};
    open([&] {
        negative = t.items(2);
        dlg->showPage(TFrSettings::pgTags);
        QTest::mouseClick(t.btnAdd[0], Qt::LeftButton);
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
        openAfterSave = dlg->isVisible();
    });
    EXPECT_EQ(negative, QStringList({"FOMO"}));  // the lists after the unreadable one still load
    const QStringList errors = msgs.texts_of("error");
    // One error comes from loading and one from saving.
    ASSERT_EQ(errors.size(), 2) << msgs.all().join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith("Error loading file: ")) << errors[0].toStdString();
    EXPECT_TRUE(openAfterSave);
    // Lists are saved in order, so pos.tag is written before neu.tag fails and neg.tag, which
    // comes after it, keeps its blank line on disk.
    EXPECT_EQ(docs.read("pos.tag"), "Discipline\r\nPatience\r\n");  // written before the failure
    EXPECT_EQ(docs.read("neg.tag"), "FOMO\r\n\r\n");             // after it: untouched
}

// ------------------------------------------------------------------------------ markets and setups

class MarketsPageTest : public SettingsUiTest {
protected:
    // Seeds one market so the grid already holds a row when the dialog opens.
    void SetUp() override { bmtest::addMarket(seed, "ES", 12.5, 4.5, "E-mini S&P 500", 0.25); }
    // Types into one cell of the current row as a person would: open its editor, type, leave it.
    void type(bm::TRecordGrid& g, int column, const QString& text) {
        // Commits any editor still open so the previous cell's text is stored before the current
        // index moves. A failed ASSERT here returns from this helper only.
        g.grid->commitOpenEditor();
        const QModelIndex idx = g.model()->index(g.model()->currentRow(), column);
        g.grid->setCurrentIndex(idx);
        g.grid->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(g.grid->indexWidget(idx));
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typed text replace the cell's content rather than add to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        g.grid->commitOpenEditor();
    }
};

TEST_F(MarketsPageTest, ARequiredColumnLeftEmptyIsRefusedAndClosingDropsTheRow) {
    start();
    bm::TRecordGrid& g = *dlg->gridMarkets;
    bool editingAfterPost = true;
    open([&] {
        dlg->showPage(TFrSettings::pgMarkets);
        QTest::mouseClick(g.btnInsert, Qt::LeftButton);
        type(g, 0, "MNQ");
        type(g, 3, "0.5");
        // Posting is refused because the tick size is empty, and the row stays in edit mode.
        QTest::mouseClick(g.btnPost, Qt::LeftButton);  // no tick size
        editingAfterPost = dm->qryMarket.isEditing();
        dlg->close();  // the window's close box
    });
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"Field 'Tick size' must have a value."}));
    EXPECT_TRUE(editingAfterPost);
    // Closing the dialog drops the unposted row, so only the seeded ES row remains.
    EXPECT_FALSE(dm->qryMarket.isEditing());
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "markets"), 1);
}

TEST_F(MarketsPageTest, RowsAreInsertedAndDeletedAfterAQuestion) {
    start();
    bm::TRecordGrid& g = *dlg->gridMarkets;
    msgs.answers = {false, true};
    int afterNo = 0;
    open([&] {
        dlg->showPage(TFrSettings::pgMarkets);
        QTest::mouseClick(g.btnInsert, Qt::LeftButton);
        for (auto [col, text] : {std::pair{0, "MNQ"}, {1, "Micro Nasdaq"}, {2, "0.25"}, {3, "0.5"}, {4, "1.5"}})
            type(g, col, text);
        QTest::mouseClick(g.btnPost, Qt::LeftButton);
        // Each delete asks "Delete record?": No leaves both rows, and Yes removes the current row.
        QTest::mouseClick(g.btnDelete, Qt::LeftButton);  // No
        afterNo = bmtest::countRows(dm->conBrindlemark, "markets");
        QTest::mouseClick(g.btnDelete, Qt::LeftButton);  // Yes
    });
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({"Delete record?", "Delete record?"}));
    EXPECT_EQ(afterNo, 2);
    // The new row was current when deleted; ES stays.
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "markets"), 1);
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "markets", "TickId = 'ES'"), 1);
}

TEST_F(MarketsPageTest, NumbersShowAtLeastTwoDecimalsAndNeverRoundAway) {
    bmtest::addMarket(seed, "6E", 6.25, 4.7, "Euro FX", 0.00005);
    bmtest::addMarket(seed, "ZB", 31.25, 3.9, "30-Year T-Bond", 0.03125);
    start();
    bm::RecordModel& m = *dlg->gridMarkets->model();
    QStringList rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c) cells << m.index(r, c).data().toString();
        rows << cells.join("|");
    }
    // By description, descending.
    EXPECT_EQ(rows, QStringList({"6E|Euro FX|0.00005|6.25|4.70", "ES|E-mini S&P 500|0.25|12.50|4.50",
                                 "ZB|30-Year T-Bond|0.03125|31.25|3.90"}));
    EXPECT_EQ(m.index(0, 2).data(Qt::EditRole).toString(), "0.00005");  // the editor starts from the plain number
    // The edit role gives the number without padding, so the editor starts from "12.5" rather than
    // "12.50".
    EXPECT_EQ(m.index(1, 3).data(Qt::EditRole).toString(), "12.5");
}

TEST_F(MarketsPageTest, ASetupIsStoredAndShownInItsGrid) {
    start();
    bm::TRecordGrid& g = *dlg->gridSetups;
    QString shown;
    open([&] {
        dlg->showPage(TFrSettings::pgTradeSetups);
        QTest::mouseClick(g.btnInsert, Qt::LeftButton);
        type(g, 0, "Opening range breakout with a very long name");  // cut to 25
        type(g, 1, "first 30 minutes");
        QTest::mouseClick(g.btnPost, Qt::LeftButton);
        shown = g.model()->index(0, 0).data().toString();
    });
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    // The name is cut to its first 25 characters, and the row count confirms that the cut name is
    // also what was stored.
    EXPECT_EQ(shown, "Opening range breakout wi");
    EXPECT_EQ(bmtest::countRows(dm->conBrindlemark, "Setups",
                                "SetupName = 'Opening range breakout wi' AND Description = 'first 30 minutes'"),
              1);
}

}  // namespace
