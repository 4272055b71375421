/*
 * Drives the main form against a seeded journal to test the chart commands: the add and edit
 * dialog fed from files and the clipboard, the image pane that a click on the charts grid fills,
 * Open through the desktop, Maximize, and Delete, plus ImageView's placement rules. The fixture
 * seeds two days and three charts over its own connection; start() then closes it and builds the
 * data module and main form over the same journal. Modal dialogs are driven by runModal from
 * inside their event loop, scripted messages answer prompts and record what is shown, and stored()
 * reads back what reached the database file.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include "app/frMain.h"
#include "charts/chart_image.h"
#include "charts/ui/chart_commands.h"
#include "charts/ui/chart_pane.h"
#include "charts/ui/image_view.h"
#include "charts/ui/p_DisplayChart.h"
#include "charts/ui/p_newchart.h"
#include "entry/ui/trades_page.h"
#include "journal/daylist_query.h"
#include "journal/ui/navigation_panel.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using bmtest::addChart;
using bmtest::addDay;

namespace {

// Signature that starts every PNG stream; stored blobs are checked against it to show they were
// saved as PNG.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A filled image with a diagonal line; tests pass another colour to tell a replacement image
// apart.
QImage picture(int w, int h, QColor c = QColor(30, 60, 90)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.setPen(Qt::yellow);
    p.drawLine(0, 0, w - 1, h - 1);
    return img;
}

// A failed save is not reported here and leaves the array empty.
QByteArray bytesOf(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// Filled by recordOpen, which the fixture installs as the shell opener; returning true reports
// every open as successful.
QStringList g_opened;  // what the desktop was asked to open
bool recordOpen(const QString& target) {
    g_opened << target;
    return true;
}

// Every column the connection prepares a read of, as "table.column".
int recordReads(void* sink, int action, const char* table, const char* column, const char*, const char*) {
    // Only SQLITE_READ actions that name both table and column are recorded; returning SQLITE_OK
    // on each call lets every statement prepare as usual.
    if (action == SQLITE_READ && table && column)
        static_cast<QStringList*>(sink)->append(QString::fromUtf8(table) + "." + QString::fromUtf8(column));
    return SQLITE_OK;
}

// A journal with two days in March 2025: the 5th with three charts (a PNG, a BMP as older files
// may hold, one without image) and the 7th, the newest and so the current day, without charts.
class ChartsUiTest : public ::testing::Test {
public:  // the cases of a table reach the fixture through a reference
    // Today is fixed at 12 March 2025 and the shell opener redirected before anything is built, so
    // titles and Open are predictable; the ids returned by addDay and addChart are kept for the
    // tests' lookups.
    ChartsUiTest() {
        bm::setTodayOverride(QDate(2025, 3, 12));
        bm::setShellOpener(&recordOpen);
        g_opened.clear();
        seed.setPath(bmtest::makeJournal(docs));
        day5 = addDay(seed, QDate(2025, 3, 5), "fifth");
        day7 = addDay(seed, QDate(2025, 3, 7), "seventh");
        pngChart = addChart(seed, day5, "Opening range", bytesOf(picture(120, 80), "PNG"));
        bmpChart = addChart(seed, day5, "Afternoon", bytesOf(picture(60, 90), "BMP"));
        blankChart = addChart(seed, day5, "No picture yet");
    }
    // Closes the form before releasing it, releases main before dm because the form was built on a
    // reference to the data module, then resets the global overrides and clipboard so they do not
    // leak into the next test.
    ~ChartsUiTest() override {
        if (main) main->FormClose();
        main.reset();
        dm.reset();
        bm::setShellOpener(nullptr);
        bm::setTodayOverride(QDate());
        QGuiApplication::clipboard()->clear();
    }

    // Must run after any extra seeding: the seed connection is closed before the data module opens
    // the journal. Any message shown during startup fails the check, with every message text
    // printed.
    void start() {
        seed.close();
        dm = std::make_unique<TdbModule>();
        main = std::make_unique<TFormMain>(*dm);
        main->FormCreate();
        main->resize(1200, 800);
        main->show();
        main->showTradesPage();
        ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    }

    TfrAddNewChart& dlg() { return *main->chartCommands->frAddNewChart(); }
    TChartPane& pane() { return *main->tradesPage->chartPane; }

    // Steps qryDays until its cursor rests on the row with this id and leaves it there; with no
    // match the cursor ends at eof, and FAIL() returns from this helper only, so the test goes on.
    void selectDay(int id) {
        auto& days = dm->qryDays;
        for (days.first(); !days.eof(); days.next())
            if (days.asInteger("IdNoDays") == id) return;
        FAIL() << "day " << id << " not listed";
    }
    // A click on the row of the charts grid that shows `name`, as the trader makes it.
    void clickChart(const QString& name, bool twice = false) {
        // Pending events are processed first so the grid's model holds the rows of the latest
        // query before column 0 is searched for the name.
        QApplication::processEvents();
        auto* model = main->tradesPage->DBGrid3->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r, 0);
            if (model->data(i).toString() != name) continue;
            const QPoint at = main->tradesPage->DBGrid3->visualRect(i).center();
            QTest::mouseClick(main->tradesPage->DBGrid3->viewport(), Qt::LeftButton, {}, at);
            // A double click is sent after a single one, as a real double click follows a first
            // press.
            if (twice) QTest::mouseDClick(main->tradesPage->DBGrid3->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        // Non-fatal, so the calling test continues and fails on its own checks.
        ADD_FAILURE() << "chart not listed: " << name.toStdString();
    }
    QStringList listedCharts() {
        QStringList out;
        auto& c = dm->qryCharts;
        // Reads each row by index with valueAt rather than stepping the cursor, giving the
        // Description texts in query order.
        for (int r = 0; r < c.recordCount(); ++r) out << bm::DataSet::textOf(c.valueAt(r, c.fieldIndex("Description")));
        return out;
    }

    // Runs `open`, which shows `d` modally, and `act` inside it; whatever stays open is closed.
    static bool runModal(QDialog& d, const std::function<void()>& open, const std::function<void()>& act) {
        // Becomes true only when the dialog was seen visible, and so only if act ran.
        bool opened = false;
        // Polls, since a simulated click may process events before the dialog is shown; the
        // timer dies with this call, so a dialog that never opened leaves nothing pending.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!d.isVisible()) return;
            timer.stop();
            opened = true;
            act();
            // If act left the dialog open, reject ends its modal loop so that open() can return.
            if (d.isVisible()) d.reject();
        });
        // The 5 ms ticks are delivered by the modal event loop that open() enters.
        timer.start(5);
        open();
        return opened;
    }

    // Opens a connection of its own to the journal file, so it sees what the data module has
    // written rather than its cached rows. Column and condition are pasted into the SQL as given;
    // no matching row gives an invalid QVariant, which toInt turns into 0 and toByteArray into an
    // empty array.
    QVariant stored(const QString& column, const QString& where) {
        bm::Database db;
        db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        bm::DataSet q(db, QStringLiteral("check"));
        q.setSql(QStringLiteral("SELECT %1 FROM DayCharts WHERE %2").arg(column, where));
        q.open();
        const QVariant v = q.isEmpty() ? QVariant() : q.value(0);
        q.close();
        return v;
    }
    QByteArray storedImage(int chart) { return stored("DayChart", QStringLiteral("IdNoDayChart = %1").arg(chart)).toByteArray(); }
    // The default condition 1 holds for every row, so chartCount() counts all charts.
    int chartCount(const QString& where = QStringLiteral("1")) {
        return stored("COUNT(*)", where).toInt();
    }
    // Writes img in the given format into the fixture's own temporary folder and returns the path
    // for the file command to load.
    QString imageFile(const QString& name, const QImage& img, const char* format) {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytesOf(img, format));
        return path;
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    QTemporaryDir files;
    bm::Database seed;
    // Set by the constructor from the ids the seeding helpers return.
    int day5 = 0, day7 = 0, pngChart = 0, bmpChart = 0, blankChart = 0;
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> main;
};

// --- the capture dialog ---------------------------------------------------------------

TEST_F(ChartsUiTest, AJpegFileBecomesANamedPngChartOfTheDay) {
    start();
    selectDay(day5);
    const QString jpg = imageFile("shot.jpg", picture(320, 200), "JPEG");
    // The queued text is the reply to the dialog's file request, so spBtnFile loads the 320 x 200
    // JPEG into the preview.
    msgs.texts = {jpg};
    QString title;
    const bool opened = runModal(dlg(), [&] { main->spBtnNewChart->click(); }, [&] {
        title = dlg().windowTitle();
        QTest::keyClicks(dlg().dbeditChartName, "ES 5 min");
        dlg().spBtnFile->click();
        EXPECT_EQ(dlg().imgPreview->image().size(), QSize(320, 200));
        dlg().spBrtnSave->click();
    });
    ASSERT_TRUE(opened);
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_FALSE(dlg().imgPreview->hasImage());  // a closed dialog holds no decoded screenshot
    // The title carries the selected day, the 5th, not the overridden today.
    EXPECT_EQ(title, "Add a chart - " + bm::shortDateText(QDate(2025, 3, 5)));
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    EXPECT_EQ(chartCount("Description = 'ES 5 min'"), 1);
    // The JPEG was stored re-encoded as a PNG of the same size and linked to the selected day.
    const QByteArray blob = stored("DayChart", "Description = 'ES 5 min'").toByteArray();
    EXPECT_TRUE(blob.startsWith(kPngSignature));
    EXPECT_EQ(bm::decodeImage(blob).size(), QSize(320, 200));
    EXPECT_EQ(stored("IdNoDays", "Description = 'ES 5 min'").toInt(), day5);
    // The charts grid was read again and the trades page is shown.
    EXPECT_TRUE(listedCharts().contains("ES 5 min"));
    EXPECT_EQ(main->PageControl1->currentWidget(), main->tsTradesCharts);
}

TEST_F(ChartsUiTest, OnlyAnImageOnTheClipboardCountsAndCancelKeepsWhatWasInserted) {
    start();
    selectDay(day5);
    const int before = chartCount();
    runModal(dlg(), [&] { main->chartCommands->spBtnNewChartClick(); }, [&] {
        // Text alone is not an image: the preview stays empty and no row is written.
        QGuiApplication::clipboard()->setText("ES 5 min, long at the open");
        QTest::keyClicks(dlg().dbeditChartName, "Pasted");
        dlg().spBtnClipBoard->click();
        EXPECT_FALSE(dlg().imgPreview->hasImage());
        EXPECT_EQ(chartCount(), before);

        // An image format on offer whose data cannot be decoded: said, and nothing written.
        auto* broken = new QMimeData;
        // Offers the MIME type Qt uses for images, but with bytes no decoder accepts.
        broken->setData("application/x-qt-image", "not an image");
        QGuiApplication::clipboard()->setMimeData(broken);
        dlg().spBtnClipBoard->click();
        EXPECT_EQ(msgs.texts_of("error"), QStringList({"The image on the clipboard cannot be read."}));
        EXPECT_FALSE(dlg().imgPreview->hasImage());
        EXPECT_EQ(chartCount(), before);
        // Cleared so the final check on msgs.shown sees only what follows.
        msgs.shown.clear();

        QGuiApplication::clipboard()->setImage(picture(200, 150));
        dlg().spBtnClipBoard->click();
        // Written at once, with the name typed so far.
        EXPECT_EQ(chartCount(), before + 1);
        EXPECT_TRUE(stored("DayChart", "Description = 'Pasted'").toByteArray().startsWith(kPngSignature));

        // The rename is typed after the row was written; Cancel must drop it while the row under
        // the first name stays.
        QTest::keyClicks(dlg().dbeditChartName, " - renamed");
        dlg().spBtnCancel->click();
    });
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    EXPECT_EQ(chartCount(), before + 1);
    EXPECT_EQ(chartCount("Description = 'Pasted - renamed'"), 0);
    EXPECT_EQ(bm::decodeImage(stored("DayChart", "Description = 'Pasted'").toByteArray()).size(), QSize(200, 150));
    EXPECT_TRUE(listedCharts().contains("Pasted"));
}

TEST_F(ChartsUiTest, AddingAChartReadsNoStoredImage) {
    QByteArray big(4 << 20, Qt::Uninitialized);  // 4 MB that do not compress, on another day
    // Each byte comes from a multiplied and shifted index so the 4 MB do not repeat; the blob sits
    // on day 7, outside the selected day 5.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char((i * 2654435761u) >> 13);
    addChart(seed, day7, "Huge", big);
    start();
    selectDay(day5);
    // Cache misses on the data module's connection count pages read from the file; reset flag 0
    // leaves the counter running, so two readings can be subtracted.
    auto pagesRead = [this] {
        int now = 0, high = 0;
        sqlite3_db_status(dm->conBrindlemark.handle(), SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 0);
        return now;
    };
    const int before = pagesRead();
    runModal(dlg(), [&] { main->chartCommands->spBtnNewChartClick(); }, [&] {
        QTest::keyClicks(dlg().dbeditChartName, "Small");
        dlg().spBrtnSave->click();
    });
    EXPECT_EQ(chartCount("Description = 'Small'"), 1);
    EXPECT_LT(pagesRead() - before, 100);  // the 4 MB image alone spans about 1000 pages
}

// Only "Save" keeps a new chart without an image; the close box and Escape act as "Cancel", so the
// next "Add a new chart" starts from nothing and stores only what is typed then.
TEST_F(ChartsUiTest, HowTheDialogEndsDecidesWhatANewChartLeaves) {
    // rowsAdded is what each ending must leave: only save writes a row, the other three none.
    struct Case {
        const char* ending;  // "save", "cancel", "close box", "escape"
        int rowsAdded;
    } cases[] = {{"save", 1}, {"cancel", 0}, {"close box", 0}, {"escape", 0}};
    start();
    selectDay(day5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        const int before = chartCount();
        runModal(dlg(), [&] { main->chartCommands->spBtnNewChartClick(); }, [&] {
            EXPECT_FALSE(dlg().imgPreview->hasImage());
            QTest::keyClicks(dlg().dbeditChartName, "Without image");
            if (QByteArray(c.ending) == "save") dlg().spBrtnSave->click();
            if (QByteArray(c.ending) == "cancel") dlg().spBtnCancel->click();
            if (QByteArray(c.ending) == "close box") dlg().close();
            if (QByteArray(c.ending) == "escape") QTest::keyClick(dlg().dbeditChartName, Qt::Key_Escape);
        });
        EXPECT_FALSE(dlg().isVisible());
        EXPECT_EQ(chartCount() - before, c.rowsAdded);
        // No edit of the chart-image query may stay pending after the dialog closes, whichever way
        // it ended.
        EXPECT_FALSE(dm->qryChartImage.isEditing());
        if (c.rowsAdded) {
            // Saved without an image, the chart's blob column stays NULL.
            EXPECT_TRUE(stored("DayChart", "Description = 'Without image'").isNull());
            EXPECT_TRUE(listedCharts().contains("Without image"));
        }

        // The next command asks for a name of its own and stores one chart: nothing left behind.
        QString shownName;
        runModal(
            dlg(), [&] { main->chartCommands->spBtnNewChartClick(); },
            [&] {
                shownName = dlg().dbeditChartName->text();
                QTest::keyClicks(dlg().dbeditChartName, "Next");
                dlg().spBrtnSave->click();
            });
        // An empty name field shows the previous entry was not carried over.
        EXPECT_EQ(shownName, "");
        EXPECT_EQ(chartCount() - before, c.rowsAdded + 1);
        EXPECT_EQ(chartCount("Description = 'Next'"), 1);
        // Rules out any row left without a name.
        EXPECT_EQ(chartCount("Description IS NULL OR Description = ''"), 0);
        // Removes both rows through the seed connection so the next case counts from the same
        // base.
        seed.exec("DELETE FROM DayCharts WHERE Description IN ('Without image', 'Next')");
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

// A rename abandoned by the close box or Escape is dropped, not stored by the next command.
TEST_F(ChartsUiTest, AnAbandonedRenameIsNotStoredByTheNextCommand) {
    start();
    selectDay(day5);
    for (const char* ending : {"close box", "escape"}) {
        SCOPED_TRACE(ending);
        // A double click on a chart with an image opens the dialog to edit it; selectAll makes the
        // typed text replace the name.
        const bool opened = runModal(
            dlg(), [&] { clickChart("Opening range", true); },
            [&] {
                dlg().dbeditChartName->selectAll();
                QTest::keyClicks(dlg().dbeditChartName, "Abandoned");
                if (QByteArray(ending) == "close box")
                    dlg().close();
                else
                    QTest::keyClick(dlg().dbeditChartName, Qt::Key_Escape);
            });
        ASSERT_TRUE(opened);
        EXPECT_FALSE(dm->qryChartImage.isEditing());
        runModal(
            dlg(), [&] { main->chartCommands->spBtnNewChartClick(); },
            [&] {
                QTest::keyClicks(dlg().dbeditChartName, "Next");
                dlg().spBrtnSave->click();
            });
        // After the next command saved its own chart, the edited chart still has its first name.
        EXPECT_EQ(stored("Description", QStringLiteral("IdNoDayChart = %1").arg(pngChart)), "Opening range");
        EXPECT_EQ(chartCount("Description = 'Abandoned'"), 0);
        seed.exec("DELETE FROM DayCharts WHERE Description = 'Next'");
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(ChartsUiTest, EditingAChartReplacesItsImageAtOnceAndABadFileChangesNothing) {
    start();
    selectDay(day5);
    // Kept to prove that the first, bad file leaves the stored blob untouched.
    const QByteArray original = storedImage(pngChart);
    const QString notAnImage = files.filePath("fake.png");
    {
        QFile f(notAnImage);
        f.open(QIODevice::WriteOnly);
        f.write("<html>not a picture</html>");
    }
    const QString replacement = imageFile("new.bmp", picture(90, 45, Qt::red), "BMP");
    // Two replies for the two file requests: an HTML text named .png, then a red BMP.
    msgs.texts = {notAnImage, replacement};
    QString title;
    const bool opened = runModal(dlg(), [&] { clickChart("Opening range", true); }, [&] {
        title = dlg().windowTitle();
        EXPECT_EQ(dlg().imgPreview->image().size(), QSize(120, 80));
        EXPECT_EQ(dlg().dbeditChartName->text(), "Opening range");
        // cacheKey identifies the QImage data shown; an unchanged key after the bad file means the
        // preview was not replaced.
        const qint64 shown = dlg().imgPreview->image().cacheKey();

        dlg().spBtnFile->click();
        EXPECT_EQ(msgs.texts_of("error").size(), 1);
        EXPECT_EQ(dlg().imgPreview->image().cacheKey(), shown);
        EXPECT_EQ(storedImage(pngChart), original);

        dlg().spBtnFile->click();
        // The replacement is already in the database before Cancel, stored as PNG.
        const QByteArray now = storedImage(pngChart);
        EXPECT_TRUE(now.startsWith(kPngSignature));
        EXPECT_EQ(bm::decodeImage(now).size(), QSize(90, 45));
        dlg().spBtnCancel->click();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(title, "Edit a chart - " + bm::shortDateText(QDate(2025, 3, 5)));
    // Cancel does not undo the image the file command already wrote.
    EXPECT_EQ(bm::decodeImage(storedImage(pngChart)).size(), QSize(90, 45));
    EXPECT_EQ(chartCount("Description = 'Opening range'"), 1);

    // A new chart right after shows an empty preview.
    runModal(dlg(), [&] { main->chartCommands->spBtnNewChartClick(); },
             [&] { EXPECT_FALSE(dlg().imgPreview->hasImage()); });
}

TEST_F(ChartsUiTest, TheChartDialogIsNotOpenedWithoutAChartImageOrADay) {
    struct Case {
        const char* what;
        std::function<void(ChartsUiTest&)> act;
        const char* notice;
    } cases[] = {
        {"a day without charts",
         [](ChartsUiTest& t) {
             t.selectDay(t.day7);
             t.main->chartCommands->DBGrid3DblClick();
         },
         "No existing chart found."},
        {"a chart without image", [](ChartsUiTest& t) { t.selectDay(t.day5); t.clickChart("No picture yet", true); },
         "No existing chart found."},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.shown.clear();
        // runModal must return false: the dialog never became visible.
        EXPECT_FALSE(runModal(dlg(), [&] { c.act(*this); }, [] {}));
        EXPECT_EQ(msgs.texts_of("information"), QStringList({c.notice}));
    }

    // An empty day list: neither command opens the dialog or appends a row.
    main->navigation->sbMonthNextClick();
    ASSERT_TRUE(dm->qryDays.isEmpty());
    // Both commands are called through member pointers on the same chartCommands and must give the
    // same message.
    for (auto cmd : {&TChartCommands::spBtnNewChartClick, &TChartCommands::DBGrid3DblClick}) {
        msgs.shown.clear();
        EXPECT_FALSE(runModal(dlg(), [&] { (main->chartCommands->*cmd)(); }, [] {}));
        EXPECT_EQ(msgs.texts_of("information"), QStringList({"You must select a day before adding a new chart"}));
        EXPECT_FALSE(dm->qryChartImage.isEditing());
    }
}

// --- the image pane, "Open", "Maximize" ------------------------------------------------

TEST_F(ChartsUiTest, AClickShowsOneChartWhileTheListNeverReadsImages) {
    start();
    // Prepare every statement afresh under a watch of the columns they read.
    dm->conBrindlemark.close();
    // SQLite consults the authorizer when a statement is prepared, so only statements prepared
    // after this point are watched.
    QStringList reads;
    sqlite3_set_authorizer(dm->conBrindlemark.handle(), &recordReads, &reads);
    main->FilterDaysQuery();
    selectDay(day5);
    QApplication::processEvents();
    ASSERT_EQ(listedCharts(), QStringList({"Opening range", "Afternoon", "No picture yet"}));
    // Listing the three charts must not read the image column; the match ignores case, as SQL
    // names may be written in either case.
    EXPECT_FALSE(reads.contains("DayCharts.DayChart", Qt::CaseInsensitive)) << reads.join(' ').toStdString();

    clickChart("Opening range");
    EXPECT_EQ(pane().imgDayChart->image().size(), QSize(120, 80));
    // Only the click reads the blob, through qryChartImage, whose current row is then the clicked
    // chart.
    EXPECT_TRUE(reads.contains("DayCharts.DayChart", Qt::CaseInsensitive));
    EXPECT_EQ(dm->qryChartImage.asInteger("IdNoDayChart"), pngChart);
    clickChart("Afternoon");  // stored as BMP: the decoder follows the bytes
    EXPECT_EQ(pane().imgDayChart->image().size(), QSize(60, 90));
    clickChart("No picture yet");
    EXPECT_FALSE(pane().imgDayChart->hasImage());

    clickChart("Opening range");
    ASSERT_TRUE(pane().imgDayChart->hasImage());
    selectDay(day7);  // another day: the pane empties
    EXPECT_FALSE(pane().imgDayChart->hasImage());
    selectDay(day5);
    // Coming back to day 5 does not bring the last image back; the pane waits for a click.
    EXPECT_FALSE(pane().imgDayChart->hasImage());
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    // Removes the authorizer, whose sink is a local about to go out of scope.
    sqlite3_set_authorizer(dm->conBrindlemark.handle(), nullptr, nullptr);
}

TEST_F(ChartsUiTest, ABlobThatIsNotAnImageEmptiesThePaneWithAMessage) {
    // 27 bytes: the 8-byte signature and 19 bytes of text, so the blob looks like a PNG but cannot
    // be decoded.
    addChart(seed, day5, "Damaged", QByteArray("\x89PNG\r\n\x1a\n this was cut short", 27));
    start();
    selectDay(day5);
    // A good chart is shown first, so the check proves the damaged one clears the pane rather than
    // leaving the earlier image.
    clickChart("Opening range");
    clickChart("Damaged");
    EXPECT_FALSE(pane().imgDayChart->hasImage());
    ASSERT_EQ(msgs.texts_of("error").size(), 1);
    EXPECT_TRUE(msgs.texts_of("error")[0].startsWith("The chart's image cannot be shown: "));
}

TEST_F(ChartsUiTest, OpenWritesOneFileAndHandsItToTheDesktop) {
    QTemporaryDir tmp;
    const QByteArray oldTemp = qgetenv("TEMP");
    // TEMP is pointed at a fresh folder by hand and set back at the end of the test.
    qputenv("TEMP", QFile::encodeName(tmp.path()));
    start();
    selectDay(day5);

    pane().BitBtn2->click();  // nothing loaded yet
    EXPECT_EQ(msgs.texts_of("information"), QStringList({"No image loaded."}));
    EXPECT_TRUE(g_opened.isEmpty());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());

    clickChart("Opening range");
    pane().BitBtn2->click();
    clickChart("Afternoon");
    pane().BitBtn2->click();
    ASSERT_EQ(g_opened.size(), 2);
    // Both Opens hand over one path, and the file holds the second chart, 60 x 90, with no other
    // file beside it.
    EXPECT_EQ(g_opened[0], g_opened[1]);
    EXPECT_TRUE(g_opened[0].startsWith(tmp.path() + "/"));
    EXPECT_TRUE(g_opened[0].endsWith("/TempImage.png"));
    QFile f(g_opened[1]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(bm::decodeImage(f.readAll()).size(), QSize(60, 90));
    EXPECT_EQ(QDir(QFileInfo(g_opened[0]).path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(msgs.texts_of("error"), QStringList());

    // A temporary folder that cannot be written: the error is named and nothing is opened.
    qputenv("TEMP", "/nonexistent-brindlemark-folder");
    // A TEMP that cannot be created makes Open report the error without calling the opener.
    pane().BitBtn2->click();
    ASSERT_EQ(msgs.texts_of("error").size(), 1);
    EXPECT_TRUE(msgs.texts_of("error")[0].startsWith("Error saving image: "));
    EXPECT_EQ(g_opened.size(), 2);
    qputenv("TEMP", oldTemp);
}

TEST_F(ChartsUiTest, MaximizeSharesThePanesImageAndKeepsItsLastOne) {
    start();
    selectDay(day5);
    // The Maximize window is taken once and reused for all three openings.
    TfrChart& window = *pane().frChart();
    // Empty the first time.
    runModal(window, [&] { pane().BitBtn1->click(); }, [&] { EXPECT_FALSE(window.Image1->hasImage()); });

    clickChart("Opening range");
    bool maximised = false;
    runModal(window, [&] { pane().BitBtn1->click(); }, [&] {
        maximised = window.windowState().testFlag(Qt::WindowMaximized);
        EXPECT_EQ(window.windowTitle(), "frChart");
        // The very same decoded image, not a copy of it.
        EXPECT_EQ(window.Image1->image().cacheKey(), pane().imgDayChart->image().cacheKey());
    });
    EXPECT_TRUE(maximised);
    // Another day empties the pane, but the window keeps the last image it was given.
    selectDay(day7);
    ASSERT_FALSE(pane().imgDayChart->hasImage());
    runModal(window, [&] { pane().BitBtn1->click(); },
             [&] { EXPECT_EQ(window.Image1->image().size(), QSize(120, 80)); });
}

TEST_F(ChartsUiTest, DeleteChartAsksAndRemovesOnlyTheCurrentChart) {
    start();
    selectDay(day5);
    clickChart("Afternoon");
    // The first answer is no: the chart and the shown image stay.
    msgs.answers = {false};
    bm::guard([&] { main->chartCommands->DeleteChartClick(); });
    EXPECT_EQ(chartCount(), 3);
    EXPECT_TRUE(pane().imgDayChart->hasImage());

    msgs.answers = {true};
    bm::guard([&] { main->chartCommands->DeleteChartClick(); });
    EXPECT_EQ(msgs.texts_of("yesno"), QStringList({"Do you want to delete this chart", "Do you want to delete this chart"}));
    // The current row was the Afternoon BMP chart clicked above, and only that row is gone.
    EXPECT_EQ(chartCount(QStringLiteral("IdNoDayChart = %1").arg(bmpChart)), 0);
    EXPECT_EQ(chartCount(), 2);
    EXPECT_EQ(listedCharts(), QStringList({"Opening range", "No picture yet"}));
    EXPECT_FALSE(pane().imgDayChart->hasImage());

    // Day 7 has no charts, so the delete ends in the empty-dataset error and no row is removed;
    // the yes/no list above holds only the two earlier questions.
    selectDay(day7);
    msgs.answers = {true};
    bm::guard([&] { main->chartCommands->DeleteChartClick(); });
    EXPECT_EQ(msgs.texts_of("error"), QStringList({"Cannot perform this operation on an empty dataset"}));
    EXPECT_EQ(chartCount(), 2);
}

// --- scaling --------------------------------------------------------------------------

TEST(ImageViewTest, EachFitPlacesTheImageAsItsWindowExpects) {
    using Fit = bm::ImageView::Fit;
    // FillTopLeft scales by the smaller ratio and anchors at 0, 0: 200 x 100 in 400 x 400 scales
    // by 2 to 400 x 200. ShrinkCentred only scales down and centres: 2000 x 1000 in 400 x 300
    // scales by 0.2 to 400 x 200 at y 50, while 100 x 50 keeps its size at 150, 125. FitCentred
    // also enlarges: 100 x 50 scales by 4 to 400 x 200.
    struct Case {
        Fit fit;
        QSize image, widget;
        QRect expected;
    } cases[] = {
        {Fit::FillTopLeft, {200, 100}, {400, 400}, {0, 0, 400, 200}},     // enlarged, top left
        {Fit::FillTopLeft, {1000, 2000}, {400, 400}, {0, 0, 200, 400}},   // shrunk, top left
        {Fit::ShrinkCentred, {2000, 1000}, {400, 300}, {0, 50, 400, 200}},  // larger than the window
        {Fit::ShrinkCentred, {100, 50}, {400, 300}, {150, 125, 100, 50}},   // small: its own size
        {Fit::FitCentred, {100, 50}, {400, 300}, {0, 50, 400, 200}},
        {Fit::FitCentred, {8000, 5000}, {416, 246}, {11, 0, 393, 246}},
    };
    // For 8000 x 5000 in 416 x 246 the height limits: 8000 x 246 / 5000 = 393.6, expected as 393,
    // and x = (416 - 393) / 2 = 11.5, expected as 11, so both are truncated.
    for (const auto& c : cases) {
        bm::ImageView v(c.fit);
        v.resize(c.widget);
        v.setImage(QImage(c.image, QImage::Format_RGB32));
        EXPECT_EQ(v.targetRect(), c.expected) << c.image.width() << "x" << c.image.height();
    }
    // With no image set, targetRect is empty whatever the widget's size.
    bm::ImageView empty(Fit::FillTopLeft);
    empty.resize(100, 100);
    EXPECT_TRUE(empty.targetRect().isEmpty());
}

}  // namespace
