#include "app/frMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "charts/ui/chart_commands.h"
#include "charts/ui/chart_pane.h"
#include "entry/ui/p_edittrade.h"
#include "entry/ui/p_newtrade.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/trade_calc.h"
#include "import/ui/p_import.h"
#include "journal/trade_writes.h"
#include "journal/ui/p_daynotes.h"
#include "platform/boolean_text.h"
#include "journal/ui/calendar_panel.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "settings/ui/p_about.h"
#include "settings/ui/p_settings.h"
#include "settings/update_check.h"
#include "store/maintenance.h"
#include "tags/ui/p_selectTag.h"
#include "tags/ui/p_tagselection.h"
#include "tags/ui/tag_plates_panel.h"
#include "widgets/guard.h"
#include "widgets/icons.h"

using bm::DataSet;
using bm::GridColumn;

namespace {
constexpr const char* kDownloadPage = "https://brindlemark.app/download";

QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint, const QString& text = {});
QToolButton* toolButton(QWidget* parent, bm::IconKind icon, const QString& hint, const QString& text = {});
QToolButton* toolButton(QWidget* parent, const QIcon& icon, const QString& hint, const QString& text = {}) {
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    if (!text.isEmpty()) {
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint, const QString& text) {
    return toolButton(parent, parent->style()->standardIcon(icon), hint, text);
}
QToolButton* toolButton(QWidget* parent, bm::IconKind icon, const QString& hint, const QString& text) {
    return toolButton(parent, bm::appIcon(icon), hint, text);
}

QString dateCell(const QVariant& v) {
    const QDate d = QDate::fromString(DataSet::textOf(v).left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? bm::shortDateText(d) : DataSet::textOf(v);
}
}  // namespace

TFormMain::TFormMain(TdbModule& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setWindowTitle(QStringLiteral("Brindlemark"));
    buildUi();
    frSelectTag = new TfrSelectTag(dm_, *this, this);
    frTagSelection = new TfrTagSelection(dm_, *this, this);
    resize(1280, 800);
    integrityCheck_ = new bm::BackgroundIntegrityCheck(this);
    connect(integrityCheck_, &bm::BackgroundIntegrityCheck::finished, this, [](bool ok, const QString& error) {
        if (!error.isEmpty())
            bm::messages().error(error);
        else if (!ok)
            bm::messages().plain(QStringLiteral("Database integrity check failed!"));
    });
}

void TFormMain::waitForIntegrityCheck() { integrityCheck_->wait(); }

TFormMain::~TFormMain() = default;

// ------------------------------------------------------------------------------- layout

QWidget* TFormMain::buildTopBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlTop"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(6, 4, 6, 4);
    spBtnNewDay = toolButton(bar, bm::IconKind::NewDay, QStringLiteral("Add a new trading day"));
    spBtnNewTrade = toolButton(bar, bm::IconKind::NewTrade, QStringLiteral("Add a new trade"));
    spBtnNewChart = toolButton(bar, bm::IconKind::NewChart, QStringLiteral("Add a new chart"));
    lay->addWidget(spBtnNewDay);
    lay->addWidget(spBtnNewTrade);
    lay->addWidget(spBtnNewChart);
    lay->addStretch(1);
    lblUpdate = new QLabel(bar);
    lblUpdate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUpdate->setStyleSheet(QStringLiteral("color: blue;"));
    lay->addWidget(lblUpdate);
    lay->addSpacing(12);
    lay->addWidget(new QLabel(QStringLiteral("Account"), bar));
    cbAccount = new QComboBox(bar);
    cbAccount->setMinimumWidth(180);
    lay->addWidget(cbAccount);
    lay->addSpacing(12);
    spBtnImport = toolButton(bar, bm::IconKind::Import, QStringLiteral("Import trades from file"));
    spBtnSettings = toolButton(bar, bm::IconKind::Settings, QStringLiteral("Open settings"));
    spBtnDonation = toolButton(
        bar, bm::IconKind::Donation,
        QStringLiteral("If you enjoy my software, consider making a donation to help keep it free and updated."));
    spBtnAbout = toolButton(bar, bm::IconKind::About, QStringLiteral("License and version number"));
    for (auto* b : {spBtnImport, spBtnSettings, spBtnDonation, spBtnAbout}) lay->addWidget(b);

    connect(spBtnNewDay, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnNewDayClick(); }); });
    connect(spBtnNewTrade, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnNewTradeClick(); }); });
    connect(spBtnDonation, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnDonationClick(); }); });
    connect(cbAccount, &QComboBox::activated, this, [this] { bm::guard([this] { cbAccountChange(); }); });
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

    auto* nav = new QFrame(left);
    nav->setObjectName(QStringLiteral("pnlNavigation"));
    nav->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(nav);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(6);
    sbMonthPrior = toolButton(nav, QStyle::SP_ArrowLeft, QStringLiteral("Previous month"));
    sbMonthNext = toolButton(nav, QStyle::SP_ArrowRight, QStringLiteral("Next month"));
    sbYearPrior = toolButton(nav, QStyle::SP_ArrowLeft, QStringLiteral("Previous year"));
    sbYearNext = toolButton(nav, QStyle::SP_ArrowRight, QStringLiteral("Next year"));
    sbCurrentDay = toolButton(nav, bm::IconKind::Today, QStringLiteral("Current month"), QStringLiteral("Today"));
    lblMonth = new QLabel(nav);
    lblYear = new QLabel(nav);
    for (QLabel* l : {lblMonth, lblYear}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(96);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 1);
        l->setFont(f);
    }
    g->addWidget(sbMonthPrior, 0, 0);
    g->addWidget(lblMonth, 0, 1);
    g->addWidget(sbMonthNext, 0, 2);
    g->addWidget(sbYearPrior, 0, 3);
    g->addWidget(lblYear, 0, 4);
    g->addWidget(sbYearNext, 0, 5);
    g->addWidget(sbCurrentDay, 0, 6);
    g->setColumnStretch(7, 1);

    rbgDisplayRange = new bm::RadioGroup(QStringLiteral("Display selected"),
                                         {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("All")}, nav);
    rbgDisplaySort = new bm::RadioGroup(QStringLiteral("Sort"), {QStringLiteral("Asc"), QStringLiteral("Desc")}, nav);
    rbgTags = new bm::RadioGroup(QStringLiteral("Filter tags"), {QStringLiteral("Yes"), QStringLiteral("No")}, nav);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbgDisplayRange, 3);
    radios->addWidget(rbgDisplaySort, 2);
    radios->addWidget(rbgTags, 2);
    g->addLayout(radios, 1, 0, 1, 8);
    btnFilterTags = new QPushButton(QStringLiteral("Filter on tags"), nav);
    g->addWidget(btnFilterTags, 2, 0, 1, 8);
    v->addWidget(nav);

    DBGrid1 = new bm::DBGrid(dm_.qryDays,
                             {GridColumn{QStringLiteral("Date"), QStringLiteral("Date"), Qt::AlignLeft | Qt::AlignVCenter,
                                         dateCell, 90},
                              GridColumn{QStringLiteral("Description"), QStringLiteral("Description"),
                                         Qt::AlignLeft | Qt::AlignVCenter, {}, 200},
                              GridColumn{QStringLiteral("SumTrades"), QStringLiteral("P & L"),
                                         Qt::AlignRight | Qt::AlignVCenter, bm::formatMoneyCell, 80}},
                             left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEmptyText(QStringLiteral("No trading days to show.\nAdd one with the calendar button at the top left."));
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->dataModel()->cellBackground = [this](const QString& field, const QVariant& v) {
        return field == QLatin1String("SumTrades") ? resultCellColor(settings.colorDay, v) : QVariant();
    };
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Delete trading day"), this, [this] { bm::guard([this] { DeleteTradingDayClick(); }); });
        m.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { bm::guard([this] { DBGrid1DblClick(); }); });
    v->addWidget(DBGrid1, 1);

    calendar = new TCalendarPanel(dm_, *this, left);
    pnlCalendar = calendar;
    v->addWidget(pnlCalendar);

    auto* tagRow = new QHBoxLayout;
    spBtnAddTag = toolButton(left, bm::IconKind::Tags, QStringLiteral("Add or remove tags for selected day"),
                             QStringLiteral("Tags"));
    pnlTags = new QWidget(left);
    pnlTags->setObjectName(QStringLiteral("pnlTags"));
    pnlTags->setMinimumHeight(28);
    auto* tagsLayout = new QVBoxLayout(pnlTags);
    tagsLayout->setContentsMargins(0, 0, 0, 0);
    tagPlates = new TagPlatesPanel(dm_.qryDays, pnlTags);
    tagsLayout->addWidget(tagPlates);
    tagRow->addWidget(spBtnAddTag, 0, Qt::AlignTop);
    tagRow->addWidget(pnlTags, 1);
    v->addLayout(tagRow);

    connect(sbMonthPrior, &QToolButton::clicked, this, [this] { bm::guard([this] { sbMonthPriorClick(); }); });
    connect(sbMonthNext, &QToolButton::clicked, this, [this] { bm::guard([this] { sbMonthNextClick(); }); });
    connect(sbYearPrior, &QToolButton::clicked, this, [this] { bm::guard([this] { sbYearPriorClick(); }); });
    connect(sbYearNext, &QToolButton::clicked, this, [this] { bm::guard([this] { sbYearNextClick(); }); });
    connect(sbCurrentDay, &QToolButton::clicked, this, [this] { bm::guard([this] { sbCurrentDayClick(); }); });
    connect(rbgDisplayRange, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgDisplayRangeClick(); }); });
    connect(rbgDisplaySort, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgDisplaySortClick(); }); });
    connect(rbgTags, &bm::RadioGroup::clicked, this, [this] { bm::guard([this] { rbgTagsClick(); }); });
    connect(spBtnAddTag, &QToolButton::clicked, this, [this] { bm::guard([this] { spBtnAddTagClick(); }); });
    connect(btnFilterTags, &QPushButton::clicked, this, [this] { bm::guard([this] { btnFilterTagsClick(); }); });
    return left;
}

