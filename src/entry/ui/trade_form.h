#pragma once
// The controls both trade dialogs share: their layout, their bindings to the current trade and
// the calculation of costs and result from the four leg edits.
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entry/trade_calc.h"
#include "store/p_dbmodule.h"
#include "widgets/field_links.h"

namespace bm::entry_ui {

struct TradeForm {
    QComboBox* market = nullptr;
    QRadioButton* rbLong = nullptr;
    QRadioButton* rbShort = nullptr;
    QComboBox* setup = nullptr;
    QLineEdit* contScalp = nullptr;
    QLineEdit* tickScalp = nullptr;
    QLineEdit* contRunner = nullptr;
    QLineEdit* tickRunner = nullptr;
    QLineEdit* remark = nullptr;
    QPlainTextEdit* note = nullptr;
    QLineEdit* totalCost = nullptr;
    QLineEdit* result = nullptr;
    QHBoxLayout* buttons = nullptr;

    EditLink* contScalpLink = nullptr;
    EditLink* tickScalpLink = nullptr;
    EditLink* contRunnerLink = nullptr;
    EditLink* tickRunnerLink = nullptr;
};

// Money columns show as the calculation writes them; a value that is not a number shows as stored.
inline QString moneyText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return formatMoney(v.toDouble());
        default:
            return DataSet::textOf(v);
    }
}

