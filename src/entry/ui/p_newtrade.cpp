#include "entry/ui/p_newtrade.h"

#include <QFocusEvent>

#include "journal/trade_writes.h"
#include "settings/settings_values.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrNewTrade::TfrNewTrade(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : TTradeDialog(dm, host, parent, false) {
    setObjectName(QStringLiteral("frNewTrade"));

    SpeedButton1 = addCommandButton(QStringLiteral("Save"));
    SpeedButton2 = addCommandButton(QStringLiteral("Cancel"));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton2Click(); }); });

    QWidget* order[] = {dbLookUpMarket, rbLong,         rbShort,          dbLookUpSetup, dbEditContScalp,
                        dbEditTickScalp, dbEditContRunner, dbEditTickRunner, dbEditRemark,  dbMemoNote};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* e : {dbEditContScalp, dbEditTickScalp, dbEditContRunner, dbEditTickRunner})
        e->installEventFilter(this);
}

void TfrNewTrade::FormActivate() {
    open_ = true;
    bm::guard([this] {
        // Every new trade starts from the trader's usual legs, never from the previous trade.
        const bm::LegDefaults d = bm::readLegDefaults(host_.homePath());
        setLegText(dbEditContScalp, d.contractScalp);
        setLegText(dbEditContRunner, d.contractRunner);
        setLegText(dbEditTickScalp, d.targetScalp);
        setLegText(dbEditTickRunner, d.targetRunner);
        if (!dm_.qryTrades.isEditing()) dm_.qryTrades.edit();
    });
    dbLookUpMarket->setFocus(Qt::OtherFocusReason);
}

void TfrNewTrade::CalcTrade() { calcCostsAndResult(); }

bool TfrNewTrade::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Switching to another window or opening a pop-up does not leave the edit.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            legExit(qobject_cast<QLineEdit*>(watched));
    }
    return QDialog::eventFilter(watched, e);
}

void TfrNewTrade::legExit(QLineEdit* edit) {
    if (!open_ || inExit_ || !isVisible() || !edit) return;
    inExit_ = true;
    if (edit == dbEditContScalp)
        dbEditContScalpExit();
    else if (edit == dbEditContRunner)
        dbeditContRunnerExit();
    else if (edit == dbEditTickScalp)
        dbEditTickScalpExit();
    else if (edit == dbEditTickRunner)
        dbEditTickRunnerExit();
    inExit_ = false;
}

void TfrNewTrade::dbEditContScalpExit() { bm::guard([this] { CalcTrade(); }); }

void TfrNewTrade::dbeditContRunnerExit() { bm::guard([this] { CalcTrade(); }); }

void TfrNewTrade::dbEditTickScalpExit() {
    bm::guard([this] {
        // A leg without contracts has no ticks; only the plain "0" counts as none.
        if (dbEditContScalp->text() == QLatin1String("0")) setLegText(dbEditTickScalp, "0");
        CalcTrade();
    });
}

void TfrNewTrade::dbEditTickRunnerExit() {
    bm::guard([this] {
        if (dbEditContRunner->text() == QLatin1String("0")) setLegText(dbEditTickRunner, "0");
        CalcTrade();
    });
}

void TfrNewTrade::SpeedButton1Click() {
    bm::DataSet& trades = dm_.qryTrades;
    const bool saved = bm::guard([&] {
        if (!trades.isEditing()) trades.edit();
        // Always from the legs as they stand now, even if the last edit was never left.
        CalcTrade();
        // The trade and its day's sum are stored together; the new trade stays the one shown.
        bm::saveTradeWithDaySum(dm_.conBrindlemark, dm_.qryDays, trades);
    });
    if (!saved) return;  // the message is shown; the trade stays open for correction
    bm::guard([&] { host_.daySumChanged(); });
    host_.showTradesPage();
    finish(QDialog::Accepted);
}

void TfrNewTrade::SpeedButton2Click() {
    bm::guard([this] { dm_.qryTrades.cancel(); });
    finish(QDialog::Rejected);
}

void TfrNewTrade::reject() { SpeedButton2Click(); }

void TfrNewTrade::finish(int result) {
    open_ = false;  // the focus leaving with the window is no exit of a leg edit
    QDialog::done(result);
}
