/*
 * Provides the shared form of the new-trade and edit-trade dialogs and two helpers for the entry
 * dialogs. buildForm creates the controls and binds each to a column of the current row of
 * dm_.qryTrades through link objects, then leaves an empty button row that subclasses fill through
 * addCommandButton. Each non-spontaneous show centres the dialog and calls the subclass's
 * FormActivate. calcCostsAndResult reads the four leg texts and the current market row, then
 * writes the rounded fees and result into the row and the two money edits.
 */
#include "entry/ui/trade_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "store/p_dbmodule.h"
#include "store/trade_calc.h"
#include "widgets/field_links.h"
#include "widgets/journal_host.h"

namespace bm::entry_ui {

// A null main window leaves the dialog where it is. For a main frame at (0,0) of 1000×800 the
// centre is (499,399), so a 400×300 dialog moves to (299,249).
void centreOn(QWidget* dlg, const QWidget* main) {
    if (!main) return;
    const QRect m = main->frameGeometry();
    const QSize s = dlg->frameGeometry().size();
    dlg->move(m.center() - QPoint(s.width() / 2, s.height() / 2));
}

// CustomizeWindowHint limits the frame to the listed hints: a title and a close box, with no
// minimise or maximise button.
Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace bm::entry_ui

namespace {

// Money columns show as the calculation writes them; a value that is not a number shows as stored.
QString moneyText(const QVariant& v) {
    // A numeric 1234.5 shows as "1,234.50" in an English locale; a null value or text goes through
    // textOf unchanged.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return bm::formatMoney(v.toDouble());
        default:
            return bm::DataSet::textOf(v);
    }
}

}  // namespace

TTradeDialog::TTradeDialog(TdbModule& dm, bm::JournalHost& host, QWidget* parent, bool costsEditable)
    : QDialog(parent, bm::entry_ui::fixedDialogFlags()), dm_(dm), host_(host) {
    setModal(true);
    buildForm(costsEditable);
}

