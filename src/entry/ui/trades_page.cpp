/*
 * Builds the "Trades and charts" page and carries out its commands on the current day's trades.
 * The trades grid, the read-only note memo and both trade dialogs work on dm_.qryTrades, so the
 * row that is current there is the one shown, edited or deleted. The new and edit dialogs open
 * modally only once the page has been handed them through frNewTrade and frEditTrade. Both delete
 * commands end by calling host_.daySumChanged(), whether the answer was Yes or No.
 */
#include "entry/ui/trades_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "charts/ui/chart_pane.h"
#include "entry/ui/p_edittrade.h"
#include "entry/ui/p_newtrade.h"
#include "journal/daylist_query.h"
#include "journal/trade_writes.h"
#include "platform/boolean_text.h"
#include "platform/messages.h"
#include "store/p_dbmodule.h"
#include "widgets/dbgrid.h"
#include "widgets/field_links.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"
#include "widgets/result_color.h"

using bm::DataSet;
using bm::GridColumn;

TTradesPage::TTradesPage(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid2 = new bm::DBGrid(
        dm_.qryTrades,
        {GridColumn{QStringLiteral("Market"), QStringLiteral("Market"), Qt::AlignLeft | Qt::AlignVCenter, {}, 60},
         GridColumn{QStringLiteral("TradeSetup"), QStringLiteral("Setup"), Qt::AlignLeft | Qt::AlignVCenter, {}, 100},
         GridColumn{QStringLiteral("LongOrShort"), QStringLiteral("Type"), Qt::AlignLeft | Qt::AlignVCenter,
                    [](const QVariant& v) {
                        if (!v.isValid() || v.isNull()) return QString();
                        // A null cell shows empty. Text that readBooleanText reads as true shows
                        // "Long". False and text it cannot read both show "Short", because of
                        // value_or(false).
                        return bm::readBooleanText(DataSet::textOf(v)).value_or(false) ? QStringLiteral("Long")
                                                                                       : QStringLiteral("Short");
                    },
                    50},
         GridColumn{QStringLiteral("ContScalp"), QStringLiteral("Scalp"), right, bm::formatIntCell, 48},
         GridColumn{QStringLiteral("TicksScalp"), QStringLiteral("Ticks"), right, bm::formatIntCell, 48},
         GridColumn{QStringLiteral("ContRunner"), QStringLiteral("Runner"), right, bm::formatIntCell, 48},
         GridColumn{QStringLiteral("TicksRunner"), QStringLiteral("Ticks"), right, bm::formatIntCell, 48},
         GridColumn{QStringLiteral("SumFees"), QStringLiteral("Costs"), right, bm::formatMoneyCell, 64},
         GridColumn{QStringLiteral("SumTotal"), QStringLiteral("Result"), right, bm::formatMoneyCell, 72},
         GridColumn{QStringLiteral("Description"), QStringLiteral("Note"), Qt::AlignLeft | Qt::AlignVCenter, {}, 60}},
        this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEmptyText(QStringLiteral("No trades on this day."));
    // Only SumTotal cells get a background. The settings are fetched on every call, so a changed
    // trade colour applies at the next repaint without rebuilding the grid.
    DBGrid2->dataModel()->cellBackground = [this](const QString& field, const QVariant& v) {
        const bm::Settings& s = host_.currentSettings();
        return field == QLatin1String("SumTotal") ? bm::resultCellColor(s, s.colorTrade, v) : QVariant();
    };
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built afresh on each request. For a scroll area the requested position is in
    // viewport coordinates, which is why it is mapped from the viewport to the screen.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Delete selected trade"), this,
                    [this] { bm::guard([this] { DeleteSelectedTradeClick(); }); });
        m.addAction(QStringLiteral("Delete all trades for this date"), this,
                    [this] { bm::guard([this] { DeleteAllTradesClick(); }); });
        m.exec(DBGrid2->viewport()->mapToGlobal(p));
    });
    // A double-click anywhere on the grid opens the edit dialog for whichever trade row is
    // current.
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { bm::guard([this] { DBGrid2DblClick(); }); });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGrid2);
    auto* lower = new QWidget(split);
    auto* h = new QHBoxLayout(lower);
    h->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = new bm::DBGrid(
        dm_.qryCharts,
        {GridColumn{
            QStringLiteral("Description"), QStringLiteral("Chart name"), Qt::AlignLeft | Qt::AlignVCenter, {}, 0}},
        lower);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setMaximumWidth(260);
    // Bound through MemoLink to TradeNote, the memo follows the current trade. It is read-only, so
    // the note can only be changed in the trade dialogs.
    DBMemoTradeNote = new QPlainTextEdit(lower);
    DBMemoTradeNote->setReadOnly(true);
    DBMemoTradeNote->setPlaceholderText(QStringLiteral("Trade note"));
    new bm::MemoLink(DBMemoTradeNote, dm_.qryTrades, QStringLiteral("TradeNote"));
    chartPane = new TChartPane(dm_, lower);
    h->addWidget(DBGrid3);
    h->addWidget(DBMemoTradeNote, 1);
    h->addWidget(chartPane, 3);
    split->addWidget(lower);
    // The trades grid gets three parts of the height and the lower row two. Within the lower row
    // the note and the chart pane share the width 1:3, and the chart grid is capped at 260 pixels.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split);
}

void TTradesPage::spBtnNewTradeClick() {
    // With no day selected, nothing is appended and the user only sees the message.
    if (bm::currentDayMissing(dm_.qryDays)) {
        bm::messages().information(QStringLiteral("You must select a day before register a new trade"));
        return;
    }
    dm_.qryTrades.append();
    // A new trade starts as Long, so the dialog's radio pair opens with Long checked.
    dm_.qryTrades.setValue(QStringLiteral("LongOrShort"), true);
    if (!frNewTrade) return;
    // The title carries the date of the current day, so the user sees which day the trade goes to.
    frNewTrade->setWindowTitle(QStringLiteral("Add a trade - ") + bm::currentDayDateText(dm_.qryDays));
    frNewTrade->exec();
}

void TTradesPage::DBGrid2DblClick() {
    // With no trade to show, typing in the dialog would start a new, empty trade of the day.
    if (!dm_.qryTrades.isActive() || dm_.qryTrades.isEmpty()) return;
    // The markets are reopened before the dialog shows, because its Market combo looks up
    // dm_.qryMarket.
    dm_.reopenMarkets();
    if (!frEditTrade) return;
    frEditTrade->setWindowTitle(QStringLiteral("Edit a trade - ") + bm::currentDayDateText(dm_.qryDays));
    frEditTrade->exec();
}

// The trades and the day sum are written together; a "No" still stores the sum afresh.
void TTradesPage::DeleteSelectedTradeClick() {
    if (bm::messages().confirmYesNo(QStringLiteral("Do you want to delete this trade")))
        bm::deleteTradeWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades);
    else
        updatetotalsum();
    // Runs after either branch, so the host refreshes its day sum even when the user answered No.
    host_.daySumChanged();
}

void TTradesPage::DeleteAllTradesClick() {
    // Same flow as deleting one trade: Yes deletes the day's trades together with the day sum, No
    // rewrites the sum.
    if (bm::messages().confirmYesNo(QStringLiteral("Do you want to delete all trades for the selected date")))
        bm::deleteAllTradesWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades);
    else
        updatetotalsum();
    host_.daySumChanged();
}

void TTradesPage::updatetotalsum() {
    // Writes the trades and the day sum with a callback that does nothing.
    bm::writeTradesWithDaySum(dm_.conBrindlemark, dm_.qryDays, dm_.qryTrades, [] {});
}
