// The main window as a trader drives it every day: calendars and month picker under the mouse,
// keys, files dropped from the desktop, the theme, and the window reopening where it was left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QImageWriter>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "charts/ui/chart_commands.h"
#include "charts/ui/p_newchart.h"
#include "entry/ui/entry_ui_fixture.h"
#include "import/ui/p_import.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/p_daynotes.h"
#include "journal/ui/statistics_page.h"
#include "platform/profile.h"
#include "settings/guide.h"
#include "settings/theme.h"
#include "settings/ui/p_about.h"
#include "settings/ui/p_settings.h"
#include "settings/ui/record_grid.h"
#include "settings/ui/settings_page.h"
#include "tags/ui/p_tagselection.h"
#include "widgets/theme_apply.h"

namespace {

using entrytest::EntryUiTest;

// Fixture for the main-window tests: it adds the import dialog, a shown 1280 by 800 window and
// helpers that find calendar cells, drop files and write images.
class DailyUseTest : public EntryUiTest {
protected:
    // The import dialog goes first because it holds the window and the data module. The theme goes
    // back to light because the palette belongs to the application and would carry into later
    // tests.
    ~DailyUseTest() override {
        import.reset();
        bm::applyTheme(bm::Theme::Light);  // the palette is the application's: leave it light
    }
    // After start() the import dialog is made and handed to the window through frImport. Pending
    // events are run last, so the shown window has its geometry and its first list before a test
    // looks.
    void startWithImport() {
        start();
        import = std::make_unique<TfrImport>(*dm, *main, main.get());
        main->frImport = import.get();
        main->resize(1280, 800);
        main->show();
        QApplication::processEvents();
    }
    // The date field of the current row, cut to its yyyy-MM-dd part.
    QString currentDate() { return dm->qryDays.asString("Date").left(10); }
    // The middle of the month calendar's cell of a day, in the paint box's coordinates.
    QPoint cellOf(int day) {
        QWidget* box = main->calendar->PaintBox1;
        const auto s = main->dayListState();
        const bm::MonthGeometry g = bm::monthGeometry(box->width(), box->height(), s.selectedMonth, s.selectedYear);
        // firstDow is the 1-based column of the month's first day, so k is the day's zero-based
        // cell counted across the weeks. Example: with firstDow 7, day 1 gives k = 6 (column 6,
        // row 0) and day 3 gives k = 8 (column 1, row 1).
        const int k = day + g.firstDow - 2;
        // The centre of that cell, below the band of gridTop pixels.
        return {(k % 7) * g.colW + g.colW / 2, bm::MonthGeometry::gridTop + (k / 7) * g.rowH + g.rowH / 2};
    }
    // A file dragged from the desktop and let go over the widget.
    static bool drop(QWidget* target, const QString& path) {
        // The mime data stays on the stack for both events, which only point to it.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        // A target that refuses the enter event gets no drop, as in a real drag; the result is
        // whether the drop itself was accepted.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    // A small solid PNG in the test's folder, enough for the image checks; EXPECT lets the test go
    // on if saving fails.
    QString writePng(const QString& name) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = docs.file(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }

    // Owned by the fixture; the window only gets the raw pointer through frImport.
    std::unique_ptr<TfrImport> import;
};

// Two rows on the 11th in two accounts, so a click must pick one of them; the empty 5th tests the
// double-click that starts a day.
TEST_F(DailyUseTest, ClickingTheMonthCalendarSelectsTheDayAndADoubleClickOnAnEmptyDayStartsOne) {
    bmtest::addDay(seed, QDate(2025, 3, 3), "monday", 50);
    bmtest::addDay(seed, QDate(2025, 3, 11), "tuesday", -20);
    bmtest::addDay(seed, QDate(2025, 3, 11), "tuesday, other account", 5, bmtest::addAccount(seed, "Sim"));
    startWithImport();
    // After start the newest day is the current one.
    ASSERT_EQ(currentDate(), "2025-03-11");
    QWidget* box = main->calendar->PaintBox1;

    QTest::mouseClick(box, Qt::LeftButton, {}, cellOf(3));
    EXPECT_EQ(currentDate(), "2025-03-03");
    EXPECT_EQ(dm->qryDays.asString("Description"), "monday");
    // Two rows of the 11th: the first in the list's order (newest first, then by account).
    QTest::mouseClick(box, Qt::LeftButton, {}, cellOf(11));
    EXPECT_EQ(currentDate(), "2025-03-11");
    EXPECT_EQ(dm->qryDays.recNo(), 0);
    // A day without a row: a click changes nothing, the tooltip says what a double-click does.
    QTest::mouseClick(box, Qt::LeftButton, {}, cellOf(5));
    EXPECT_EQ(currentDate(), "2025-03-11");
    QTest::mouseMove(box, cellOf(5));
    // The tooltip and the cursor are read after hoverAt, which sets them for the given point.
    main->calendar->hoverAt(cellOf(5));
    EXPECT_EQ(box->toolTip(), "Double-click to add a trading day on this date");
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    main->calendar->hoverAt(cellOf(3));
    EXPECT_EQ(box->toolTip(), "Click to select this day in the list");

    QDate offered;
    // The first lambda opens the dialog; the second runs while it is modal, reading the offered
    // date and saving the day from inside its loop.
    const bool opened = runModal(
        *newDay, [&] { QTest::mouseDClick(box, Qt::LeftButton, {}, cellOf(5)); },
        [&] {
            offered = newDay->dtpDate->date();
            EXPECT_EQ(newDay->windowTitle(), "New trading day");
            newDay->editDescription->setText("from the calendar");
            newDay->btnSave->click();
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(offered, QDate(2025, 3, 5));
    // Exactly one row proves that the save ran once and kept the clicked date.
    EXPECT_EQ(count("days", "Date = '2025-03-05' AND Description = 'from the calendar'"), 1);
    // A double-click on a day that has a row opens nothing.
    EXPECT_FALSE(runModal(
        *newDay, [&] { QTest::mouseDClick(box, Qt::LeftButton, {}, cellOf(3)); }, [] {}));
}

// Switches to the year view, then clicks a month there to go back to the month view.
TEST_F(DailyUseTest, ClickingAMonthOfTheYearCalendarShowsThatMonth) {
    bmtest::addDay(seed, QDate(2025, 6, 2), "june", 10);
    startWithImport();
    // Index 1 of the range group is Year.
    main->navigation->rbgDisplayRange->setItemIndex(1);
    ASSERT_EQ(main->dayListState().displayRange, bm::DisplayRange::Year);
    QWidget* box = main->calendar->PaintBox1;
    // The year view lays out twelve months four across and three down below a 50-pixel band, so
    // June is column 1, row 1. Example: a 400 by 350 box gives colW 100 and rowH 100, which puts
    // June's centre at (150, 200).
    const int colW = box->width() / 4, rowH = (box->height() - 50) / 3;
    const QPoint june(colW + colW / 2, 50 + rowH + rowH / 2);
    main->calendar->hoverAt(june);
    EXPECT_EQ(box->toolTip(), "Click to show this month");
    QTest::mouseClick(box, Qt::LeftButton, {}, june);
    EXPECT_EQ(main->dayListState().displayRange, bm::DisplayRange::Month);
    // The range group follows the click back to index 0, Month.
    EXPECT_EQ(main->navigation->rbgDisplayRange->itemIndex(), 0);
    EXPECT_EQ(main->navigation->lblMonth->text(), "June");
    EXPECT_TRUE(main->navigation->sbMonthNext->isEnabled());
    EXPECT_EQ(dm->qryDays.asString("Description"), "june");
}

TEST_F(DailyUseTest, TheMonthPickerReachesMayOfLastYearInTwoClicks) {
    bmtest::addDay(seed, QDate(2024, 5, 20), "may last year");
    startWithImport();
    QTest::mouseClick(main->navigation->lblMonth, Qt::LeftButton);  // click 1
    TMonthPicker* picker = main->navigation->monthPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    // The month shown before the click, March 2025, is the checked button.
    ASSERT_NE(picker->monthButton(3, 2025), nullptr);
    EXPECT_TRUE(picker->monthButton(3, 2025)->isChecked());
    QToolButton* may = picker->monthButton(5, 2024);
    ASSERT_NE(may, nullptr);
    QTest::mouseClick(may, Qt::LeftButton);  // click 2
    EXPECT_EQ(main->navigation->lblMonth->text(), "May");
    EXPECT_EQ(main->navigation->lblYear->text(), "2024");
    EXPECT_EQ(dm->qryDays.asString("Description"), "may last year");
    QApplication::processEvents();
    // The picker is gone only once pending events have run.
    EXPECT_EQ(main->navigation->monthPicker(), nullptr);  // closed with the choice

    // The year label opens it too; the arrows page to earlier years.
    QTest::mouseClick(main->navigation->lblYear, Qt::LeftButton);
    picker = main->navigation->monthPicker();
    ASSERT_NE(picker, nullptr);
    const int first = picker->firstYear();
    picker->btnEarlier->click();
    // One press of btnEarlier pages back by kYears years, and the year just before the old first
    // one then has buttons.
    EXPECT_EQ(picker->firstYear(), first - TMonthPicker::kYears);
    ASSERT_NE(picker->monthButton(1, first - 1), nullptr);
    picker->close();
}

// Switching to Month keeps the selected day's month; Today still jumps to today's month, March
// 2025 here.
TEST_F(DailyUseTest, MonthShowsTheMonthOfTheSelectedDayAndTodayStillGoesToToday) {
    bmtest::addDay(seed, QDate(2025, 1, 15), "january");
    bmtest::addDay(seed, QDate(2024, 8, 5), "last august");
    startWithImport();
    main->navigation->rbgDisplayRange->setItemIndex(2);  // All
    // The August day of last year, chosen in the list.
    for (int r = 0; r < dm->qryDays.recordCount(); ++r)
        if (dm->qryDays.valueAt(r, dm->qryDays.fieldIndex("Description")).toString() == "last august")
            dm->qryDays.moveTo(r);
    ASSERT_EQ(currentDate(), "2024-08-05");
    main->navigation->rbgDisplayRange->setItemIndex(0);  // Month
    EXPECT_EQ(main->navigation->lblMonth->text(), "August");
    EXPECT_EQ(main->navigation->lblYear->text(), "2024");
    EXPECT_EQ(currentDate(), "2024-08-05");
    // sbCurrentDay ignores the selected day and shows today's month.
    main->navigation->sbCurrentDay->click();
    EXPECT_EQ(main->navigation->lblMonth->text(), "March");
    EXPECT_EQ(main->navigation->lblYear->text(), "2025");
}

// Chooses an account, a month and ascending order, moves to the second row and closes the window.
// It then builds everything again on the same data folder and checks that all of it came back.
TEST_F(DailyUseTest, TheWindowReopensWhereItWasLeft) {
    const int sim = bmtest::addAccount(seed, "Sim");
    bmtest::addDay(seed, QDate(2024, 11, 4), "first", 0, sim);
    bmtest::addDay(seed, QDate(2024, 11, 20), "second", 0, sim);
    bmtest::addDay(seed, QDate(2024, 11, 21), "other account");
    startWithImport();
    main->cbAccount->setCurrentIndex(main->cbAccount->findData(sim));
    main->cbAccountChange();
    main->navigation->lblMonthClick();
    main->navigation->monthPicker()->monthButton(11, 2024)->click();
    main->navigation->rbgDisplaySort->setItemIndex(0);  // Asc
    dm->qryDays.first();
    ASSERT_EQ(dm->qryDays.asString("Description"), "first");
    dm->qryDays.next();
    ASSERT_EQ(dm->qryDays.asString("Description"), "second");
    main->close();  // as the close box does

    // Whatever refers to the window or the data module is released first, then the window, then
    // dm, so nothing outlives what it points to.
    newTrade.reset();
    editTrade.reset();
    newDay.reset();
    import.reset();
    main.reset();
    dm.reset();
    startWithImport();
    EXPECT_EQ(main->SelectedAccountId, sim);
    EXPECT_EQ(main->cbAccount->currentText(), "Sim");
    EXPECT_EQ(main->navigation->lblMonth->text(), "November");
    EXPECT_EQ(main->navigation->lblYear->text(), "2024");
    EXPECT_EQ(main->navigation->rbgDisplaySort->itemIndex(), 0);
    EXPECT_EQ(dm->qryDays.recordCount(), 2);
    // The current row comes back too, not only the month and order.
    EXPECT_EQ(dm->qryDays.asString("Description"), "second");
    // Kept beside the Part's keys, in a section of our own.
    EXPECT_EQ(bm::profileRead(docs.file("settings.ini"), "LastView", "Account", ""), QString::number(sim));
}

// The month of the last day when the days fit in a year; All, with the month stepper off, when
// they span more.
TEST_F(DailyUseTest, AnImportMovesTheListToTheImportedMonthOrToAllForMoreThanAYear) {
    startWithImport();
    // Five weeks inside one year, so the month of the last day, July.
    main->showDateRange(QDate(2024, 6, 3), QDate(2024, 7, 9));
    EXPECT_EQ(main->dayListState().displayRange, bm::DisplayRange::Month);
    EXPECT_EQ(main->navigation->lblMonth->text(), "July");
    EXPECT_EQ(main->navigation->lblYear->text(), "2024");
    main->showDateRange(QDate(2023, 6, 3), QDate(2024, 7, 9));
    EXPECT_EQ(main->dayListState().displayRange, bm::DisplayRange::All);
    EXPECT_FALSE(main->navigation->sbMonthNext->isEnabled());
}

TEST_F(DailyUseTest, KeysStepMonthsSwitchPagesAndOpenTheCommands) {
    bmtest::addDay(seed, QDate(2025, 3, 3), "march");
    startWithImport();
    main->activateWindow();
    // Window shortcuts fire only in the active window, so the window is made active by hand.
    QApplication::setActiveWindow(main.get());
    auto key = [&](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(w, k, m);
        QApplication::processEvents();
    };
    // Alt+Right and Alt+Left step the month.
    key(main.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(main->navigation->lblMonth->text(), "April");
    key(main.get(), Qt::Key_Left, Qt::AltModifier);
    key(main.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(main->navigation->lblMonth->text(), "February");
    main->DBGrid1->setFocus();
    // In the day list, Page Down and Page Up step the month as well.
    key(main->DBGrid1, Qt::Key_PageDown);
    EXPECT_EQ(main->navigation->lblMonth->text(), "March");
    key(main->DBGrid1, Qt::Key_PageUp);
    EXPECT_EQ(main->navigation->lblMonth->text(), "February");
    key(main->DBGrid1, Qt::Key_PageDown);

    // Ctrl with a digit selects a page by its position; the order 2, 3, 1 checks that each key
    // lands on its own page.
    const struct {
        Qt::Key key;
        QWidget* page;
    } pages[] = {{Qt::Key_2, main->tsTradesCharts}, {Qt::Key_3, main->tsStatistics}, {Qt::Key_1, main->tsDayNotes}};
    for (const auto& p : pages) {
        key(main.get(), p.key, Qt::ControlModifier);
        EXPECT_EQ(main->PageControl1->currentWidget(), p.page);
    }
    // F5 reads the list again: a day written by another program shows.
    {
        // A second connection on the same file writes a day behind the window's back; the block
        // ends it before F5.
        bm::Database other;
        other.setPath(docs.file("SQBrindlemark.db"));
        bmtest::addDay(other, QDate(2025, 3, 7), "written elsewhere");
    }
    key(main.get(), Qt::Key_F5);
    // The seeded March day plus the one written elsewhere.
    EXPECT_EQ(dm->qryDays.recordCount(), 2);

    // Pressed in the day list, where the focus is.
    main->DBGrid1->setFocus();
    QApplication::processEvents();
    const auto press = [&](Qt::Key k) {
        // A closed modal window gives the activation back to the main window, as the desktop does.
        QApplication::setActiveWindow(main.get());
        main->DBGrid1->setFocus();
        QTest::keyClick(main->DBGrid1, k, Qt::ControlModifier);
    };
    EXPECT_TRUE(runModal(
        *newDay, [&] { press(Qt::Key_N); }, [] {}));
    EXPECT_TRUE(runModal(
        *import, [&] { press(Qt::Key_I); }, [] {}));
    EXPECT_TRUE(runModal(
        *main->frTagSelection, [&] { press(Qt::Key_F); }, [] {}));
    // The trades page is shown, and the focus put back in the day list, before Ctrl+T.
    main->showTradesPage();
    main->DBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(runModal(
        *newTrade, [&] { press(Qt::Key_T); }, [] {}));

    // The tooltips say the keys.
    EXPECT_EQ(main->spBtnNewDay->toolTip(), "Add a new trading day (Ctrl+N)");
    EXPECT_EQ(main->spBtnNewTrade->toolTip(), "Add a new trade (Ctrl+T)");
    EXPECT_EQ(main->spBtnImport->toolTip(), "Import trades from file (Ctrl+I)");
    EXPECT_EQ(main->navigation->btnFilterTags->toolTip(), "Filter on tags (Ctrl+F)");
    EXPECT_EQ(main->navigation->sbMonthNext->toolTip(), "Next month (Alt+Right)");
    EXPECT_EQ(main->PageControl1->tabToolTip(2), "Statistics (Ctrl+3)");
    EXPECT_EQ(main->dayNotes->Action3->toolTip(), "Save the day note (Ctrl+S)");
}

TEST_F(DailyUseTest, ACsvDroppedOnTheWindowOpensTheImportWithItsPath) {
    startWithImport();
    docs.write("trades.csv", "Trade number,Instrument\r\n");
    EXPECT_FALSE(drop(main.get(), writePng("chart.png")));  // not an export
    QString shownPath;
    const bool opened = runModal(
        *import,
        [&] {
            // The drop opens the import dialog modally, so it happens inside runModal's opening
            // lambda.
            EXPECT_TRUE(drop(main.get(), docs.file("trades.csv")));
            QApplication::processEvents();
        },
        [&] { shownPath = import->editFilePath->text(); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(shownPath, docs.file("trades.csv"));
    // Opened by its button afterwards, the window is empty again.
    EXPECT_TRUE(runModal(
        *import, [&] { main->spBtnImport->click(); }, [&] { shownPath = import->editFilePath->text(); }));
    // The dropped path isn't kept for the next opening.
    EXPECT_EQ(shownPath, "");
}

TEST_F(DailyUseTest, AnImageDroppedOnTheChartsListOrTheChartDialogIsStoredAsTheChart) {
    const int day = bmtest::addDay(seed, QDate(2025, 3, 10), "charts");
    startWithImport();
    main->showTradesPage();
    QApplication::processEvents();
    // The chart dialog belongs to chartCommands; drops on the charts grid and on the dialog both
    // end up in it.
    TfrAddNewChart& dlg = *main->chartCommands->frAddNewChart();
    const QString png = writePng("setup.png");
    QString title;
    const bool opened = runModal(
        dlg,
        [&] {
            // The drop goes to the grid's viewport, the widget of a table view that receives drag
            // events.
            EXPECT_TRUE(drop(main->tradesPage->DBGrid3->viewport(), png));
            QApplication::processEvents();
        },
        [&] {
            title = dlg.windowTitle();
            EXPECT_FALSE(dlg.imgPreview->image().isNull());
            QTest::keyClicks(dlg.dbeditChartName, "dropped");
            dlg.spBrtnSave->click();
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(title, "Add a chart - " + main->currentDayDateText());
    EXPECT_EQ(stored("DayCharts", "Description", QStringLiteral("IdNoDays = %1").arg(day)).toString(), "dropped");
    EXPECT_TRUE(
        stored("DayCharts", "DayChart", QStringLiteral("IdNoDays = %1").arg(day)).toByteArray().startsWith("\x89PNG"));

    // Into the open dialog: the image replaces the one shown and is written at once.
    const QString second = writePng("second.png");
    EXPECT_TRUE(runModal(
        dlg, [&] { main->chartCommands->spBtnNewChartClick(); },
        [&] {
            EXPECT_TRUE(dlg.imgPreview->image().isNull());
            // settings.ini is no image, so the dialog refuses it.
            EXPECT_FALSE(drop(&dlg, docs.file("settings.ini")));
            EXPECT_TRUE(drop(&dlg, second));
            QApplication::processEvents();
            EXPECT_FALSE(dlg.imgPreview->image().isNull());
            dlg.spBtnCancel->click();
        }));
    // Two rows even though the second dialog was cancelled after the drop.
    EXPECT_EQ(count("DayCharts", QStringLiteral("IdNoDays = %1").arg(day)), 2);
}

TEST_F(DailyUseTest, TheDarkThemeChosenInSettingsReachesGridsCalendarAndCharts) {
    bmtest::addDay(seed, QDate(2025, 3, 3), "win", 50);
    startWithImport();
    ASSERT_FALSE(bm::darkThemeActive());
    TFrSettings* s = main->settingsDialog();
    EXPECT_TRUE(runModal(
        *s, [&] { s->Execute(); },
        [&] {
            // The theme box starts at "Follow the desktop", and the palette was light before the
            // change.
            EXPECT_EQ(s->pageSettings->cbTheme->currentText(), "Follow the desktop");
            s->pageSettings->cbTheme->setCurrentIndex(s->pageSettings->cbTheme->findText("Dark"));
            s->pageSettings->btnSave->click();
        }));
    EXPECT_EQ(bm::profileRead(docs.file("settings.ini"), "Appearance", "Theme", ""), "Dark");
    EXPECT_TRUE(bm::darkThemeActive());
    EXPECT_TRUE(bm::isDarkPalette(main->DBGrid1->palette()));
    // The winning day's cell: dark, and its text readable on it.
    const QModelIndex sum = main->DBGrid1->model()->index(0, 2);
    const QColor cell = sum.data(Qt::BackgroundRole).value<QColor>();
    // Below 0.1 luminance counts as a dark cell; its text must reach a contrast ratio of at least
    // 4.5 on it.
    EXPECT_LT(bm::relativeLuminance(cell), 0.1);
    EXPECT_GE(bm::contrastRatio(main->DBGrid1->palette().color(QPalette::Text), cell), 4.5);
    // The calendar paints on the dark window colour, the charts on the dark base.
    const QImage calendar = main->calendar->PaintBox1->grab().toImage();
    EXPECT_LT(bm::relativeLuminance(calendar.pixelColor(2, 2)), 0.1);
    EXPECT_EQ(main->statistics->ChartTotalSum->chart()->backgroundBrush().color(),
              main->statistics->palette().color(QPalette::Base));

    // And back to light from the same dialog.
    EXPECT_TRUE(runModal(
        *s, [&] { s->Execute(); },
        [&] {
            EXPECT_EQ(s->pageSettings->cbTheme->currentText(), "Dark");
            // Index 0 of the theme box; the dark shade is dropped, and the cell shows the win
            // colour of the settings unchanged.
            s->pageSettings->cbTheme->setCurrentIndex(0);
            s->pageSettings->btnSave->click();
        }));
    EXPECT_FALSE(bm::darkThemeActive());
    EXPECT_EQ(main->DBGrid1->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(),
              bm::toQColor(main->settings.colorWin));
}

TEST_F(DailyUseTest, TheAboutBoxAndTheImportLabelOpenTheGuide) {
    // The lambda captures nothing, so the list it fills is static; it is cleared because a static
    // outlives the test.
    static QStringList opened;
    opened.clear();
    bmtest::ScopedShellOpener shell([](const QString& t) {
        opened << t;
        return true;
    });
    startWithImport();
    ASSERT_FALSE(bm::guideFile().isEmpty());
    main->aboutDialog()->show();
    main->aboutDialog()->btnGuide->click();
    main->aboutDialog()->hide();
    import->show();
    Q_EMIT import->lblGuide->linkActivated(QStringLiteral("guide"));
    import->SpeedButton1Click();
    // The shell got the guide file twice, and no message box was raised.
    EXPECT_EQ(opened, QStringList({bm::guideFile(), bm::guideFile()}));
    EXPECT_TRUE(opened.first().endsWith("/guide.md"));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

}  // namespace

namespace {

// The settings notes and the record grids' tooltips, read while the dialog is open.
TEST_F(DailyUseTest, SettingsNotesNameTheRealDataFolderAndTheGridsSpeakPlainly) {
    startWithImport();
    TFrSettings* s = main->settingsDialog();
    EXPECT_TRUE(runModal(
        *s, [&] { s->Execute(); },
        [&] {
            // The note names the data folder with the platform's own separators.
            EXPECT_EQ(s->pageSettings->lblTemplateFolder->text(),
                      "File must be located in the data folder " + QDir::toNativeSeparators(docs.home()));
            EXPECT_EQ(s->pageSettings->lblTemplateEditor->text(),
                      "Use a word processor that saves RTF (LibreOffice Writer, for example) to edit or create a new "
                      "template");
            // Both record grids carry the same four tooltips.
            for (bm::TRecordGrid* g : {s->gridMarkets, s->gridSetups})
                EXPECT_EQ(QStringList({g->btnInsert->toolTip(), g->btnDelete->toolTip(), g->btnPost->toolTip(),
                                       g->btnCancel->toolTip()}),
                          QStringList({"Add a row", "Delete the row", "Save", "Cancel"}));
        }));
}

TEST_F(DailyUseTest, TradeDialogListsMarketsByNameAndTellsWhereSetupsComeFrom) {
    // Seeded out of order and with one lower-case name, so the box shows its sort: names compare
    // without case, which puts mes between ES and NQ.
    bmtest::addMarket(seed, "NQ", 5, 4.5);
    bmtest::addMarket(seed, "ES", 12.5, 4.5);
    bmtest::addMarket(seed, "mes", 1.25, 0.74);
    bmtest::addMarket(seed, "CL", 10, 4.5);
    bmtest::addDay(seed, QDate(2025, 3, 3), "day");
    startWithImport();
    QStringList markets, setups;
    QString hint;
    EXPECT_TRUE(runModal(
        *newTrade, [&] { main->spBtnNewTrade->click(); },
        [&] {
            for (int i = 0; i < newTrade->dbLookUpMarket->count(); ++i)
                markets << newTrade->dbLookUpMarket->itemText(i);
            setups << QString::number(newTrade->dbLookUpSetup->count());
            hint = newTrade->dbLookUpSetup->placeholderText();
        }));
    EXPECT_EQ(markets, QStringList({"CL", "ES", "mes", "NQ"}));
    // No setups were seeded, so the box is empty and its placeholder says where to add them.
    EXPECT_EQ(setups, QStringList{"0"});
    EXPECT_EQ(hint, QString::fromUtf8("Add setups in Settings \u2192 Trade setups"));
}

TEST_F(DailyUseTest, TheImportChoosesCsvFilesFirstAndNamesTheWrongExport) {
    startWithImport();
    // An export of the executions grid, the wrong grid: the import must name it and write nothing.
    docs.write("executions.csv",
               "Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order ID,Name,Commission,Rate,Account,\r\n"
               "MNQ MAR25,Buy,9,21539.50,1/28/2025 10:59:52 AM,e6c4,Entry,9 L,258aa78f,1580,$0.00,1,Sim101,\r\n");
    // The file name and the answer that the fixture's messages hand out when the import asks for
    // them.
    msgs.texts = {docs.file("executions.csv")};
    msgs.answers = {true};
    EXPECT_TRUE(runModal(
        *import, [&] { main->spBtnImport->click(); },
        [&] {
            QTest::mouseClick(import->SpeedButton3, Qt::LeftButton);
            QTest::mouseClick(import->SpeedButton2, Qt::LeftButton);
        }));
    // The open dialog was asked with CSV files first in its filter.
    EXPECT_EQ(msgs.fileFilters, QStringList{"CSV files (*.csv *.txt);;All files (*)"});
    EXPECT_EQ(msgs.texts_of("warning"),
              QStringList{"This is NinjaTrader's Executions grid. Export the Trades grid of the Trade Performance "
                          "window."});
    EXPECT_EQ(count("trades"), 0);
    EXPECT_EQ(count("days"), 0);
}

TEST_F(DailyUseTest, At1280By800TheTradesGridShowsEveryColumn) {
    const int day = bmtest::addDay(seed, QDate(2025, 3, 3), "day");
    bmtest::addTrade(seed, day, "ES", 12.5);
    startWithImport();
    main->resize(1280, 800);
    main->showTradesPage();
    QApplication::processEvents();
    QTableView* grid = main->tradesPage->DBGrid2;
    // No horizontal scroll bar at this size means that every column fits.
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // The note last, elided where it is long.
    const int last = grid->model()->columnCount() - 1;
    EXPECT_EQ(grid->model()->headerData(last, Qt::Horizontal).toString(), "Note");
    // The note column comes last and long text in it is cut off on the right.
    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
}

}  // namespace
