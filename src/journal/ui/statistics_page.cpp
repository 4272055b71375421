/*
 * Builds the statistics page: a Generate button with a leave-out tag field, charts for the running
 * P&L with its drawdown, the win/loss/break-even shares and per-setup sums, an account balance
 * chart, a key-figures table, a breakdown panel, and CSV export and PDF report commands.
 * GenerateStats snapshots the listed days, feeds each day and its trades into bm::StatisticsRun,
 * with a second run over all days when tags are left out, keeps the results in result_ and all_,
 * and hands them to showResult, which redraws every chart and the table. markStale drops the
 * results and brings back the note asking for a new run; its change counter lets a run in progress
 * see that its snapshot is out of date. Export and report both run Generate first, so they work
 * from the days listed at that moment.
 */
#include "journal/ui/statistics_page.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>

#include "journal/daylist_query.h"
#include "journal/report_pdf.h"
#include "journal/stats_source.h"
#include "journal/trade_export.h"
#include "journal/ui/account_balance_chart.h"
#include "journal/ui/breakdown_panel.h"
#include "journal/ui/chart_theme.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "store/trade_calc.h"
#include "tags/tag_string.h"
#include "widgets/guard.h"

namespace {

// Pie slices and bars, as stored ($00BBGGRR) and as RGB.
const QColor kWinBlue(51, 179, 255);
const QColor kLossRed(255, 90, 51);
const QColor kBeYellow(255, 216, 51);

// The legend is hidden because the pie labels its own slices and the other charts carry one series
// each; markStale also uses this to make fresh charts with the old titles.
QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setBold(true);
    f.setPointSize(11);
    chart->setTitleFont(f);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    return chart;
}

QChartView* makeChart(const QString& objectName, const QString& title, QWidget* parent) {
    auto* view = new QChartView(newChart(title), parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(200, 160);
    return view;
}

// removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
// deleted here; axes() returns a copy, so removing while iterating is fine.
void clearChart(QChart* c) {
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
}

// Uses the current locale's decimal sign with two places, then a space and a percent sign.
QString pct(double v) { return QLocale().toString(v, 'f', 2) + QStringLiteral(" %"); }

// Undoes the busy state of one run, also when it ends in an error.
struct RunScope {
    bm::JournalHost& host;
    QPushButton* button;
    bool& running;
    RunScope(bm::JournalHost& h, QPushButton* b, bool& r) : host(h), button(b), running(r) {
        running = true;
        button->setEnabled(false);
        host.setBusy(true);
    }
    ~RunScope() {
        host.setBusy(false);
        button->setEnabled(true);
        running = false;
    }
};

// pos is the day's row in the list when the snapshot was taken; dateText is ISO whenever the date
// could be parsed, so comparing texts orders by date.
struct ListedDay {
    int pos = 0;
    qint64 id = 0;
    QDate date;
    QString dateText;
    qint64 account = 0;
    QString tags;
    double sum = 0;
};

// A money axis over [lo, hi] with a little room at both ends and round tick values.
QValueAxis* moneyAxis(double lo, double hi, const QFont& font) {
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(font);
    // The padding is 5% of the span but at least 1: for lo -200 and hi 800 it is 50, giving -250
    // to 850 before nice numbers round it; for an all-zero line it gives -1 to 1 so the range
    // never collapses.
    const double pad = std::max(1.0, (hi - lo) * 0.05);
    y->setRange(lo - pad, hi + pad);
    y->applyNiceNumbers();
    return y;
}

}  // namespace

