/*
 * Edits one account's rule set in a modal dialog. Execute loads the saved rules, or starting
 * values, into the controls and runs the dialog. updateEnabled keeps each value field usable only
 * while its check box is ticked. Save turns the controls into an AccountRules, lets rulesProblem
 * veto it, stores it and closes. Remove rules asks first, then deletes the set and closes. Both
 * handlers run inside bm::guard, and an Error thrown before accept() leaves the dialog unaccepted.
 */
#include "settings/ui/account_rules_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "journal/account_rules_store.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "store/trade_calc.h"
#include "widgets/guard.h"

namespace {

// An amount as the trader types it: with the locale's separators, or plain digits and a point.
double amountOf(const QLineEdit* e, const QString& what) {
    // Blank text is an error rather than zero, so a ticked rule never gets an amount nobody typed.
    const QString text = e->text().trimmed();
    if (text.isEmpty()) throw bm::Error(QStringLiteral("Please enter the %1.").arg(what));
    bool ok = false;
    // The locale's reading is tried first; only text it rejects is read again with the C locale,
    // which takes a point as the decimal separator.
    double v = QLocale().toDouble(text, &ok);
    if (!ok) v = QLocale::c().toDouble(text, &ok);
    // Infinity and NaN texts are rejected as well.
    if (!ok || !std::isfinite(v))
        throw bm::Error(QStringLiteral("'%1' is not a valid amount for the %2.").arg(text, what));
    return v;
}

QString amountText(double v) { return bm::formatMoney(v); }

QLineEdit* amountEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    return e;
}

// Lays the widgets side by side with no margins, so the row lines up with single-widget form rows;
// a trailing stretch keeps them at the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) h->addWidget(x);
    h->addStretch(1);
    return w;
}

}  // namespace