void TTradeDialog::buildForm(bool costsEditable) {
    bm::DataSet& trades = dm_.qryTrades;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    auto lineEdit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFixedWidth(110);
        return e;
    };

    dbLookUpMarket = new QComboBox(this);
    dbLookUpMarket->setObjectName(QStringLiteral("dbLookUpMarket"));
    dbLookUpMarket->setMinimumWidth(110);

    auto* direction = new QWidget(this);
    auto* dirLay = new QHBoxLayout(direction);
    dirLay->setContentsMargins(0, 0, 0, 0);
    rbLong = new QRadioButton(QStringLiteral("Long"), direction);
    rbShort = new QRadioButton(QStringLiteral("Short"), direction);
    rbLong->setObjectName(QStringLiteral("rbLong"));
    rbShort->setObjectName(QStringLiteral("rbShort"));
    dirLay->addWidget(rbLong);
    dirLay->addWidget(rbShort);
    dirLay->addStretch(1);

    dbLookUpSetup = new QComboBox(this);
    dbLookUpSetup->setObjectName(QStringLiteral("dbLookUpSetup"));
    dbLookUpSetup->setMaxVisibleItems(15);

    dbEditContScalp = lineEdit(QStringLiteral("dbEditContScalp"));
    dbEditTickScalp = lineEdit(QStringLiteral("dbEditTickScalp"));
    dbEditContRunner = lineEdit(QStringLiteral("dbEditContRunner"));
    dbEditTickRunner = lineEdit(QStringLiteral("dbEditTickRunner"));
    dbEditRemark = new QLineEdit(this);
    dbEditRemark->setObjectName(QStringLiteral("dbEditRemark"));
    dbEditRemark->setMaxLength(50);
    dbMemoNote = new QPlainTextEdit(this);
    dbMemoNote->setObjectName(QStringLiteral("dbMemoNote"));
    dbMemoNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbMemoNote->setTabChangesFocus(true);
    dbMemoNote->setFixedHeight(96);
    dbEditTotalCost = lineEdit(QStringLiteral("dbEditTotalCost"));
    dbEditResult = lineEdit(QStringLiteral("dbEditResult"));
    for (QLineEdit* e : {dbEditTotalCost, dbEditResult}) {
        e->setFocusPolicy(Qt::ClickFocus);  // Tab passes them by
        // Only the edit dialog lets the trader type over the calculated costs and result.
        e->setReadOnly(!costsEditable);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Column 2 stays empty as a gap of at least 16 pixels between the left and right label-edit
    // pairs.
    grid->setColumnMinimumWidth(2, 16);
    int row = 0;
    grid->addWidget(label(QStringLiteral("Market"), dbLookUpMarket), row, 0);
    grid->addWidget(dbLookUpMarket, row++, 1);
    grid->addWidget(label(QStringLiteral("Direction"), rbLong), row, 0);
    grid->addWidget(direction, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Trade setup"), dbLookUpSetup), row, 0);
    grid->addWidget(dbLookUpSetup, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Contract scalp"), dbEditContScalp), row, 0);
    grid->addWidget(dbEditContScalp, row, 1);
    grid->addWidget(label(QStringLiteral("Ticks Scalp"), dbEditTickScalp), row, 3);
    grid->addWidget(dbEditTickScalp, row++, 4);
    grid->addWidget(label(QStringLiteral("Contract runner"), dbEditContRunner), row, 0);
    grid->addWidget(dbEditContRunner, row, 1);
    grid->addWidget(label(QStringLiteral("Tick runner"), dbEditTickRunner), row, 3);
    grid->addWidget(dbEditTickRunner, row++, 4);
    grid->addWidget(label(QStringLiteral("Remark"), dbEditRemark), row, 0);
    grid->addWidget(dbEditRemark, row++, 1, 1, 4);
    QLabel* noteLabel = label(QStringLiteral("Note"), dbMemoNote);
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(noteLabel, row, 0);
    grid->addWidget(dbMemoNote, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Total cost"), dbEditTotalCost), row, 0);
    grid->addWidget(dbEditTotalCost, row, 1);
    grid->addWidget(label(QStringLiteral("Result"), dbEditResult), row, 3);
    grid->addWidget(dbEditResult, row++, 4);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(buttons_);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    using bm::EditLink;
    (new bm::LookupComboLink(dbLookUpMarket, trades, QStringLiteral("Market"), dm_.qryMarket, QStringLiteral("TickId")))
        ->setSorted(true);
    new bm::RadioPairLink(rbLong, rbShort, trades, QStringLiteral("LongOrShort"));
    (new bm::LookupComboLink(dbLookUpSetup, trades, QStringLiteral("TradeSetup"), dm_.qrySetups,
                             QStringLiteral("SetupName")))
        ->setEmptyHint(QStringLiteral("Add setups in Settings \u2192 Trade setups"));
    // The four leg links are kept so that linkOf can find them for setLegText.
    contScalpLink_ = new EditLink(dbEditContScalp, trades, QStringLiteral("ContScalp"));
    tickScalpLink_ = new EditLink(dbEditTickScalp, trades, QStringLiteral("TicksScalp"));
    contRunnerLink_ = new EditLink(dbEditContRunner, trades, QStringLiteral("ContRunner"));
    tickRunnerLink_ = new EditLink(dbEditTickRunner, trades, QStringLiteral("TicksRunner"));
    new EditLink(dbEditRemark, trades, QStringLiteral("Description"));
    new bm::MemoLink(dbMemoNote, trades, QStringLiteral("TradeNote"));
    // The money columns use moneyText, so their display matches what calcCostsAndResult shows.
    new EditLink(dbEditTotalCost, trades, QStringLiteral("SumFees"), moneyText);
    new EditLink(dbEditResult, trades, QStringLiteral("SumTotal"), moneyText);
}

void TTradeDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // a window restored, not a new opening
    bm::entry_ui::centreOn(this, host_.dialogParent());
    FormActivate();
}

QPushButton* TTradeDialog::addCommandButton(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // Like the journal's speed buttons they take no focus: clicking one does not first leave
    // the edit being typed in, and the Tab order stays that of the input controls.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    // Buttons follow the stretch, so they sit at the right in the order they were added.
    buttons_->addWidget(b);
    return b;
}

// Any edit other than the four leg edits has no kept link and yields nullptr.
bm::EditLink* TTradeDialog::linkOf(const QLineEdit* leg) const {
    if (leg == dbEditContScalp) return contScalpLink_;
    if (leg == dbEditTickScalp) return tickScalpLink_;
    if (leg == dbEditContRunner) return contRunnerLink_;
    if (leg == dbEditTickRunner) return tickRunnerLink_;
    return nullptr;
}

// Text set by code goes through here so that the leg's link is marked changed as well; an edit
// without a kept link only gets its text.
void TTradeDialog::setLegText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    if (bm::EditLink* link = linkOf(edit)) link->markChanged();
}

// Example: tick value 12.50, cost 4.50, two scalp contracts at 4 ticks and one runner at 8 ticks
// give 100 + 100 − 3 × 4.50, so fees 13.50 and result 186.50.
void TTradeDialog::calcCostsAndResult() {
    bm::DataSet& trades = dm_.qryTrades;
    bm::DataSet& market = dm_.qryMarket;
    double tickValue = 0, cost = 0;  // without any market row both read as nothing
    if (market.isActive() && market.hasCurrent()) {
        tickValue = market.asFloat(QStringLiteral("TickValue"));
        cost = market.asFloat(QStringLiteral("Cost"));
    }
    // A blank leg becomes "0" rather than making parseLegInteger throw.
    for (QLineEdit* leg : {dbEditTickScalp, dbEditTickRunner, dbEditContScalp, dbEditContRunner})
        if (leg->text().trimmed().isEmpty()) setLegText(leg, QStringLiteral("0"));

    // All four legs are parsed before the row is touched, so invalid text throws and leaves
    // SumFees and SumTotal as they were.
    bm::TradeLegs in;
    in.contScalp = bm::parseLegInteger(dbEditContScalp->text());
    in.ticksScalp = bm::parseLegInteger(dbEditTickScalp->text());
    in.contRunner = bm::parseLegInteger(dbEditContRunner->text());
    in.ticksRunner = bm::parseLegInteger(dbEditTickRunner->text());
    const bm::TradeResult r = bm::calcTrade(in, tickValue, cost);

    if (!trades.isEditing()) trades.edit();
    // The row gets the rounded values; formatMoney rounds the same way, so the edits show exactly
    // what is stored.
    trades.setValue(QStringLiteral("SumFees"), bm::roundMoney(r.fees));
    trades.setValue(QStringLiteral("SumTotal"), bm::roundMoney(r.total));
    dbEditTotalCost->setText(bm::formatMoney(r.fees));
    dbEditResult->setText(bm::formatMoney(r.total));
}