QWidget* TFormMain::buildTradesPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid2 = new bm::DBGrid(
        dm_.qryTrades,
        {GridColumn{QStringLiteral("Market"), QStringLiteral("Market"), Qt::AlignLeft | Qt::AlignVCenter, {}, 70},
         GridColumn{QStringLiteral("TradeSetup"), QStringLiteral("Setup"), Qt::AlignLeft | Qt::AlignVCenter, {}, 110},
         GridColumn{QStringLiteral("LongOrShort"), QStringLiteral("Type"), Qt::AlignLeft | Qt::AlignVCenter,
                    [](const QVariant& v) {
                        if (!v.isValid() || v.isNull()) return QString();
                        return bm::readBooleanText(DataSet::textOf(v)).value_or(false) ? QStringLiteral("Long") : QStringLiteral("Short");
                    },
                    55},
         GridColumn{QStringLiteral("ContScalp"), QStringLiteral("Scalp"), right, bm::formatIntCell, 55},
         GridColumn{QStringLiteral("TicksScalp"), QStringLiteral("Ticks"), right, bm::formatIntCell, 55},
         GridColumn{QStringLiteral("ContRunner"), QStringLiteral("Runner"), right, bm::formatIntCell, 55},
         GridColumn{QStringLiteral("TicksRunner"), QStringLiteral("Ticks"), right, bm::formatIntCell, 55},
         GridColumn{QStringLiteral("SumFees"), QStringLiteral("Costs"), right, bm::formatMoneyCell, 70},
         GridColumn{QStringLiteral("SumTotal"), QStringLiteral("Result"), right, bm::formatMoneyCell, 80},
         GridColumn{QStringLiteral("Description"), QStringLiteral("Note"), Qt::AlignLeft | Qt::AlignVCenter, {}, 0}},
        page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEmptyText(QStringLiteral("No trades on this day."));
    DBGrid2->dataModel()->cellBackground = [this](const QString& field, const QVariant& v) {
        return field == QLatin1String("SumTotal") ? resultCellColor(settings.colorTrade, v) : QVariant();
    };
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Delete selected trade"), this,
                    [this] { bm::guard([this] { DeleteSelectedTradeClick(); }); });
        m.addAction(QStringLiteral("Delete all trades for this date"), this,
                    [this] { bm::guard([this] { DeleteAllTradesClick(); }); });
        m.exec(DBGrid2->viewport()->mapToGlobal(p));
    });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { bm::guard([this] { DBGrid2DblClick(); }); });

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(DBGrid2);
    auto* lower = new QWidget(split);
    auto* h = new QHBoxLayout(lower);
    h->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = new bm::DBGrid(dm_.qryCharts,
                             {GridColumn{QStringLiteral("Description"), QStringLiteral("Chart name"),
                                         Qt::AlignLeft | Qt::AlignVCenter, {}, 0}},
                             lower);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setMaximumWidth(260);
    DBMemoTradeNote = new QPlainTextEdit(lower);
    DBMemoTradeNote->setReadOnly(true);
    DBMemoTradeNote->setPlaceholderText(QStringLiteral("Trade note"));
    new bm::MemoLink(DBMemoTradeNote, dm_.qryTrades, QStringLiteral("TradeNote"));
    chartPane = new TChartPane(dm_, lower);
    h->addWidget(DBGrid3);
    h->addWidget(DBMemoTradeNote, 1);
    h->addWidget(chartPane, 3);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split);
    return page;
}

