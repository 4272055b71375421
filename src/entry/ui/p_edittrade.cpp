#include "entry/ui/p_edittrade.h"

#include <QShowEvent>

#include "app/frMain.h"
#include "platform/error.h"
#include "store/p_dbmodule.h"

TfrEditTrade::TfrEditTrade(TdbModule& dm, TFormMain& main, QWidget* parent)
    : QDialog(parent, bm::entry_ui::fixedDialogFlags()), dm_(dm), main_(main) {
    setObjectName(QStringLiteral("frEditTrade"));
    setModal(true);
    bm::entry_ui::buildTradeForm(this, dm_, form_, true);
    dbLookUpMarket = form_.market;
    rbLong = form_.rbLong;
    rbShort = form_.rbShort;
    dbLookUpSetup = form_.setup;
    dbEditContScalp = form_.contScalp;
    dbEditTickScalp = form_.tickScalp;
    dbEditContRunner = form_.contRunner;
    dbEditTickRunner = form_.tickRunner;
    dbEditRemark = form_.remark;
    dbMemoNote = form_.note;
    dbEditTotalCost = form_.totalCost;
    dbEditResult = form_.result;

    SpeedButton3 = bm::entry_ui::commandButton(this, QStringLiteral("Calculate"));
    SpeedButton1 = bm::entry_ui::commandButton(this, QStringLiteral("Save"));
    SpeedButton2 = bm::entry_ui::commandButton(this, QStringLiteral("Cancel"));
    form_.buttons->addWidget(SpeedButton3);
    form_.buttons->addWidget(SpeedButton1);
    form_.buttons->addWidget(SpeedButton2);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });

    QWidget* order[] = {rbLong,           rbShort,          dbLookUpSetup, dbEditContScalp, dbEditTickScalp,
                        dbEditContRunner, dbEditTickRunner, dbEditRemark,  dbMemoNote,      dbLookUpMarket};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrEditTrade::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    bm::entry_ui::centreOn(this, main_);
    FormActivate();
}

// The trade is shown as stored; editing starts with the first keystroke or command.
void TfrEditTrade::FormActivate() { (rbShort->isChecked() ? rbShort : rbLong)->setFocus(Qt::OtherFocusReason); }

void TfrEditTrade::CalcTrade() { bm::entry_ui::calcTradeForm(form_, dm_.qryTrades, dm_.qryMarket); }

void TfrEditTrade::SpeedButton3Click() {
    bm::DataSet& trades = dm_.qryTrades;
    const bool posted = TFormMain::guarded([&] {
        trades.edit();
        CalcTrade();
        trades.post();
    });
    if (!posted) return;
    const QVariant id = trades.value(QStringLiteral("IdNoTrade"));
    TFormMain::guarded([this] { main_.updatetotalsum(); });
    // The dialog stays open on this trade, though the sum has walked the list to its end.
    bm::entry_ui::gotoTrade(trades, id);
}

void TfrEditTrade::SpeedButton1Click() {
    bm::DataSet& trades = dm_.qryTrades;
    // The edits' values as they stand: costs and result are not recalculated here.
    const bool posted = TFormMain::guarded([&] {
        trades.edit();
        trades.post();
    });
    if (!posted) return;
    const QVariant id = trades.value(QStringLiteral("IdNoTrade"));
    TFormMain::guarded([this] { main_.updatetotalsum(); });
    bm::entry_ui::gotoTrade(trades, id);
    finish(QDialog::Accepted);
}

void TfrEditTrade::SpeedButton2Click() {
    TFormMain::guarded([this] { dm_.qryTrades.cancel(); });
    finish(QDialog::Rejected);
}

void TfrEditTrade::reject() { SpeedButton2Click(); }

void TfrEditTrade::finish(int result) { QDialog::done(result); }
