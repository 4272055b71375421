/*
 * The main window's code builds its widgets, runs the start-up and closing sequences, rebuilds the
 * day list from the view state, and answers the calls that dialogs and pages make through the host
 * interface. The constructor lays out the top bar, the left column (navigation, day grid,
 * calendar, tag plates) and the three tabs, then creates the tag dialogs and wires keys.
 * FormCreate must run next: it fills HomePath_ and settings, opens the connection and queries,
 * restores the last view and builds the day list once. The shared state is dm_'s datasets,
 * settings, SelectedAccountId and TagFilterText, all of which FilterDaysQuery reads through
 * dayListState. Closing writes any pending day and then calls FormClose, which saves the view
 * before closing the datasets and the connection.
 */
#include "app/frMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "charts/ui/chart_commands.h"
#include "charts/ui/chart_pane.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/ui/trades_page.h"
#include "import/ui/p_import.h"
#include "journal/trade_writes.h"
#include "journal/ui/account_status_panel.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/p_daynotes.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "settings/build_addresses.h"
#include "settings/ui/p_about.h"
#include "settings/ui/p_settings.h"
#include "settings/update_check.h"
#include "store/account_rules_schema.h"
#include "store/import_history_schema.h"
#include "store/maintenance.h"
#include "tags/ui/p_selectTag.h"
#include "tags/ui/p_tagselection.h"
#include "tags/ui/tag_plates_panel.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/result_color.h"
#include "widgets/theme_apply.h"

using bm::DataSet;
using bm::GridColumn;

namespace {
// The empty-grid text when no tag filter is in force; showDayListState swaps in a tag-specific
// text while one is.
constexpr const char* kNoDaysText = "No trading days to show.\nAdd one with the calendar button at the top left.";

// The first ten characters are read as yyyy-MM-dd, so a stored date followed by a time still
// parses; a value that does not parse is shown as its raw text.
QString dateCell(const QVariant& v) {
    const QDate d = QDate::fromString(DataSet::textOf(v).left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? bm::shortDateText(d) : DataSet::textOf(v);
}
}  // namespace

// buildUi runs first because the tag dialogs, wireInput and the navigation link all use widgets it
// creates; the integrity check is only set up here and is started in FormCreate.
TFormMain::TFormMain(TdbModule& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setWindowTitle(QStringLiteral("Brindlemark"));
    buildUi();
    frSelectTag = new TfrSelectTag(dm_, *this, this);
    frTagSelection = new TfrTagSelection(dm_, *this, this);
    navigation->frTagSelection = frTagSelection;
    wireInput();
    resize(1280, 800);
    integrityCheck_ = new bm::BackgroundIntegrityCheck(this);
    // A non-empty error outranks the ok flag; the failure message shows only when there was no
    // error and ok is false; a passing check says nothing.
    connect(integrityCheck_, &bm::BackgroundIntegrityCheck::finished, this, [](bool ok, const QString& error) {
        if (!error.isEmpty())
            bm::messages().error(error);
        else if (!ok)
            bm::messages().plain(QStringLiteral("Database integrity check failed!"));
    });
}

// Blocks the caller until the background check has reported.
void TFormMain::waitForIntegrityCheck() { integrityCheck_->wait(); }

TFormMain::~TFormMain() = default;

// ------------------------------------------------------------------------------- layout

QWidget* TFormMain::buildTopBar() {
    // Every widget here is parented to the bar, so Qt deletes it along with the window.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlTop"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(6, 4, 6, 4);
    spBtnNewDay = bm::toolButton(bar, bm::IconKind::NewDay, QStringLiteral("Add a new trading day"));
    spBtnNewTrade = bm::toolButton(bar, bm::IconKind::NewTrade, QStringLiteral("Add a new trade"));
    spBtnNewChart = bm::toolButton(bar, bm::IconKind::NewChart, QStringLiteral("Add a new chart"));
    lay->addWidget(spBtnNewDay);
    lay->addWidget(spBtnNewTrade);
    lay->addWidget(spBtnNewChart);
    lay->addStretch(1);
    // Stays empty until RemoteCheckUpdate's answer brings a text worth showing.
    lblUpdate = new QLabel(bar);
    // The server's text is never taken for markup.
    lblUpdate->setTextFormat(Qt::PlainText);
    lblUpdate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUpdate->setForegroundRole(QPalette::Link);  // blue, and readable in the dark theme
    lay->addWidget(lblUpdate);
    lay->addSpacing(12);
    lay->addWidget(new QLabel(QStringLiteral("Account"), bar));
    cbAccount = new QComboBox(bar);
    cbAccount->setMinimumWidth(180);
    lay->addWidget(cbAccount);
    lay->addSpacing(12);
    spBtnImport = bm::toolButton(bar, bm::IconKind::Import, QStringLiteral("Import trades from file"));
    spBtnSettings = bm::toolButton(bar, bm::IconKind::Settings, QStringLiteral("Open settings"));
    spBtnDonation = bm::toolButton(
        bar, bm::IconKind::Donation,
        QStringLiteral("If you enjoy my software, consider making a donation to help keep it free and updated."));
    spBtnAbout = bm::toolButton(bar, bm::IconKind::About, QStringLiteral("License and version number"));
    for (auto* b : {spBtnImport, spBtnSettings, spBtnDonation, spBtnAbout}) lay->addWidget(b);

    // Each handler runs inside bm::guard, which shows a failing command's error instead of letting
    // it leave the slot.
    connect(spBtnNewDay, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnNewDayClick(); }); });
    connect(spBtnNewTrade, &QToolButton::clicked, this,
            [this] { bm::guard([this] { tradesPage->spBtnNewTradeClick(); }); });
    connect(spBtnDonation, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnDonationClick(); }); });
    // QComboBox::activated fires only on the trader's choice, so PopulateCbAccount's
    // setCurrentIndex never starts cbAccountChange.
    connect(cbAccount, &QComboBox::activated, this, [this] { bm::guard([this] { cbAccountChange(); }); });
    // Both dialogs are created on first use by their accessors below.
    connect(spBtnSettings, &QToolButton::clicked, this, [this] { bm::guard([this] { settingsDialog()->Execute(); }); });
    connect(spBtnAbout, &QToolButton::clicked, this, [this] { bm::guard([this] { aboutDialog()->exec(); }); });
    connect(spBtnImport, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnImportClick(); }); });
    return bar;
}