void TFormMain::buildUi() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTopBar());
    auto* split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(buildLeftPanel());
    PageControl1 = new QTabWidget(split);
    tsDayNotes = new QWidget(PageControl1);
    auto* notesLayout = new QVBoxLayout(tsDayNotes);
    notesLayout->setContentsMargins(4, 4, 4, 4);
    dayNotes = new TDayNotesPage(
        dm_.qryDays, [this] { return bm::joinPath(HomePath_, settings.fileTemplate); }, tsDayNotes);
    notesLayout->addWidget(dayNotes);
    tsTradesCharts = buildTradesPage();
    chartCommands = new TChartCommands(dm_, *this, *chartPane, this);
    chartCommands->attach(spBtnNewChart, DBGrid3);
    statistics = new TStatisticsPage(dm_, *this, PageControl1);
    tsStatistics = statistics;
    PageControl1->addTab(tsDayNotes, QStringLiteral("Day notes"));
    PageControl1->addTab(tsTradesCharts, QStringLiteral("Trades and charts"));
    PageControl1->addTab(tsStatistics, QStringLiteral("Statistics"));
    split->addWidget(PageControl1);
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

void TFormMain::ReadSettings() { settings = bm::readSettings(HomePath_, defaultColorWin, defaultColorLoose); }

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
        SetCurrentDate();
        // Selecting the choices runs their handlers; here a failing one must end the start-up.
        auto select = [](bm::RadioGroup* g, int index, const std::function<void()>& handler) {
            {
                const QSignalBlocker block(g);
                g->setItemIndex(index);
            }
            handler();
        };
        // The day list is built once, below, when every choice and the indexes are in place.
        select(rbgDisplayRange, int(bm::DisplayRange::Month), [this] { setNavigationEnabled(); });
        select(rbgDisplaySort, 1, [this] { rbgDisplaySortClick(); });
        select(rbgTags, 1, [] {});
        TagFilterText.clear();
        dm_.qryMarket.open();
        dm_.qryAccounts.open();
        PopulateCbAccount();
        dm_.qrySetups.open();
        // The check reads the whole file; it runs on a connection of its own and reports when done.
        integrityCheck_->start(dm_.conBrindlemark.path());
        bm::initializeIndexes(dm_.qryTemp);
        FilterDaysQuery();
        showDayNotesPage();
        setWindowTitle(QStringLiteral("Brindlemark"));
    });
}

