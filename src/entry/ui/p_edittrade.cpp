#include "entry/ui/p_edittrade.h"

#include "journal/trade_writes.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrEditTrade::TfrEditTrade(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : TTradeDialog(dm, host, parent, true) {
    setObjectName(QStringLiteral("frEditTrade"));

    SpeedButton3 = addCommandButton(QStringLiteral("Calculate"));
    SpeedButton1 = addCommandButton(QStringLiteral("Save"));
    SpeedButton2 = addCommandButton(QStringLiteral("Cancel"));
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton3Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { bm::guard([this] { SpeedButton2Click(); }); });

    QWidget* order[] = {rbLong,           rbShort,          dbLookUpSetup, dbEditContScalp, dbEditTickScalp,
                        dbEditContRunner, dbEditTickRunner, dbEditRemark,  dbMemoNote,      dbLookUpMarket};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QLineEdit* money : {dbEditTotalCost, dbEditResult})
        connect(money, &QLineEdit::textEdited, this, [this] { typedByHand_ = true; });
}

// The trade is shown as stored; editing starts with the first keystroke or command.
// The stored costs and result count as calculated from the stored legs: an imported trade keeps
// the result of its export file unless its legs or market are changed.
void TfrEditTrade::FormActivate() {
    calculatedFrom_ = calculationInputs();
    typedByHand_ = false;
    (rbShort->isChecked() ? rbShort : rbLong)->setFocus(Qt::OtherFocusReason);
}

QStringList TfrEditTrade::calculationInputs() const {
    return {dbEditContScalp->text(), dbEditTickScalp->text(), dbEditContRunner->text(), dbEditTickRunner->text(),
            dbLookUpMarket->currentText()};
}

void TfrEditTrade::CalcTrade() {
    calcCostsAndResult();
    calculatedFrom_ = calculationInputs();
    typedByHand_ = false;
}

// Shows the figures in the record being edited; only "Save" stores them.
void TfrEditTrade::SpeedButton3Click() {
    dm_.qryTrades.edit();
    CalcTrade();
}

void TfrEditTrade::SpeedButton1Click() {
    bm::DataSet& trades = dm_.qryTrades;
    const bool saved = bm::guard([&] {
        trades.edit();
        if (!typedByHand_ && calculationInputs() != calculatedFrom_) CalcTrade();
        bm::saveTradeWithDaySum(dm_.conBrindlemark, dm_.qryDays, trades);
    });
    if (!saved) return;
    bm::guard([&] { host_.daySumChanged(); });
    finish(QDialog::Accepted);
}

void TfrEditTrade::SpeedButton2Click() {
    bm::guard([this] { dm_.qryTrades.cancel(); });
    finish(QDialog::Rejected);
}

void TfrEditTrade::reject() { SpeedButton2Click(); }

void TfrEditTrade::finish(int result) { QDialog::done(result); }