QWidget* TFormMain::buildLeftPanel() {
    auto* left = new QWidget(this);
    auto* v = new QVBoxLayout(left);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);

    navigation = new TNavigationPanel(dm_, *this, left);
    v->addWidget(navigation);

    // Each column gives the field, the header, the alignment, an optional cell formatter and the
    // width; P & L shows SumTrades through the money formatter.
    DBGrid1 = new bm::DBGrid(dm_.qryDays,
                             {GridColumn{QStringLiteral("Date"), QStringLiteral("Date"), Qt::AlignLeft | Qt::AlignVCenter,
                                         dateCell, 90},
                              GridColumn{QStringLiteral("Description"), QStringLiteral("Description"),
                                         Qt::AlignLeft | Qt::AlignVCenter, {}, 200},
                              GridColumn{QStringLiteral("SumTrades"), QStringLiteral("P & L"),
                                         Qt::AlignRight | Qt::AlignVCenter, bm::formatMoneyCell, 80}},
                             left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEmptyText(QString::fromLatin1(kNoDaysText));
    // Column 1 (Description) takes the spare width instead of the last column.
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Only SumTrades gets a colour; the empty QVariant leaves the other cells at their default.
    // settings is read at paint time, so settingsChanged only needs to repaint the viewport.
    DBGrid1->dataModel()->cellBackground = [this](const QString& field, const QVariant& v) {
        return field == QLatin1String("SumTrades") ? bm::resultCellColor(settings, settings.colorDay, v) : QVariant();
    };
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each request and offers deletion only; the click point is mapped from
    // the viewport to screen coordinates.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Delete trading day"), this, [this] { bm::guard([this] { DeleteTradingDayClick(); }); });
        m.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { bm::guard([this] { DBGrid1DblClick(); }); });
    v->addWidget(DBGrid1, 1);

    // calendar and pnlCalendar point to the same widget, seen through its own type and as a plain
    // QWidget.
    calendar = new TCalendarPanel(dm_, *this, left);
    pnlCalendar = calendar;
    v->addWidget(pnlCalendar);

    auto* tagRow = new QHBoxLayout;
    spBtnAddTag = bm::toolButton(left, bm::IconKind::Tags, QStringLiteral("Add or remove tags for selected day"),
                                 QStringLiteral("Tags"));
    pnlTags = new QWidget(left);
    pnlTags->setObjectName(QStringLiteral("pnlTags"));
    pnlTags->setMinimumHeight(28);
    auto* tagsLayout = new QVBoxLayout(pnlTags);
    tagsLayout->setContentsMargins(0, 0, 0, 0);
    // The plates read the same day dataset as the grid, so they follow the current day.
    tagPlates = new TagPlatesPanel(dm_.qryDays, pnlTags);
    tagsLayout->addWidget(tagPlates);
    tagRow->addWidget(spBtnAddTag, 0, Qt::AlignTop);
    tagRow->addWidget(pnlTags, 1);
    v->addLayout(tagRow);

    connect(spBtnAddTag, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnAddTagClick(); }); });
    return left;
}