// Made at their first use and kept: the start-up does not pay for windows it may never show.
TFrSettings* TFormMain::settingsDialog() {
    if (!frSettings) frSettings = new TFrSettings(dm_, *this, this);
    return frSettings;
}

TfrAbout* TFormMain::aboutDialog() {
    if (!frAbout) frAbout = new TfrAbout(*this, this);
    return frAbout;
}

void TFormMain::RemoteCheckUpdate() {
    if (!updateFetch_) {
        updateFetch_ = new bm::RemoteVersionFetch(this);
        connect(updateFetch_, &bm::RemoteVersionFetch::finished, this, [this](const QString& remote) {
            const QString text = bm::updateLabelText(CurrentVersion_, remote);
            if (!text.isEmpty()) lblUpdate->setText(text);
        });
    }
    // The answer arrives through the event loop: the request never holds the window's opening.
    updateFetch_->start();
}

bool TFormMain::updateCheckRunning() const { return updateFetch_ && updateFetch_->running(); }

void TFormMain::FormClose() {
    if (closed_) return;
    closed_ = true;
    integrityCheck_->cancel();
    for (DataSet* d : {&dm_.qryTrades, &dm_.qryCharts, &dm_.qryDays, &dm_.qryMarket}) d->close();
    dm_.conBrindlemark.close();
}