inline QPushButton* commandButton(QDialog* dlg, const QString& caption) {
    auto* b = new QPushButton(caption, dlg);
    // Like the journal's speed buttons they take no focus: clicking one does not first leave
    // the edit being typed in, and the Tab order stays that of the input controls.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

// Builds the controls top to bottom and binds each to its column of the current trade.
inline void buildTradeForm(QDialog* dlg, TdbModule& dm, TradeForm& f, bool costsEditable) {
    DataSet& trades = dm.qryTrades;
    auto label = [dlg](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, dlg);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    auto lineEdit = [dlg](const QString& name) {
        auto* e = new QLineEdit(dlg);
        e->setObjectName(name);
        e->setFixedWidth(110);
        return e;
    };

    f.market = new QComboBox(dlg);
    f.market->setObjectName(QStringLiteral("dbLookUpMarket"));
    f.market->setMinimumWidth(110);

    auto* direction = new QWidget(dlg);
    auto* dirLay = new QHBoxLayout(direction);
    dirLay->setContentsMargins(0, 0, 0, 0);
    f.rbLong = new QRadioButton(QStringLiteral("Long"), direction);
    f.rbShort = new QRadioButton(QStringLiteral("Short"), direction);
    f.rbLong->setObjectName(QStringLiteral("rbLong"));
    f.rbShort->setObjectName(QStringLiteral("rbShort"));
    dirLay->addWidget(f.rbLong);
    dirLay->addWidget(f.rbShort);
    dirLay->addStretch(1);

    f.setup = new QComboBox(dlg);
    f.setup->setObjectName(QStringLiteral("dbLookUpSetup"));
    f.setup->setMaxVisibleItems(15);

    f.contScalp = lineEdit(QStringLiteral("dbEditContScalp"));
    f.tickScalp = lineEdit(QStringLiteral("dbEditTickScalp"));
    f.contRunner = lineEdit(QStringLiteral("dbEditContRunner"));
    f.tickRunner = lineEdit(QStringLiteral("dbEditTickRunner"));
    f.remark = new QLineEdit(dlg);
    f.remark->setObjectName(QStringLiteral("dbEditRemark"));
    f.remark->setMaxLength(50);
    f.note = new QPlainTextEdit(dlg);
    f.note->setObjectName(QStringLiteral("dbMemoNote"));
    f.note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.note->setTabChangesFocus(true);
    f.note->setFixedHeight(96);
    f.totalCost = lineEdit(QStringLiteral("dbEditTotalCost"));
    f.result = lineEdit(QStringLiteral("dbEditResult"));
    for (QLineEdit* e : {f.totalCost, f.result}) {
        e->setFocusPolicy(Qt::ClickFocus);  // Tab passes them by
        e->setReadOnly(!costsEditable);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(2, 16);
    int row = 0;
    grid->addWidget(label(QStringLiteral("Market"), f.market), row, 0);
    grid->addWidget(f.market, row++, 1);
    grid->addWidget(label(QStringLiteral("Direction"), f.rbLong), row, 0);
    grid->addWidget(direction, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Trade setup"), f.setup), row, 0);
    grid->addWidget(f.setup, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Contract scalp"), f.contScalp), row, 0);
    grid->addWidget(f.contScalp, row, 1);
    grid->addWidget(label(QStringLiteral("Ticks Scalp"), f.tickScalp), row, 3);
    grid->addWidget(f.tickScalp, row++, 4);
    grid->addWidget(label(QStringLiteral("Contract runner"), f.contRunner), row, 0);
    grid->addWidget(f.contRunner, row, 1);
    grid->addWidget(label(QStringLiteral("Tick runner"), f.tickRunner), row, 3);
    grid->addWidget(f.tickRunner, row++, 4);
    grid->addWidget(label(QStringLiteral("Remark"), f.remark), row, 0);
    grid->addWidget(f.remark, row++, 1, 1, 4);
    QLabel* noteLabel = label(QStringLiteral("Note"), f.note);
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(noteLabel, row, 0);
    grid->addWidget(f.note, row++, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("Total cost"), f.totalCost), row, 0);
    grid->addWidget(f.totalCost, row, 1);
    grid->addWidget(label(QStringLiteral("Result"), f.result), row, 3);
    grid->addWidget(f.result, row++, 4);

    f.buttons = new QHBoxLayout;
    f.buttons->addStretch(1);

    auto* outer = new QVBoxLayout(dlg);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(12);
    outer->addLayout(grid);
    outer->addLayout(f.buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    new LookupComboLink(f.market, trades, QStringLiteral("Market"), dm.qryMarket, QStringLiteral("TickId"));
    new RadioPairLink(f.rbLong, f.rbShort, trades, QStringLiteral("LongOrShort"));
    new LookupComboLink(f.setup, trades, QStringLiteral("TradeSetup"), dm.qrySetups, QStringLiteral("SetupName"));
    f.contScalpLink = new EditLink(f.contScalp, trades, QStringLiteral("ContScalp"));
    f.tickScalpLink = new EditLink(f.tickScalp, trades, QStringLiteral("TicksScalp"));
    f.contRunnerLink = new EditLink(f.contRunner, trades, QStringLiteral("ContRunner"));
    f.tickRunnerLink = new EditLink(f.tickRunner, trades, QStringLiteral("TicksRunner"));
    new EditLink(f.remark, trades, QStringLiteral("Description"));
    new MemoLink(f.note, trades, QStringLiteral("TradeNote"));
    new EditLink(f.totalCost, trades, QStringLiteral("SumFees"), moneyText);
    new EditLink(f.result, trades, QStringLiteral("SumTotal"), moneyText);
}

// A text the dialog puts into a leg edit reaches the record like a typed one.
inline void setLegText(QLineEdit* edit, EditLink* link, const QString& text) {
    edit->setText(text);
    link->markChanged();
}

// Costs and result of the trade from the four leg edits and the current market row. A leg that
// is not a whole number throws before anything is computed; the result edits then keep their
// texts. The rounded values go into the record at once, so what is stored is what is shown.
inline void calcTradeForm(TradeForm& f, DataSet& trades, DataSet& market) {
    double tickValue = 0, cost = 0;  // without any market row both read as nothing
    if (market.isActive() && market.hasCurrent()) {
        tickValue = market.asFloat(QStringLiteral("TickValue"));
        cost = market.asFloat(QStringLiteral("Cost"));
    }
    const std::pair<QLineEdit*, EditLink*> legs[] = {{f.tickScalp, f.tickScalpLink},
                                                     {f.tickRunner, f.tickRunnerLink},
                                                     {f.contScalp, f.contScalpLink},
                                                     {f.contRunner, f.contRunnerLink}};
    for (const auto& [edit, link] : legs)
        if (edit->text().trimmed().isEmpty()) setLegText(edit, link, QStringLiteral("0"));

    TradeLegs in;
    in.contScalp = parseLegInteger(f.contScalp->text());
    in.ticksScalp = parseLegInteger(f.tickScalp->text());
    in.contRunner = parseLegInteger(f.contRunner->text());
    in.ticksRunner = parseLegInteger(f.tickRunner->text());
    const TradeResult r = calcTrade(in, tickValue, cost);

    if (!trades.isEditing()) trades.edit();
    trades.setValue(QStringLiteral("SumFees"), roundMoney(r.fees));
    trades.setValue(QStringLiteral("SumTotal"), roundMoney(r.total));
    f.totalCost->setText(formatMoney(r.fees));
    f.result->setText(formatMoney(r.total));
}

// Makes the trade with this id the current row again (the day sum walks the list to its end).
inline void gotoTrade(DataSet& trades, const QVariant& id) {
    const int f = trades.fieldIndex(QStringLiteral("IdNoTrade"));
    if (f < 0 || !id.isValid() || id.isNull()) return;
    for (int r = 0; r < trades.recordCount(); ++r)
        if (trades.valueAt(r, f) == id) {
            trades.moveTo(r);
            return;
        }
}

// Centres a dialog on the main window.
inline void centreOn(QWidget* dlg, const QWidget& main) {
    const QRect m = main.frameGeometry();
    const QSize s = dlg->frameGeometry().size();
    dlg->move(m.center() - QPoint(s.width() / 2, s.height() / 2));
}

inline Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace bm::entry_ui