// The tab order fixed here is what wireInput's Ctrl+1, Ctrl+2 and Ctrl+3 select.
void TFormMain::buildUi() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar());
    accountStatus = new TAccountStatusPanel(dm_, *this, central);
    v->addWidget(accountStatus);
    auto* split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(buildLeftPanel());
    PageControl1 = new QTabWidget(split);
    tsDayNotes = new QWidget(PageControl1);
    auto* notesLayout = new QVBoxLayout(tsDayNotes);
    notesLayout->setContentsMargins(4, 4, 4, 4);
    dayNotes = new TDayNotesPage(
        dm_.qryDays, [this] { return bm::joinPath(HomePath_, settings.fileTemplate); }, tsDayNotes);
    notesLayout->addWidget(dayNotes);
    tradesPage = new TTradesPage(dm_, *this, PageControl1);
    tsTradesCharts = tradesPage;
    // The chart commands act on the trades page's chart pane and serve both the New chart button
    // and the charts grid DBGrid3.
    chartCommands = new TChartCommands(dm_, *this, *tradesPage->chartPane, this);
    chartCommands->attach(spBtnNewChart, tradesPage->DBGrid3);
    statistics = new TStatisticsPage(dm_, *this, PageControl1);
    tsStatistics = statistics;
    PageControl1->addTab(tsDayNotes, QStringLiteral("Day notes"));
    PageControl1->addTab(tsTradesCharts, QStringLiteral("Trades and charts"));
    PageControl1->addTab(tsStatistics, QStringLiteral("Statistics"));
    split->addWidget(PageControl1);
    // The left column keeps its width when the window resizes and the tabs take the rest; 430 plus
    // 850 fills the 1280 width set in the constructor.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({430, 850});
    v->addWidget(split, 1);
    setCentralWidget(central);
}

// ------------------------------------------------------------------------------- start-up

void TFormMain::GetFileInfo() {
    CurrentVersion_ = QStringLiteral("%1.%2.%3.%4")
                          .arg(BM_VERSION_MAJOR)
                          .arg(BM_VERSION_MINOR)
                          .arg(BM_VERSION_PATCH)
                          .arg(BM_VERSION_TWEAK);
}

// Needs HomePath_ and both default colours set first, as FormCreate does.
void TFormMain::ReadSettings() { settings = bm::readSettings(HomePath_, defaultColorWin, defaultColorLoose); }