void TFormMain::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
}

// ------------------------------------------------------------------------------- day list

bm::DayListState TFormMain::dayListState() const {
    bm::DayListState s;
    s.selectedMonth = SelectedMonth;
    s.selectedYear = SelectedYear;
    s.selectedAccountId = SelectedAccountId;
    s.tagFilterText = TagFilterText;
    s.displayRange = static_cast<bm::DisplayRange>(rbgDisplayRange->itemIndex());
    s.tagFilterOn = rbgTags->itemIndex() == 0;
    return s;
}

void TFormMain::writePendingDay(const std::function<void()>& undoChoice) {
    try {
        dm_.qryDays.postPending();
    } catch (...) {
        // The list still shows the former choice: so does the control the user just changed.
        if (undoChoice) undoChoice();
        throw;
    }
}

void TFormMain::FilterDaysQuery() {
    DataSet& days = dm_.qryDays;
    // A day note typed but not yet saved is written before the list is rebuilt, not dropped.
    days.postPending();
    // The day list first, so its details are fetched while they are still held back.
    bm::ControlsDisabled quiet({&days, &dm_.qryCharts, &dm_.qryTrades, &dm_.qryMarket});
    bm::reopenDayList(days, dayListState());
    dm_.reopenDetails();
    quiet.resume();
}

void TFormMain::SetMonthLabel() {
    lblMonth->setText(bm::monthName(SelectedMonth));
    lblYear->setText(QString::number(SelectedYear));
}

void TFormMain::SetCurrentDate() {
    const QDate t = bm::today();
    SelectedMonth = t.month();
    SelectedYear = t.year();
    SetMonthLabel();
}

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
            if (fActive >= 0 && active.toLongLong() != 1) continue;
            const int id = int(acc.valueAt(r, fId).toLongLong());
            cbAccount->addItem(DataSet::textOf(acc.valueAt(r, fName)), id);
            if (id == SelectedAccountId) select = cbAccount->count() - 1;
        }
    }
    cbAccount->setCurrentIndex(select);
    // Show the account in force; when it is gone or inactive, the filter falls back to all, and
    // the list follows the selector at once.
    if (select == 0 && SelectedAccountId != 0) {
        SelectedAccountId = 0;
        if (dm_.qryDays.isActive()) {
            FilterDaysQuery();
            RepaintCalendar();
        }
    }
}

void TFormMain::cbAccountChange() {
    writePendingDay([this] { cbAccount->setCurrentIndex(std::max(0, cbAccount->findData(SelectedAccountId))); });
    if (cbAccount->currentIndex() >= 0) SelectedAccountId = cbAccount->currentData().toInt();
    FilterDaysQuery();
    RepaintCalendar();
}

void TFormMain::setNavigationEnabled() {
    const bm::DisplayRange range = dayListState().displayRange;
    const bool month = range == bm::DisplayRange::Month;
    const bool year = month || range == bm::DisplayRange::Year;
    sbMonthPrior->setEnabled(month);
    sbMonthNext->setEnabled(month);
    sbYearPrior->setEnabled(year);
    sbYearNext->setEnabled(year);
    sbCurrentDay->setEnabled(year);
    lblMonth->setVisible(month);
    lblYear->setVisible(year);
}

