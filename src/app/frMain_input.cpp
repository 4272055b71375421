// The main window's keys, dropped files, calendar clicks and the view kept between runs: each
// hands over to the panel or dialog that owns the action.
#include <QApplication>
#include <QShortcut>
#include <utility>

#include "app/frMain.h"
#include "charts/ui/chart_commands.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/ui/trades_page.h"
#include "import/ui/p_import.h"
#include "journal/last_view.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/p_daynotes.h"
#include "widgets/file_drop.h"
#include "widgets/guard.h"
#include "widgets/shortcuts.h"

namespace {
// A key does what a click on its button does, and nothing while the button is disabled.
void press(QAbstractButton* b) {
    if (b && b->isEnabled() && b->isVisible()) b->click();
}
}  // namespace

void TFormMain::wireInput() {
    const struct {
        QKeySequence keys;
        QAbstractButton* button;
    } buttons[] = {{QKeySequence(Qt::CTRL | Qt::Key_N), spBtnNewDay},
                   {QKeySequence(Qt::CTRL | Qt::Key_T), spBtnNewTrade},
                   {QKeySequence(Qt::CTRL | Qt::Key_I), spBtnImport},
                   {QKeySequence(Qt::CTRL | Qt::Key_F), navigation->btnFilterTags},
                   {QKeySequence(Qt::ALT | Qt::Key_Left), navigation->sbMonthPrior},
                   {QKeySequence(Qt::ALT | Qt::Key_Right), navigation->sbMonthNext}};
    for (const auto& b : buttons) {
        QShortcut* s = bm::addShortcut(this, b.keys, [button = b.button] { press(button); });
        if (b.button->toolTip().isEmpty()) b.button->setToolTip(b.button->text());
        bm::showKeysInTip(b.button, b.keys);
        // Ctrl+I is italic while the trader writes the note: the editor keeps it there.
        if (b.button == spBtnImport)
            connect(qApp, &QApplication::focusChanged, s,
                    [this, s](QWidget*, QWidget* now) { s->setEnabled(!(now && dayNotes->isAncestorOf(now))); });
    }
    // In the day list, the page keys step through the months as well.
    for (const auto& [key, button] :
         {std::pair{Qt::Key_PageUp, navigation->sbMonthPrior}, std::pair{Qt::Key_PageDown, navigation->sbMonthNext}}) {
        auto* s = new QShortcut(QKeySequence(key), DBGrid1);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [button] { press(button); });
    }
    for (int i = 0; i < PageControl1->count(); ++i) {
        const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_1 + i));
        bm::addShortcut(this, keys, [this, i] { PageControl1->setCurrentIndex(i); });
        PageControl1->setTabToolTip(i, bm::hintWithKeys(PageControl1->tabText(i), keys));
    }
    bm::addShortcut(this, QKeySequence(Qt::Key_F5), [this] {
        if (DBGrid1->isEnabled()) refreshDayList();
    });
    // The note's save key, which the notes page binds itself, is named on its button too.
    dayNotes->Action3->setToolTip(bm::hintWithKeys(QStringLiteral("Save the day note"), QKeySequence::Save));
    DBGrid1->setToolTip(QStringLiteral("PageUp and PageDown step through the months; F5 reads the list again"));

    // A CSV file dropped anywhere on the window opens the import with it; an image dropped on
    // the charts list starts a new chart with it.
    new bm::FileDrop(this, bm::isExportFileName, [this](const QString& path) {
        if (frImport && spBtnImport->isEnabled()) frImport->execWithFile(path);
    });
    new bm::FileDrop(tradesPage->DBGrid3->viewport(), bm::isImageFileName,
                     [this](const QString& path) { chartCommands->newChartWithImage(path); });

    connect(calendar, &TCalendarPanel::monthChosen, this,
            [this](int month, int year) { bm::guard([&] { navigation->showMonthOf(month, year); }); });
    connect(calendar, &TCalendarPanel::newDayRequested, this, [this](const QDate& date) {
        bm::guard([&] {
            if (frNewTradeDay && spBtnNewDay->isEnabled()) frNewTradeDay->openForNewDay(date);
        });
    });
}

void TFormMain::showDateRange(const QDate& first, const QDate& last) { navigation->showDateRange(first, last); }

void TFormMain::restoreLastView() {
    const bm::LastView v = bm::readLastView(HomePath_);
    if (!v.present) return;
    SelectedAccountId = v.accountId;  // PopulateCbAccount falls back to "All" when it is gone
    navigation->restoreChoices(v.range, v.month, v.year, v.sort);
    restoreDayId_ = v.dayId;
}

void TFormMain::selectRestoredDay() {
    const qint64 id = std::exchange(restoreDayId_, 0);
    bm::DataSet& days = dm_.qryDays;
    if (id <= 0 || !days.isActive()) return;
    const int f = days.fieldIndex(QStringLiteral("IdNoDays"));
    for (int pos = 0; pos < days.recordCount(); ++pos)
        if (days.valueAt(pos, f).toLongLong() == id) {
            days.moveTo(pos);
            return;
        }
}

void TFormMain::saveLastView() {
    if (HomePath_.isEmpty()) return;
    bm::LastView v;
    v.present = true;
    v.accountId = SelectedAccountId;
    v.range = navigation->rbgDisplayRange->itemIndex();
    v.month = navigation->SelectedMonth;
    v.year = navigation->SelectedYear;
    v.sort = navigation->rbgDisplaySort->itemIndex();
    const bm::DataSet& days = dm_.qryDays;
    if (!currentDayMissing()) v.dayId = days.value(QStringLiteral("IdNoDays")).toLongLong();
    bm::writeLastView(HomePath_, v);
}