// The order is needed: HomePath_ before settings, restructuring before the connection opens, and
// the restored choices and account before the single FilterDaysQuery. Because qryDays is still
// closed, PopulateCbAccount's fallback does not rebuild the list here. The indexes and schemas are
// made ready before the list is built, and the restored day is selected after it. One guard wraps
// it all, so the first failure ends the sequence.
void TFormMain::FormCreate() {
    bm::guard([this] {
        HomePath_ = bm::dataFolder();
        lblUpdate->clear();
        GetFileInfo();
        defaultColorWin = QString::fromLatin1(bm::kDefaultColorWin);
        defaultColorLoose = QString::fromLatin1(bm::kDefaultColorLoose);
        ReadSettings();
        if (settings.updateCheck) RemoteCheckUpdate();
        const QString startupIni = bm::startupFile(HomePath_);
        if (settings.restructureDays) bm::restructureDaysDatabase(dm_.conBrindlemark, startupIni);
        if (settings.restructureAccounts) bm::restructureAccountsDatabase(dm_.conBrindlemark, startupIni);
        dm_.conBrindlemark.open();
        // The day list is built once, below, when every choice and the indexes are in place.
        navigation->selectStartChoices();
        restoreLastView();
        TagFilterText.clear();
        dm_.qryMarket.open();
        dm_.qryAccounts.open();
        PopulateCbAccount();
        dm_.qrySetups.open();
        // The check reads the whole file; it runs on a connection of its own and reports when done.
        integrityCheck_->start(dm_.conBrindlemark.path());
        bm::initializeIndexes(dm_.qryTemp);
        bm::ensureAccountRulesTable(dm_.conBrindlemark);
        bm::ensureImportHistorySchema(dm_.conBrindlemark);
        FilterDaysQuery();
        selectRestoredDay();
        RepaintCalendar();
        showDayNotesPage();
        // Set again so the title is certain to be the program's name after start-up.
        setWindowTitle(QStringLiteral("Brindlemark"));
    });
}

// Made at their first use and kept: the start-up does not pay for windows it may never show.
TFrSettings* TFormMain::settingsDialog() {
    // Parented to this window, so it lives until the window is destroyed.
    if (!frSettings) frSettings = new TFrSettings(dm_, *this, this);
    return frSettings;
}

TfrAbout* TFormMain::aboutDialog() {
    if (!frAbout) frAbout = new TfrAbout(*this, this);
    return frAbout;
}

// The fetch object and its connection are made once, so repeated checks never attach a second
// handler.
void TFormMain::RemoteCheckUpdate() {
    // A build that names no update host asks nobody, and says nothing about it at start-up.
    const QUrl url = bm::versionFileUrl();
    if (url.isEmpty()) return;
    if (!updateFetch_) {
        updateFetch_ = new bm::RemoteVersionFetch(this);
        connect(updateFetch_, &bm::RemoteVersionFetch::finished, this, [this](const QString& remote) {
            // An empty text leaves the label as it was, which is empty after FormCreate cleared
            // it.
            const QString text = bm::updateLabelText(CurrentVersion_, remote);
            if (!text.isEmpty()) lblUpdate->setText(text);
        });
    }
    // The answer arrives through the event loop: the request never holds the window's opening.
    bm::VersionRequest request;
    request.url = url;
    updateFetch_->start(request);
}

// False when no check has ever been started.
bool TFormMain::updateCheckRunning() const { return updateFetch_ && updateFetch_->running(); }

// closed_ makes a second call do nothing. The view is saved first, while qryDays still holds the
// current day; the check is cancelled and the datasets closed before the connection is.
void TFormMain::FormClose() {
    if (closed_) return;
    closed_ = true;
    bm::guard([this] { saveLastView(); });
    integrityCheck_->cancel();
    for (DataSet* d : {&dm_.qryTrades, &dm_.qryCharts, &dm_.qryDays, &dm_.qryMarket}) d->close();
    dm_.conBrindlemark.close();
}

// The day being written (a typed note) is stored as a move to another day would store it; when
// that fails the trader has seen why and chooses between losing it and staying.
bool TFormMain::writePendingDayBeforeClose() {
    // After FormClose, or with no open day list, there is nothing to write and the close goes
    // ahead.
    if (closed_ || !dm_.qryDays.isActive()) return true;
    // guard returns true when the write went through.
    if (bm::guard([this] { bm::writePendingDay(dm_.qryDays); })) return true;
    // Yes closes anyway and drops the edit; No keeps the window open.
    return bm::messages().askYesNo(
        QStringLiteral("The changes to the current day could not be saved. Close Brindlemark anyway and lose them?"));
}