namespace {
void restoreChoice(bm::RadioGroup* g, int index) {
    const QSignalBlocker block(g);
    g->setItemIndex(index);
}
}  // namespace

void TFormMain::rbgDisplayRangeClick() {
    if (rbgDisplayRange->itemIndex() < 0) return;
    writePendingDay([this] { restoreChoice(rbgDisplayRange, rangeShown_); });
    rangeShown_ = rbgDisplayRange->itemIndex();
    FilterDaysQuery();
    setNavigationEnabled();
    RepaintCalendar();
}

void TFormMain::rbgDisplaySortClick() {
    if (rbgDisplaySort->itemIndex() < 0) return;
    writePendingDay([this] { restoreChoice(rbgDisplaySort, sortShown_); });
    sortShown_ = rbgDisplaySort->itemIndex();
    dm_.qryDays.setIndexName(sortShown_ == 0 ? QStringLiteral("DateAsc") : QStringLiteral("DateDesc"));
}

void TFormMain::rbgTagsClick() {
    if (rbgTags->itemIndex() < 0) return;
    writePendingDay([this] { restoreChoice(rbgTags, tagsShown_); });
    tagsShown_ = rbgTags->itemIndex();
    FilterDaysQuery();
    RepaintCalendar();
}

void TFormMain::showMonth(int month, int year) {
    // Written before the month or year changes: a failed write leaves label and list together.
    writePendingDay();
    SelectedMonth = month;
    SelectedYear = year;
    SetMonthLabel();
    FilterDaysQuery();
    RepaintCalendar();
}

void TFormMain::sbMonthNextClick() {
    int month = SelectedMonth, year = SelectedYear;
    bm::stepMonth(month, year, 1);
    showMonth(month, year);
}

void TFormMain::sbMonthPriorClick() {
    int month = SelectedMonth, year = SelectedYear;
    bm::stepMonth(month, year, -1);
    showMonth(month, year);
}

void TFormMain::sbYearNextClick() { showMonth(SelectedMonth, bm::stepYear(SelectedYear, 1)); }

void TFormMain::sbYearPriorClick() { showMonth(SelectedMonth, bm::stepYear(SelectedYear, -1)); }

void TFormMain::sbCurrentDayClick() {
    const QDate t = bm::today();
    showMonth(t.month(), t.year());
}

void TFormMain::RepaintCalendar() {
    if (calendar) calendar->RepaintCalendar();
}

// ------------------------------------------------------------------------------- commands

bool TFormMain::currentDayMissing() const {
    const DataSet& days = dm_.qryDays;
    return !days.isActive() || !days.hasCurrent() || days.asString(QStringLiteral("Date")).trimmed().isEmpty();
}

QString TFormMain::currentDayDateText() const {
    if (currentDayMissing()) return {};
    return bm::shortDateText(dm_.qryDays.asDate(QStringLiteral("Date")));
}

void TFormMain::showTradesPage() { PageControl1->setCurrentWidget(tsTradesCharts); }
void TFormMain::showDayNotesPage() { PageControl1->setCurrentWidget(tsDayNotes); }

QVariant TFormMain::resultCellColor(bool switchOn, const QVariant& value) const {
    if (!switchOn || !value.isValid() || value.isNull()) return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Colour by the value shown: a sum of cents that shows as 0.00 is break-even.
    const double shown = bm::roundMoney(d);
    if (!ok || shown == 0.0) return {};
    return bm::toQColor(shown > 0 ? settings.colorWin : settings.colorLoose);
}

void TFormMain::spBtnNewDayClick() {
    if (frNewTradeDay) frNewTradeDay->openForNewDay();
}

void TFormMain::DBGrid1DblClick() {
    if (frNewTradeDay && !currentDayMissing()) frNewTradeDay->openForCurrentDay();
}