TFrAccountRules::TFrAccountRules(TdbModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrAccountRules"));
    setWindowTitle(QStringLiteral("Account rules"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);

    editStart = amountEdit(this, QStringLiteral("editStart"));
    form->addRow(QStringLiteral("Starting balance"), editStart);
    dateFrom = new QDateEdit(this);
    dateFrom->setObjectName(QStringLiteral("dateFrom"));
    dateFrom->setCalendarPopup(true);
    dateFrom->setDisplayFormat(bm::shortDateFormat());
    form->addRow(QStringLiteral("Rules count from"), dateFrom);

    cbTarget = new QCheckBox(QStringLiteral("Profit target"), this);
    editTarget = amountEdit(this, QStringLiteral("editTarget"));
    form->addRow(cbTarget, editTarget);
    cbDailyLoss = new QCheckBox(QStringLiteral("Daily loss limit"), this);
    editDailyLoss = amountEdit(this, QStringLiteral("editDailyLoss"));
    form->addRow(cbDailyLoss, editDailyLoss);
    cbMaxLoss = new QCheckBox(QStringLiteral("Maximum loss"), this);
    editMaxLoss = amountEdit(this, QStringLiteral("editMaxLoss"));
    cbMaxLossKind = new QComboBox(this);
    // Each item carries its MaxLossKind as int data. updateEnabled and rulesFromControls read the
    // kind from that data, while load selects by index and relies on this item order.
    cbMaxLossKind->addItem(QStringLiteral("Static"), int(bm::MaxLossKind::Static));
    cbMaxLossKind->addItem(QStringLiteral("Trailing end of day"), int(bm::MaxLossKind::TrailingEod));
    form->addRow(cbMaxLoss, row(this, {editMaxLoss, cbMaxLossKind}));
    editTrailStop = amountEdit(this, QStringLiteral("editTrailStop"));
    editTrailStop->setToolTip(QStringLiteral("Empty: the starting balance"));
    form->addRow(QStringLiteral("    Floor stops rising at balance"), editTrailStop);
    cbConsistency = new QCheckBox(QStringLiteral("Consistency: best day at most"), this);
    editConsistency = amountEdit(this, QStringLiteral("editConsistency"));
    editConsistency->setMaximumWidth(70);
    form->addRow(cbConsistency,
                 row(this, {editConsistency, new QLabel(QStringLiteral("% of the total profit"), this)}));
    cbMinDays = new QCheckBox(QStringLiteral("Minimum trading days"), this);
    spinMinDays = new QSpinBox(this);
    // The lower bound 1 matches the value load shows when no minimum is stored.
    spinMinDays->setRange(1, 9999);
    form->addRow(cbMinDays, spinMinDays);
    v->addLayout(form);

    lblIntraday = new QLabel(
        QStringLiteral(
            "Rules are checked at each day's close: intraday limits cannot be checked from end-of-day results."),
        this);
    lblIntraday->setObjectName(QStringLiteral("lblIntraday"));
    QFont small = lblIntraday->font();
    small.setItalic(true);
    lblIntraday->setFont(small);
    v->addWidget(lblIntraday);

    auto* buttons = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("Remove rules"), this);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnSave->setDefault(true);
    buttons->addWidget(btnClear);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    v->addLayout(buttons);

    // Every change of a tick box or of the loss kind re-runs updateEnabled, so the enabled state
    // never lags behind the choices.
    for (QCheckBox* c : {cbTarget, cbDailyLoss, cbMaxLoss, cbConsistency, cbMinDays})
        connect(c, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(cbMaxLossKind, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { bm::guard([this] { btnSaveClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { bm::guard([this] { btnClearClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrAccountRules::updateEnabled() {
    editTarget->setEnabled(cbTarget->isChecked());
    editDailyLoss->setEnabled(cbDailyLoss->isChecked());
    editMaxLoss->setEnabled(cbMaxLoss->isChecked());
    cbMaxLossKind->setEnabled(cbMaxLoss->isChecked());
    // The floor level only applies to a trailing maximum loss, so it needs both the tick and the
    // trailing kind.
    editTrailStop->setEnabled(cbMaxLoss->isChecked() &&
                              cbMaxLossKind->currentData().toInt() == int(bm::MaxLossKind::TrailingEod));
    editConsistency->setEnabled(cbConsistency->isChecked());
    spinMinDays->setEnabled(cbMinDays->isChecked());
}

void TFrAccountRules::load(int accountId, const QString& accountName) {
    // The id is kept for saving and removing, which both act on this account.
    accountId_ = accountId;
    setWindowTitle(QStringLiteral("Rules of ") + accountName);
    bm::Database& db = dm_.conBrindlemark;
    const std::optional<bm::AccountRules> r = bm::loadAccountRules(db, accountId);
    const auto set = [](QCheckBox* c, QLineEdit* e, const std::optional<double>& v) {
        c->setChecked(v.has_value());
        e->setText(v ? amountText(*v) : QString());
    };
    editStart->setText(r ? amountText(r->start) : QString());
    // A new set counts from the account's first day, or from today for an account still empty.
    dateFrom->setDate(r ? r->from : bm::firstDayOfAccount(db, accountId).value_or(bm::today()));
    set(cbTarget, editTarget, r ? r->target : std::nullopt);
    set(cbDailyLoss, editDailyLoss, r ? r->dailyLossLimit : std::nullopt);
    set(cbMaxLoss, editMaxLoss, r ? r->maxLoss : std::nullopt);
    // Index 1 is the trailing item by the constructor's order; with no stored set, or a static
    // kind, Static is selected.
    cbMaxLossKind->setCurrentIndex(r && r->maxLossKind == bm::MaxLossKind::TrailingEod ? 1 : 0);
    editTrailStop->setText(r && r->trailStop ? amountText(*r->trailStop) : QString());
    cbConsistency->setChecked(r && r->consistencyPct);
    editConsistency->setText(r && r->consistencyPct ? QLocale().toString(*r->consistencyPct, 'g', 6) : QString());
    cbMinDays->setChecked(r && r->minTradingDays);
    spinMinDays->setValue(r && r->minTradingDays ? *r->minTradingDays : 1);
    // Remove rules is offered only when a stored set exists.
    btnClear->setEnabled(r.has_value());
    // Called explicitly because setChecked emits toggled only when the state changes; without this
    // call, a box already in its loaded state would leave its field's enabled state stale.
    updateEnabled();
}

void TFrAccountRules::Execute(int accountId, const QString& accountName) {
    load(accountId, accountName);
    // Centres the dialog over its parent before showing it modally.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    exec();
}

bm::AccountRules TFrAccountRules::rulesFromControls() const {
    // Fields of unticked rules stay empty even if their boxes hold text, so they are not stored.
    bm::AccountRules r;
    r.accountId = accountId_;
    // The starting balance is read first and is always required, so a blank one stops the save
    // before any rule is looked at.
    r.start = amountOf(editStart, QStringLiteral("starting balance"));
    r.from = dateFrom->date();
    if (cbTarget->isChecked()) r.target = amountOf(editTarget, QStringLiteral("profit target"));
    if (cbDailyLoss->isChecked()) r.dailyLossLimit = amountOf(editDailyLoss, QStringLiteral("daily loss limit"));
    if (cbMaxLoss->isChecked()) {
        r.maxLoss = amountOf(editMaxLoss, QStringLiteral("maximum loss"));
        r.maxLossKind = bm::MaxLossKind(cbMaxLossKind->currentData().toInt());
        // An empty floor field leaves trailStop unset, which the tooltip shows as the starting
        // balance; a static kind ignores the field.
        if (r.maxLossKind == bm::MaxLossKind::TrailingEod && !editTrailStop->text().trimmed().isEmpty())
            r.trailStop = amountOf(editTrailStop, QStringLiteral("level the floor stops at"));
    }
    if (cbConsistency->isChecked()) r.consistencyPct = amountOf(editConsistency, QStringLiteral("consistency share"));
    if (cbMinDays->isChecked()) r.minTradingDays = spinMinDays->value();
    // Any text rulesProblem returns is thrown as an Error, so such rules are never saved.
    const QString problem = bm::rulesProblem(r);
    if (!problem.isEmpty()) throw bm::Error(problem);
    return r;
}

void TFrAccountRules::btnSaveClick() {
    // The rules are built and checked before saveAccountRules runs, so a bad entry writes nothing;
    // accept() follows only a save that returned.
    bm::saveAccountRules(dm_.conBrindlemark, rulesFromControls());
    accept();
}

void TFrAccountRules::btnClearClick() {
    // Answering No leaves the dialog open and the rules unchanged.
    if (!bm::messages().confirmYesNo(QStringLiteral("Remove the rules of this account?"))) return;
    bm::clearAccountRules(dm_.conBrindlemark, accountId_);
    accept();
}