void TFormMain::closeEvent(QCloseEvent* e) {
    // e->ignore() cancels the close, so the window stays open with the unsaved day.
    if (!writePendingDayBeforeClose()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

// ------------------------------------------------------------------------------- day list

bm::DayListState TFormMain::dayListState() const {
    // A snapshot of the navigation choices, the account and the tag text; reopenDayList builds its
    // query from it.
    bm::DayListState s;
    s.selectedMonth = navigation->SelectedMonth;
    s.selectedYear = navigation->SelectedYear;
    s.selectedAccountId = SelectedAccountId;
    s.tagFilterText = TagFilterText;
    s.displayRange = navigation->displayRange();
    s.tagFilterOn = navigation->tagFilterOn();
    return s;
}

void TFormMain::FilterDaysQuery() {
    DataSet& days = dm_.qryDays;
    // A day note typed but not yet saved is written before the list is rebuilt, not dropped.
    days.postPending();
    // Whatever the list holds next, the figures on the statistics page are not of it.
    statistics->markStale();
    showDayListState();
    QString tagFilterError;
    {
        // The day list first, so its details are fetched while they are still held back.
        bm::ControlsDisabled quiet({&days, &dm_.qryCharts, &dm_.qryTrades, &dm_.qryMarket});
        const bm::DayListState state = dayListState();
        try {
            // With the tag filter on, the snapshot's tag text becomes part of the day-list query.
            bm::reopenDayList(days, state);
        } catch (const bm::Error& e) {
            // A tag filter the engine refuses would fail every later step too: the list is built
            // without it, and "Filter tags" says so. Any other failure stands.
            if (bm::tagFilterCondition(state.tagFilterText).sql.isEmpty() || !state.tagFilterOn) throw;
            bm::DayListState without = state;
            without.tagFilterOn = false;
            // If this second attempt throws as well, its error leaves FilterDaysQuery.
            bm::reopenDayList(days, without);
            // Turns the navigation control off too, so the next dayListState reads the filter as
            // off.
            navigation->switchTagFilterOff();
            tagFilterError = e.text();
        }
        dm_.reopenDetails();
        quiet.resume();
    }
    // The message comes after the block, once the datasets have been resumed.
    if (tagFilterError.isEmpty()) return;
    // Shown again so the filter indicator and the empty text match the switched-off filter.
    showDayListState();
    bm::messages().error(QStringLiteral("The tag filter cannot be applied, so it is switched off.\n\n") +
                         tagFilterError);
}

void TFormMain::showDayListState() {
    const bm::DayListState s = dayListState();
    navigation->showTagFilter(s);
    // The filter counts only when it is on and its text yields a condition; when it is on but the
    // text is empty, the plain empty text is shown.
    const bool tagFilter = s.tagFilterOn && !bm::tagFilterCondition(s.tagFilterText).sql.isEmpty();
    DBGrid1->setEmptyText(
        tagFilter ? QStringLiteral("No day here carries all of the chosen tags.\nSwitch \"Filter tags\" to No to list "
                                   "every day.")
                  : QString::fromLatin1(kNoDaysText));
}

// Item 0 is always "All" with id 0, and the accounts follow in query order. For example, with
// SelectedAccountId 7 and account 7 inactive, select stays 0, so the id falls back to 0 and an
// open list is rebuilt.
void TFormMain::PopulateCbAccount() {
    cbAccount->clear();
    cbAccount->addItem(QStringLiteral("All"), 0);
    DataSet& acc = dm_.qryAccounts;
    int select = 0;
    if (acc.isActive()) {
        const int fActive = acc.fieldIndex(QStringLiteral("isActive"));
        const int fId = acc.fieldIndex(QStringLiteral("IdNoAccount"));
        const int fName = acc.fieldIndex(QStringLiteral("Description"));
        for (int r = 0; r < acc.recordCount(); ++r) {
            const QVariant active = acc.valueAt(r, fActive);
            // Without an isActive column, every account is listed; with one, only rows whose value
            // is 1.
            if (fActive >= 0 && active.toLongLong() != 1) continue;
            const int id = int(acc.valueAt(r, fId).toLongLong());
            cbAccount->addItem(DataSet::textOf(acc.valueAt(r, fName)), id);
            // count() - 1 is the index of the item just added.
            if (id == SelectedAccountId) select = cbAccount->count() - 1;
        }
    }
    cbAccount->setCurrentIndex(select);
    // Show the account in force; when it is gone or inactive, the filter falls back to all, and
    // the list follows the selector at once.
    if (select == 0 && SelectedAccountId != 0) {
        SelectedAccountId = 0;
        // At start-up qryDays is still closed, so nothing is rebuilt; FormCreate builds the list
        // later.
        if (dm_.qryDays.isActive()) {
            FilterDaysQuery();
            RepaintCalendar();
        }
    }
}

void TFormMain::cbAccountChange() {
    // The lambda puts the selector back on the account in force; findData returns -1 for an id
    // that is not listed, and std::max turns that into 0, which is "All".
    bm::writePendingDay(dm_.qryDays,
                        [this] { cbAccount->setCurrentIndex(std::max(0, cbAccount->findData(SelectedAccountId))); });
    // The item data is the account id, so 0 means every account.
    if (cbAccount->currentIndex() >= 0) SelectedAccountId = cbAccount->currentData().toInt();
    FilterDaysQuery();
    RepaintCalendar();
}

void TFormMain::RepaintCalendar() {
    // Each panel is skipped while it has not been built yet.
    if (calendar) calendar->RepaintCalendar();
    if (accountStatus) accountStatus->refresh();
}

// ------------------------------------------------------------------------------- commands

bool TFormMain::currentDayMissing() const { return bm::currentDayMissing(dm_.qryDays); }

QString TFormMain::currentDayDateText() const { return bm::currentDayDateText(dm_.qryDays); }

void TFormMain::showTradesPage() { PageControl1->setCurrentWidget(tsTradesCharts); }
void TFormMain::showDayNotesPage() { PageControl1->setCurrentWidget(tsDayNotes); }

void TFormMain::spBtnNewDayClick() {
    // frNewTradeDay is assigned from outside after construction; while it is null, the button does
    // nothing.
    if (frNewTradeDay) frNewTradeDay->openForNewDay();
}

void TFormMain::DBGrid1DblClick() {
    // A double-click opens the day only when there is a current day.
    if (frNewTradeDay && !currentDayMissing()) frNewTradeDay->openForCurrentDay();
}

void TFormMain::DeleteTradingDayClick() {
    // Two confirmations; a No at either one ends the command with nothing changed.
    if (!bm::messages().confirmYesNo(QStringLiteral("Do you really want to delete this trading day?"))) return;
    if (!bm::messages().confirmYesNo(
            QStringLiteral("This will delete all trades and charts for the selected day. Are you sure?")))
        return;
    DataSet& days = dm_.qryDays;
    // The error reaches the guard around the click handler, which shows it.
    if (days.isEmpty()) throw bm::Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The day and everything that hangs off it go together or not at all.
    try {
        bm::deleteDayWithDetails(dm_.conBrindlemark, days, {&dm_.qryTrades, &dm_.qryCharts});
    } catch (...) {
        // The rows in memory no longer match the rolled-back file: read the list again.
        bm::guard([this] { FilterDaysQuery(); });
        throw;
    }
    // The totals and the calendar no longer match the data, so the statistics are marked stale and
    // the panels redrawn.
    statistics->markStale();
    RepaintCalendar();
}

// ------------------------------------------------------------------------------- host

void TFormMain::settingsChanged() {
    // Re-reads settings and the theme, then repaints the three grids so cell colours use the new
    // values.
    ReadSettings();
    bm::applyTheme(bm::readTheme(HomePath_));
    for (bm::DBGrid* g : {DBGrid1, tradesPage->DBGrid2, tradesPage->DBGrid3}) g->viewport()->update();
    RepaintCalendar();
}

QList<bm::AccountItem> TFormMain::accountItems() const {
    QList<bm::AccountItem> items;
    // The items mirror the selector, "All" with id 0 included.
    for (int i = 0; i < cbAccount->count(); ++i) items.append({cbAccount->itemData(i).toInt(), cbAccount->itemText(i)});
    return items;
}

// The accounts are reopened to pick up edits. If the account in force vanished, PopulateCbAccount
// already rebuilt the list, so it is rebuilt here only when the id is unchanged.
void TFormMain::accountsChanged() {
    dm_.qryAccounts.close();
    dm_.qryAccounts.open();
    const int before = SelectedAccountId;
    PopulateCbAccount();  // rebuilds the list itself when the account in force is gone
    if (SelectedAccountId == before) {
        FilterDaysQuery();
        RepaintCalendar();
    }
}

void TFormMain::refreshDayList() {
    FilterDaysQuery();
    RepaintCalendar();
}

void TFormMain::showSavedDay(int dayId, const QDate& date) {
    const bm::DisplayRange range = navigation->displayRange();
    // Unless every day is listed, the navigation jumps to the saved day's month and year so the
    // day can appear in the list.
    if (date.isValid() && range != bm::DisplayRange::All) {
        navigation->SelectedMonth = date.month();
        navigation->SelectedYear = date.year();
        navigation->SetMonthLabel();
    }
    FilterDaysQuery();
    RepaintCalendar();
    // The account or tag filter may still leave the day out; the list then stays on its first row.
    DataSet& days = dm_.qryDays;
    const int fId = days.fieldIndex(QStringLiteral("IdNoDays"));
    // A missing IdNoDays column (fId < 0) skips the search altogether.
    for (int r = 0; fId >= 0 && r < days.recordCount(); ++r)
        if (days.valueAt(r, fId).toLongLong() == dayId) {
            days.moveTo(r);
            break;
        }
}

void TFormMain::applyTagFilter(const QString& tagFilterSql) {
    TagFilterText = tagFilterSql;
    {
        const QSignalBlocker block(navigation->rbgTags);
        navigation->rbgTags->setItemIndex(0);
    }
    navigation->rbgTagsClick();
}

void TFormMain::daySumChanged() {
    statistics->markStale();
    // A day with a new sum exists, so its trades grid can be used.
    if (!currentDayMissing()) tradesPage->DBGrid2->setEnabled(true);
    RepaintCalendar();
}

void TFormMain::dayTagsChanged() { tagPlates->dayChanged(); }

void TFormMain::spBtnAddTagClick() { frSelectTag->exec(); }

void TFormMain::chartsChanged() {
    // Re-reads the charts only when they are open.
    if (dm_.qryCharts.isActive()) dm_.qryCharts.refresh();
}

void TFormMain::setBusy(bool busy) {
    // These controls start new work or change the list; the settings, about and donation buttons
    // stay usable.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbAccount, DBGrid1, spBtnNewDay, spBtnNewTrade, spBtnAddTag, spBtnImport})
        w->setEnabled(!busy);
    navigation->setBusy(busy);
}

// ------------------------------------------------------------------------------- top bar

void TFormMain::spBtnImportClick() {
    // Does nothing while the import dialog has not been assigned.
    if (frImport) frImport->exec();
}

void TFormMain::spBtnDonationClick() {
    bm::TaskDialogSpec task;
    task.caption = QStringLiteral("Make a Donation");
    task.instruction = QStringLiteral("Donation");
    task.content = QStringLiteral(
        "To use this software, a donation is required. Your support keeps the project alive and ensures ongoing "
        "updates and improvements.If you have not contributed yet, please do so before continuing");
    task.footer = QStringLiteral("Thank you for your support!");
    const QString page = bm::buildAddresses().downloadPage;
    // When the build names no download page, a Yes opens nothing.
    if (bm::messages().taskDialogYesNo(task) && !page.isEmpty()) bm::shellOpen(page);
}