TStatisticsPage::TStatisticsPage(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("tsStatistics"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Generate"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Generate statistics for days selected on left"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    editLeaveOut = new QLineEdit(this);
    editLeaveOut->setObjectName(QStringLiteral("editLeaveOut"));
    editLeaveOut->setPlaceholderText(QStringLiteral("Leave out days tagged…"));
    editLeaveOut->setToolTip(
        QStringLiteral("Tags written as for the tag filter; the days carrying any of them drop "
                       "out of every figure at the next Generate"));
    editLeaveOut->setClearButtonEnabled(true);
    editLeaveOut->setMaximumWidth(220);
    btnExport = new QPushButton(QStringLiteral("Export…"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setToolTip(QStringLiteral("Write the listed days and their trades to a CSV file"));
    btnReport = new QPushButton(QStringLiteral("Report…"), this);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    btnReport->setToolTip(QStringLiteral("Write the generated statistics to a PDF report"));
    top->addWidget(SpeedButton1);
    top->addWidget(editLeaveOut);
    top->addWidget(ProgressBar1, 1);
    top->addWidget(btnExport);
    top->addWidget(btnReport);
    g->addLayout(top, 0, 0, 1, 2);
    lblStale = new QLabel(QStringLiteral("Press Generate for the days listed"), this);
    lblStale->setObjectName(QStringLiteral("lblStale"));
    lblStale->setAlignment(Qt::AlignCenter);
    lblStale->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFF4CC; color: #5A4500; border: 1px solid #E0C060; padding: 6px; font-weight: bold; }"));
    lblWhatIf = new QLabel(this);
    lblWhatIf->setObjectName(QStringLiteral("lblWhatIf"));
    lblWhatIf->hide();
    auto* notes = new QVBoxLayout;
    notes->addWidget(lblStale);
    notes->addWidget(lblWhatIf);
    g->addLayout(notes, 1, 0, 1, 2);

    ChartTotalSum = makeChart(QStringLiteral("ChartTotalSum"), QStringLiteral("P & L"), this);
    ChartWinRate = makeChart(QStringLiteral("ChartWinRate"), QStringLiteral("Winrate"), this);
    ChartSetups = makeChart(QStringLiteral("ChartSetups"), QStringLiteral("Setups"), this);

    auto* keyBox = new QWidget(this);
    auto* kv = new QVBoxLayout(keyBox);
    kv->setContentsMargins(0, 0, 0, 0);
    auto* keyTitle = new QLabel(QStringLiteral("Key figures"), keyBox);
    QFont tf = keyTitle->font();
    tf.setBold(true);
    tf.setPointSize(11);
    keyTitle->setFont(tf);
    keyTitle->setAlignment(Qt::AlignCenter);
    KeyFigures = new QTableWidget(0, 2, keyBox);
    KeyFigures->setObjectName(QStringLiteral("KeyFigures"));
    KeyFigures->setHorizontalHeaderLabels({QStringLiteral("Figure"), QStringLiteral("Value")});
    KeyFigures->verticalHeader()->hide();
    QFont kf = KeyFigures->font();
    kf.setPointSize(8);
    KeyFigures->setFont(kf);
    // Rows are fixed at the 8-point font's height plus 2 pixels, so the table stays compact and
    // the user cannot resize them.
    KeyFigures->verticalHeader()->setMinimumSectionSize(QFontMetrics(kf).height() + 2);
    KeyFigures->verticalHeader()->setDefaultSectionSize(QFontMetrics(kf).height() + 2);
    KeyFigures->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    KeyFigures->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    KeyFigures->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    KeyFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KeyFigures->setSelectionMode(QAbstractItemView::NoSelection);
    KeyFigures->setFocusPolicy(Qt::NoFocus);
    kv->addWidget(keyTitle);
    kv->addWidget(KeyFigures, 1);
    // The key-figure box and the pie share the fixed width of the narrow column.
    keyBox->setFixedWidth(270);
    ChartWinRate->setFixedWidth(270);

    // The line and the setups share the wide column; the pie sits above the key figures.
    auto* wide = new QVBoxLayout;
    wide->addWidget(ChartTotalSum, 3);
    ChartBalance = new TAccountBalanceChart(dm_, this);
    wide->addWidget(ChartBalance, 2);
    wide->addWidget(ChartSetups, 2);
    auto* narrow = new QVBoxLayout;
    ChartWinRate->setFixedHeight(205);
    narrow->addWidget(ChartWinRate);
    narrow->addWidget(keyBox, 1);
    g->addLayout(wide, 2, 0);
    g->addLayout(narrow, 2, 1);
    breakdown = new TBreakdownPanel(this);
    // Ten rows of the breakdown; the charts keep the rest.
    breakdown->setFixedHeight(220);
    g->addWidget(breakdown, 3, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setRowStretch(2, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { bm::guard([this] { GenerateStats(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { bm::guard([this] { ExportClick(); }); });
    connect(btnReport, &QPushButton::clicked, this, [this] { bm::guard([this] { ReportClick(); }); });
    connect(breakdown, &TBreakdownPanel::tagChosen, this,
            [this](const QString& tag) { bm::guard([&] { host_.applyTagFilter(bm::writeTagString({tag})); }); });
    // Nothing generated yet: the empty charts stay, only the note shows.
    stale_ = true;
    // stale_ starts true so the first markStale only counts the change and does not rebuild the
    // empty charts.
    lblStale->show();
}

void TStatisticsPage::markStale() {
    // The counter grows before the early return, so a run in progress sees every change to the
    // list even while the page already counts as stale.
    ++listChanges_;
    if (stale_) return;
    stale_ = true;
    // Taken down rather than left beside a list of other days.
    result_ = bm::StatisticsResult();
    all_ = bm::StatisticsResult();
    // Fresh charts: a chart emptied in place goes on drawing the grid and labels of its old axes.
    for (QChartView* v : {ChartTotalSum, ChartWinRate, ChartSetups}) {
        QChart* old = v->chart();
        v->setChart(newChart(old->title()));
        delete old;
    }
    KeyFigures->setRowCount(0);
    // The breakdown panel is emptied from the just-reset result.
    breakdown->setResult(result_);
    lblWhatIf->hide();
    ProgressBar1->setValue(0);
    lblStale->show();
    // The fresh charts need the current palette applied to them.
    applyPalette();
}

void TStatisticsPage::GenerateStats() {
    if (running_) return;  // a second run never starts inside the first
    RunScope scope(host_, SpeedButton1, running_);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    // Compared with listChanges_ after the loop to tell whether markStale ran while events were
    // processed.
    const quint64 listBefore = listChanges_;

    // The listed days, taken at once: the run lets the window process events and must not
    // depend on the list staying as it was.
    bm::DataSet& days = dm_.qryDays;
    std::vector<ListedDay> listed;
    if (days.isActive()) {
        // These three columns are required and throw when missing; account and tags are optional
        // and give -1 when absent, which the loop checks.
        const int fId = days.fieldIndexOrThrow(QStringLiteral("IdNoDays"));
        const int fDate = days.fieldIndexOrThrow(QStringLiteral("Date"));
        const int fSum = days.fieldIndexOrThrow(QStringLiteral("SumTrades"));
        const int fAcc = days.fieldIndex(QStringLiteral("IdNoAccount"));
        const int fTags = days.fieldIndex(QStringLiteral("Tags"));
        listed.reserve(size_t(days.recordCount()));
        for (int pos = 0; pos < days.recordCount(); ++pos) {
            ListedDay d;
            d.pos = pos;
            d.id = days.valueAt(pos, fId).toLongLong();
            const QVariant dv = days.valueAt(pos, fDate);
            d.dateText = bm::DataSet::textOf(dv);
            // A value that is not a QDate is parsed from its text as an ISO date; a value that
            // fails to parse leaves the date invalid and the raw text as dateText.
            d.date = dv.typeId() == QMetaType::QDate ? dv.toDate() : QDate::fromString(d.dateText, Qt::ISODate);
            if (d.date.isValid()) d.dateText = d.date.toString(Qt::ISODate);
            d.sum = days.valueAt(pos, fSum).toDouble();
            if (fAcc >= 0) d.account = days.valueAt(pos, fAcc).toLongLong();
            if (fTags >= 0) d.tags = bm::DataSet::textOf(days.valueAt(pos, fTags));
            listed.push_back(std::move(d));
        }
    }
    // Ascending date order, as the list's "DateAsc" sorts: date, account, tags.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedDay& a, const ListedDay& b) {
        if (a.dateText != b.dateText) return a.dateText < b.dateText;
        if (a.account != b.account) return a.account < b.account;
        return a.tags < b.tags;
    });
    // The maximum is at least 1, because with no days a bar from 0 to 0 would show as a busy
    // indicator instead of an empty bar.
    ProgressBar1->setMaximum(std::max<int>(1, int(listed.size())));

    QList<qint64> ids;
    ids.reserve(qsizetype(listed.size()));
    for (const ListedDay& d : listed) ids << d.id;
    // Trades are read once for all listed ids and looked up per day below.
    const auto trades = bm::readTradesOfDays(dm_.conBrindlemark, ids);
    const auto tickValues = bm::readTickValues(dm_.conBrindlemark);
    // With days left out, a second run over all of them gives the figures to compare with.
    const QStringList leftOut = bm::tagsToLeaveOut(editLeaveOut->text());
    bm::StatisticsRun run(tickValues), all(tickValues);
    QList<qint64> kept;
    std::vector<std::pair<QDate, double>> sums;

    // Days without trades are given this shared empty vector, so dayTrades can always be a
    // reference.
    static const std::vector<bm::StatsTrade> none;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    int step = 0;
    for (const ListedDay& d : listed) {
        const auto t = trades.constFind(d.id);
        const std::vector<bm::StatsTrade>& dayTrades = t != trades.cend() ? *t : none;
        // The all-days run takes every day, while the main run takes only days carrying none of
        // the left-out tags; those days alone feed the export ids and the report's day sums.
        if (!leftOut.isEmpty()) all.addDay(d.date, d.sum, dayTrades, d.tags);
        if (!bm::carriesAnyTag(d.tags, leftOut)) {
            run.addDay(d.date, d.sum, dayTrades, d.tags);
            kept << d.id;
            sums.emplace_back(d.date, d.sum);
        }
        ++step;
        // The bar moves and the window repaints once the run is under way and then now and then,
        // not at every day of ten years.
        if (step == 1 || sinceEvents.elapsed() >= 40) {
            ProgressBar1->setValue(step);
            // Processing events here is what lets the list change mid-run and lets markStale bump
            // listChanges_.
            QApplication::processEvents();
            sinceEvents.restart();
        }
    }
    // On an abandoned run the previous results stay as markStale left them, and the page remains
    // stale.
    if (listChanges_ != listBefore) return;  // the list changed while the run let events in
    result_ = run.result();
    // Without left-out tags the all-days figures are the main result itself, since the second run
    // was never fed.
    all_ = leftOut.isEmpty() ? result_ : all.result();
    leftOut_ = leftOut;
    listedIds_ = kept;
    listedSums_ = std::move(sums);
    ProgressBar1->setValue(ProgressBar1->maximum());
    showResult();
    // The balance chart spans the first and last listed dates, including days that were left out.
    ChartBalance->showAccount(host_.selectedAccountId(), listed.empty() ? QDate() : listed.front().date,
                              listed.empty() ? QDate() : listed.back().date);
    stale_ = false;
    lblStale->hide();

    // The current day ends on the last day in date order; the list's own order is untouched.
    if (!listed.empty() && days.isActive()) {
        const qint64 lastId = listed.back().id;
        // The id column is looked up again because the list may have been reopened while the run
        // processed events.
        const int fId = days.fieldIndex(QStringLiteral("IdNoDays"));
        for (int pos = 0; pos < days.recordCount(); ++pos)
            if (days.valueAt(pos, fId).toLongLong() == lastId) {
                // moveTo is skipped when the row is already current, so no needless row change is
                // signalled.
                if (days.recNo() != pos) days.moveTo(pos);
                break;
            }
    }
}

void TStatisticsPage::showResult() {
    showLine();
    showPie();
    showSetups();
    showKeyFigures();
    breakdown->setResult(result_);
    // The what-if note appears only when tags were left out, comparing the kept days against all
    // of them.
    lblWhatIf->setVisible(!leftOut_.isEmpty());
    if (!leftOut_.isEmpty()) lblWhatIf->setText(bm::whatIfText(leftOut_, result_, all_));
    applyPalette();
}

// Chart themes and the money colours in the table both follow the palette; the sign stored under
// Qt::UserRole by showKeyFigures lets each value be recoloured without recomputing the figures,
// rows with sign 0 included.
void TStatisticsPage::applyPalette() {
    for (QChartView* v : {ChartTotalSum, ChartWinRate, ChartSetups}) bm::themeChart(v->chart(), palette());
    for (int i = 0; i < KeyFigures->rowCount(); ++i)
        if (QTableWidgetItem* value = KeyFigures->item(i, 1); value && value->data(Qt::UserRole).isValid())
            value->setForeground(bm::moneyInk(palette(), value->data(Qt::UserRole).toInt()));
}

void TStatisticsPage::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can arrive while the constructor is still building the page, before
    // KeyFigures exists.
    if (e->type() == QEvent::PaletteChange && KeyFigures) applyPalette();
}

void TStatisticsPage::showLine() {
    // The x values are point indices, not dates; dates appear only as category labels. lo and hi
    // start at 0, so the y range always includes zero.
    QChart* c = ChartTotalSum->chart();
    clearChart(c);
    auto* s = new QLineSeries;
    s->setObjectName(QStringLiteral("Series1"));
    s->setColor(QColor(0, 128, 255));
    QList<QPointF> pts;
    pts.reserve(qsizetype(result_.line.size()));
    double lo = 0, hi = 0;
    for (size_t i = 0; i < result_.line.size(); ++i) {
        pts << QPointF(double(i), result_.line[i].value);
        lo = std::min(lo, result_.line[i].value);
        hi = std::max(hi, result_.line[i].value);
    }
    s->replace(pts);
    c->addSeries(s);
    // The drawdown below zero, from the running peak by date, under the line.
    auto* upper = new QLineSeries;
    auto* zero = new QLineSeries;
    QList<QPointF> dd, base;
    dd.reserve(qsizetype(result_.drawdownLine.size()));
    for (size_t i = 0; i < result_.drawdownLine.size(); ++i) {
        dd << QPointF(double(i), result_.drawdownLine[i]);
        base << QPointF(double(i), 0);
        lo = std::min(lo, result_.drawdownLine[i]);
    }
    upper->replace(dd);
    zero->replace(base);
    // The area fills between the drawdown line and the zero line.
    auto* drawdown = new QAreaSeries(upper, zero);
    // An area series does not own its lines; it takes them with it as their parent.
    upper->setParent(drawdown);
    zero->setParent(drawdown);
    drawdown->setObjectName(QStringLiteral("SeriesDrawdown"));
    drawdown->setName(QStringLiteral("Drawdown"));
    drawdown->setColor(QColor(255, 90, 51, 90));
    drawdown->setBorderColor(QColor(200, 60, 30));
    c->addSeries(drawdown);
    // Every point has its date; the axis shows a handful of them, evenly spread.
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int n = int(result_.line.size());
    // Inside the ends, so that no date is cut at the chart's edge.
    const int room = std::clamp(ChartTotalSum->width() / 130, 2, 6);  // a date needs about 100 pixels
    const int labels = std::min(n - 1, room);
    for (int k = 1; k <= labels; ++k) {
        // Labels fall strictly inside the ends: with 100 points and 4 labels, i is 99 * k / 5,
        // that is 19, 39, 59 and 79. When the labels would cover every inner point, the added 1
        // shifts them right: 3 points and 2 labels give indices 1 and 2.
        const int i = int(qint64(n - 1) * k / (labels + 1)) + (n - 1 <= labels ? 1 : 0);
        x->append(result_.line[size_t(std::min(i, n - 1))].label, i);
    }
    // The range is at least 0 to 1, so an empty or one-point line still has a valid axis.
    x->setRange(0, std::max(1, n - 1));
    QFont lf = x->labelsFont();
    lf.setPointSize(8);
    x->setLabelsFont(lf);
    auto* y = moneyAxis(lo, hi, lf);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
    drawdown->attachAxis(x);
    drawdown->attachAxis(y);
}

void TStatisticsPage::showPie() {
    QChart* c = ChartWinRate->chart();
    clearChart(c);
    auto* s = new QPieSeries;
    s->setObjectName(QStringLiteral("Series2"));
    // Half the chart's size leaves room around the pie for the labels on their arms.
    s->setPieSize(0.5);
    // Without a trade the shares are undefined: the pie stays empty.
    if (result_.wins + result_.losses + result_.breakEvens > 0) {
        const struct {
            QString label;
            double value;
            QColor color;
        } slices[] = {{QStringLiteral("Win ") + pct(result_.winPct), result_.winPct, kWinBlue},
                      {QStringLiteral("Loss ") + pct(result_.lossPct), result_.lossPct, kLossRed},
                      {QStringLiteral("Be ") + pct(result_.bePct), result_.bePct, kBeYellow}};
        for (const auto& sl : slices) {
            QPieSlice* p = s->append(sl.label, sl.value);
            p->setColor(sl.color);
            p->setBorderColor(Qt::white);
            p->setLabelVisible(true);
            p->setLabelArmLengthFactor(0.12);
            QFont f = p->labelFont();
            f.setPointSize(8);
            p->setLabelFont(f);
        }
    }
    c->addSeries(s);
}

void TStatisticsPage::showSetups() {
    QChart* c = ChartSetups->chart();
    clearChart(c);
    // One set per colour; each setup has its value in the set of its sign and 0 in the other.
    auto* up = new QBarSet(QStringLiteral("0 or above"));
    auto* down = new QBarSet(QStringLiteral("below 0"));
    up->setColor(kWinBlue);
    up->setBorderColor(kWinBlue.darker(120));
    down->setColor(kLossRed);
    down->setBorderColor(kLossRed.darker(120));
    // Signs on the cents, as the calendars judge them; labels all different, or the category
    // axis drops one and the bars shift against their names.
    QStringList keys;
    double lo = 0, hi = 0;
    for (const bm::SetupSum& s : result_.setups) {
        // A setup whose sum's cents sign is negative goes into the down set: a sum of -120.5 adds
        // 0 to up and -120.5 to down, so each category shows exactly one non-zero bar.
        const bool loss = bm::centsSign(s.sum) < 0;
        *up << (loss ? 0.0 : s.sum);
        *down << (loss ? s.sum : 0.0);
        keys << bm::trimControlCodes(s.name);
        lo = std::min(lo, s.sum);
        hi = std::max(hi, s.sum);
    }
    // uniqueSetupLabels makes the names distinct, as the comment above requires for the category
    // axis.
    const QStringList names = bm::uniqueSetupLabels(keys);
    // Lying bars, so that the setups' names stay readable on a narrow page.
    auto* series = new QHorizontalStackedBarSeries;
    series->setObjectName(QStringLiteral("Series3"));
    series->setLabelsVisible(false);
    series->setBarWidth(0.7);
    series->append(up);
    series->append(down);
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    x->setTruncateLabels(false);  // a short chart would otherwise show "..." for every name
    QFont lf = x->labelsFont();
    lf.setPointSize(8);
    x->setLabelsFont(lf);
    auto* y = moneyAxis(lo, hi, lf);
    // Three ticks keep the money labels on the narrow horizontal axis from running into each
    // other.
    y->setTickCount(3);
    c->addAxis(x, Qt::AlignLeft);
    c->addAxis(y, Qt::AlignBottom);
    series->attachAxis(x);
    series->attachAxis(y);
}

void TStatisticsPage::showKeyFigures() {
    const bm::StatisticsResult& r = result_;
    QList<std::pair<QString, QString>> rows;
    // signs runs in step with rows: entry i colours row i, and the helpers below always append to
    // both.
    QList<double> signs;  // colours the money of each row: >0 green, <0 red, 0 plain
    auto money = [&](const QString& name, double v) {
        rows << std::pair{name, bm::formatMoney(v)};
        signs << bm::centsSign(v);
    };
    auto plain = [&](const QString& name, const QString& v) {
        rows << std::pair{name, v};
        signs << 0;
    };
    auto day = [&](const QString& name, const std::optional<bm::DayResult>& d) {
        if (d)
            money(name + QStringLiteral(", ") + bm::shortDateText(d->date), d->net);
        else
            plain(name, QStringLiteral("–"));
    };
    money(QStringLiteral("Net P&L"), r.netPnl);
    plain(QStringLiteral("Days"), QString::number(r.days));
    plain(QStringLiteral("Trades"), QString::number(r.trades));
    plain(QStringLiteral("Winning trades"), QString::number(r.netWinners));
    plain(QStringLiteral("Losing trades"), QString::number(r.netLosers));
    plain(QStringLiteral("Profit factor"),
          r.profitFactor ? QLocale().toString(*r.profitFactor, 'f', 2) : QStringLiteral("–"));
    money(QStringLiteral("Expectancy"), r.expectancy);
    money(QStringLiteral("Average win"), r.averageWin);
    money(QStringLiteral("Average loss"), r.averageLoss);
    money(QStringLiteral("Largest win"), r.largestWin);
    money(QStringLiteral("Largest loss"), r.largestLoss);
    money(QStringLiteral("Maximum drawdown"), r.maxDrawdown);
    // The drawdown is held as a positive amount but shown in the loss colour.
    signs.back() = r.maxDrawdown > 0 ? -1 : 0;
    day(QStringLiteral("Best day"), r.bestDay);
    day(QStringLiteral("Worst day"), r.worstDay);
    for (int d = 1; d <= 7; ++d)
        if (d <= 5 || r.tradesByWeekday[size_t(d - 1)] > 0) money(bm::weekdayName(d), r.byWeekday[size_t(d - 1)]);
    for (const bm::MarketSum& m : r.byMarket)
        money(QStringLiteral("Market ") + (m.market.isEmpty() ? QStringLiteral("(none)") : m.market), m.sum);
    money(QStringLiteral("Scalp legs, gross"), r.scalpGross);
    money(QStringLiteral("Runner legs, gross"), r.runnerGross);
    const bm::Streaks& st = r.breakdowns.streaks;
    plain(QStringLiteral("Longest winning streak"),
          QStringLiteral("%1 days, %2 trades").arg(st.winDays).arg(st.winTrades));
    plain(QStringLiteral("Longest losing streak"),
          QStringLiteral("%1 days, %2 trades").arg(st.lossDays).arg(st.lossTrades));
    plain(QStringLiteral("Current streak"), st.current == 0 ? QStringLiteral("–") : bm::currentStreakText(st));
    // The current streak's row takes the sign of st.current, colouring a winning streak like a
    // gain and a losing one like a loss.
    signs.back() = st.current;
    // The excursion rows appear only when the breakdown has excursion figures.
    if (const auto& e = r.breakdowns.excursion) {
        money(QStringLiteral("Avg MAE, winners"), e->averageMaeWinners);
        money(QStringLiteral("Avg MAE, losers"), e->averageMaeLosers);
        money(QStringLiteral("Avg MFE, winners"), e->averageMfeWinners);
        money(QStringLiteral("Avg MFE, losers"), e->averageMfeLosers);
        plain(QStringLiteral("MFE kept by winners"),
              e->mfeKeptPct ? QLocale().toString(*e->mfeKeptPct, 'f', 1) + QStringLiteral(" %") : QStringLiteral("–"));
    }
    if (!leftOut_.isEmpty()) {
        money(QStringLiteral("Net P&L with all days"), all_.netPnl);
        plain(QStringLiteral("Profit factor with all days"),
              all_.profitFactor ? QLocale().toString(*all_.profitFactor, 'f', 2) : QStringLiteral("–"));
    }

    KeyFigures->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto* name = new QTableWidgetItem(rows[i].first);
        auto* value = new QTableWidgetItem(rows[i].second);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The sign is stored on every value cell so applyPalette can recolour it later; here only
        // non-zero signs get a colour.
        value->setData(Qt::UserRole, signs[i]);
        if (signs[i] != 0) value->setForeground(bm::moneyInk(palette(), signs[i]));
        KeyFigures->setItem(i, 0, name);
        KeyFigures->setItem(i, 1, value);
    }
}

void TStatisticsPage::ExportClick() {
    // The days the list shows now, whatever the last run saw.
    GenerateStats();
    const auto file = bm::messages().saveFileName(QStringLiteral("Export the listed days"), host_.homePath(),
                                                  QStringLiteral("CSV files (*.csv)"));
    if (!file) return;
    QString path = *file;
    // A name typed without a suffix gets .csv; one with any suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    // listedIds_ holds only the kept days, so days carrying a left-out tag are not exported.
    const bm::ExportSummary s = bm::exportTradesCsv(dm_.conBrindlemark, listedIds_, path);
    bm::messages().information(
        QStringLiteral("%1 days with %2 trades written to %3").arg(s.days).arg(s.trades).arg(path));
}

void TStatisticsPage::ReportClick() {
    GenerateStats();
    const auto file = bm::messages().saveFileName(QStringLiteral("Write a report"), host_.homePath(),
                                                  QStringLiteral("PDF files (*.pdf)"));
    if (!file) return;
    QString path = *file;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    bm::ReportInput in;
    in.result = result_;
    in.withAll = all_;
    in.leftOut = leftOut_;
    in.days = listedSums_;
    const bm::DayListState state = host_.dayListState();
    QStringList filter;
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The month index is checked to lie within 1 to 12 before it picks a name; other ranges, or a
    // month outside that span, fall through to the year or to All days.
    if (state.displayRange == bm::DisplayRange::Month && state.selectedMonth >= 1 && state.selectedMonth <= 12)
        filter << QStringLiteral("%1 %2").arg(QLatin1String(months[state.selectedMonth - 1])).arg(state.selectedYear);
    else if (state.displayRange == bm::DisplayRange::Year)
        filter << QString::number(state.selectedYear);
    else
        filter << QStringLiteral("All days");
    QString account = QStringLiteral("All accounts");
    // Only a positive selected account id that matches an item replaces All accounts with that
    // account's name.
    for (const bm::AccountItem& a : host_.accountItems())
        if (state.selectedAccountId > 0 && a.id == state.selectedAccountId)
            account = QStringLiteral("Account ") + a.name;
    filter << account;
    if (state.tagFilterOn && !state.tagFilterText.trimmed().isEmpty())
        filter << QStringLiteral("days carrying ") + state.tagFilterText;
    // The filter parts are joined with a middle dot between spaces.
    in.filterText = filter.join(QStringLiteral(" \u00b7 "));
    const bm::Settings& s = host_.currentSettings();
    in.look.win = s.colorWin;
    in.look.loss = s.colorLoose;
    in.look.colorCalendar = s.colorCalendar;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int pages = 0;
    // If writing the PDF throws, the wait cursor is restored first and the exception passed on, so
    // the caller's guard gets it with the cursor back to normal.
    try {
        pages = bm::writeReportPdf(in, path);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    bm::messages().information(QStringLiteral("The report (%1 pages) was written to %2").arg(pages).arg(path));
}