void TFormMain::DeleteTradingDayClick() {
    if (!bm::messages().confirmYesNo(QStringLiteral("Do you really want to delete this trading day?"))) return;
    if (!bm::messages().confirmYesNo(
            QStringLiteral("This will delete all trades and charts for the selected day. Are you sure?")))
        return;
    DataSet& days = dm_.qryDays;
    if (days.isEmpty()) throw bm::Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The day and everything that hangs off it go together or not at all.
    try {
        bm::deleteDayWithDetails(dm_.conBrindlemark, days, {&dm_.qryTrades, &dm_.qryCharts});
    } catch (...) {
        // The rows in memory no longer match the rolled-back file: read the list again.
        bm::guard([this] { FilterDaysQuery(); });
        throw;
    }
    RepaintCalendar();
}

void TFormMain::spBtnNewTradeClick() {
    if (currentDayMissing()) {
        bm::messages().information(QStringLiteral("You must select a day before register a new trade"));
        return;
    }
    dm_.qryTrades.append();
    dm_.qryTrades.setValue(QStringLiteral("LongOrShort"), true);
    if (!frNewTrade) return;
    frNewTrade->setWindowTitle(QStringLiteral("Add a trade - ") + currentDayDateText());
    frNewTrade->exec();
}

void TFormMain::DBGrid2DblClick() {
    // With no trade to show, typing in the dialog would start a new, empty trade of the day.
    if (!dm_.qryTrades.isActive() || dm_.qryTrades.isEmpty()) return;
    dm_.reopenMarkets();
    if (!frEditTrade) return;
    frEditTrade->setWindowTitle(QStringLiteral("Edit a trade - ") + currentDayDateText());
    frEditTrade->exec();
}

// The trades and the day sum are written together; a "No" still stores the sum afresh.
void TFormMain::DeleteSelectedTradeClick() {
    if (bm::messages().confirmYesNo(QStringLiteral("Do you want to delete this trade")))
        bm::deleteTradeWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades);
    else
        updatetotalsum();
    daySumChanged();
}

void TFormMain::DeleteAllTradesClick() {
    if (bm::messages().confirmYesNo(QStringLiteral("Do you want to delete all trades for the selected date")))
        bm::deleteAllTradesWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades);
    else
        updatetotalsum();
    daySumChanged();
}

void TFormMain::updatetotalsum() {
    bm::writeTradesWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades, [] {});
}

// ------------------------------------------------------------------------------- host

void TFormMain::settingsChanged() {
    ReadSettings();
    for (bm::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3}) g->viewport()->update();
    RepaintCalendar();
}

QList<bm::AccountItem> TFormMain::accountItems() const {
    QList<bm::AccountItem> items;
    for (int i = 0; i < cbAccount->count(); ++i) items.append({cbAccount->itemData(i).toInt(), cbAccount->itemText(i)});
    return items;
}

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

void TFormMain::applyTagFilter(const QString& tagFilterSql) {
    TagFilterText = tagFilterSql;
    {
        const QSignalBlocker block(rbgTags);
        rbgTags->setItemIndex(0);
    }
    rbgTagsClick();
}

void TFormMain::daySumChanged() {
    if (!currentDayMissing()) DBGrid2->setEnabled(true);
    RepaintCalendar();
}

void TFormMain::dayTagsChanged() { tagPlates->dayChanged(); }

void TFormMain::spBtnAddTagClick() { frSelectTag->exec(); }

// The dialog hands a confirmed choice to applyTagFilter, which rebuilds the list.
void TFormMain::btnFilterTagsClick() { frTagSelection->exec(); }

void TFormMain::chartsChanged() {
    if (dm_.qryCharts.isActive()) dm_.qryCharts.refresh();
}

void TFormMain::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbAccount, rbgDisplayRange, rbgDisplaySort, rbgTags, DBGrid1,
                                                      spBtnNewDay, spBtnNewTrade, spBtnAddTag, btnFilterTags, spBtnImport})
        w->setEnabled(!busy);
    if (busy)
        for (QWidget* w : std::initializer_list<QWidget*>{sbMonthPrior, sbMonthNext, sbYearPrior, sbYearNext, sbCurrentDay})
            w->setEnabled(false);
    else
        setNavigationEnabled();
}

// ------------------------------------------------------------------------------- top bar

void TFormMain::spBtnImportClick() {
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
    if (bm::messages().taskDialogYesNo(task)) bm::shellOpen(QString::fromLatin1(kDownloadPage));
}
