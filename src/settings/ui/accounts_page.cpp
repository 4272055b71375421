/*
 * Lets the user manage the accounts in the shared accounts query of the data module. Each command
 * works on the query's current row and ends in store(), which cancels the row when posting throws.
 * Adding and renaming both pass the typed name through isUsableAccountName. Deleting asks twice,
 * removes the account through deleteAccountCascade, then refreshes the query and tells the host.
 * Rules are edited in a TFrAccountRules dialog that is created on first use and then reused.
 */
#include "settings/ui/accounts_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "settings/accounts.h"
#include "settings/ui/account_rules_dialog.h"
#include "widgets/guard.h"
#include "widgets/icons.h"

namespace bm {

// The toolbar holds "Add account" on the left, then a stretch, then "Rules…" and "Activation" on
// the right, above the account grid bound to dm_.qryAccounts.
TAccountsPage::TAccountsPage(TdbModule& dm, JournalHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnAddAccount = new QToolButton(this);
    btnAddAccount->setText(QStringLiteral("Add account"));
    btnAddAccount->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    btnAddAccount->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnActivation = new QToolButton(this);
    btnActivation->setText(QStringLiteral("Activation"));
    btnActivation->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnActivation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(btnAddAccount);
    btnRules = new QToolButton(this);
    btnRules->setText(QStringLiteral("Rules…"));
    btnRules->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnRules->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addStretch(1);
    bar->addWidget(btnRules);
    bar->addWidget(btnActivation);
    v->addLayout(bar);

    gridAccounts = new DBGrid(dm_.qryAccounts,
                              {{QStringLiteral("Description"), QStringLiteral("Account name"), Qt::AlignLeft | Qt::AlignVCenter, {}, 320},
                               {QStringLiteral("isActive"), QStringLiteral("Is active"), Qt::AlignCenter, formatIntCell, 0}},
                              this);
    gridAccounts->setEmptyText(QStringLiteral("No accounts yet: \"Add account\" creates one."));
    gridAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(gridAccounts, 1);

    // Every handler runs inside guard, so an exception thrown by a command ends at the slot and
    // does not escape into the event loop.
    connect(btnAddAccount, &QToolButton::clicked, this, [this] { guard([this] { btnAddAccountClick(); }); });
    connect(btnActivation, &QToolButton::clicked, this, [this] { guard([this] { btnActivationClick(); }); });
    connect(btnRules, &QToolButton::clicked, this, [this] { guard([this] { btnRulesClick(); }); });
    connect(gridAccounts, &QTableView::doubleClicked, this, [this] { guard([this] { gridAccountsDblClick(); }); });
    // The menu is built anew on each request, so "Delete account" is enabled or disabled from the
    // state at that moment; the point is mapped to global coordinates because QMenu::exec expects
    // screen positions.
    connect(gridAccounts, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu m(this);
        m.addAction(QStringLiteral("Delete account"), this, [this] { guard([this] { DeleteAccountClick(); }); })
            ->setEnabled(hasAccount());
        m.exec(gridAccounts->viewport()->mapToGlobal(at));
    });
}

// A closed query counts as having no current account, the same as an open but empty one.
bool TAccountsPage::hasAccount() const { return dm_.qryAccounts.isActive() && !dm_.qryAccounts.isEmpty(); }

// The exception is rethrown after the cancel, so the guard around the command still sees the
// failure, while the row's typed values are lost.
void TAccountsPage::store() {
    try {
        dm_.qryAccounts.post();
    } catch (...) {
        dm_.qryAccounts.cancel();
        throw;
    }
}

void TAccountsPage::btnAddAccountClick() {
    // append needs an open query, and on a fresh start the query may not have been opened yet.
    if (!dm_.qryAccounts.isActive()) dm_.qryAccounts.open();
    const std::optional<QString> name =
        messages().inputText(QStringLiteral("Add account"), QStringLiteral("Please enter the account name:"), QString());
    // A name of blanks would be an invisible entry in the account selector.
    if (!name || !isUsableAccountName(*name)) return;
    DataSet& acc = dm_.qryAccounts;
    acc.append();
    acc.setValue(QStringLiteral("Description"), *name);
    acc.setValue(QStringLiteral("isActive"), 1);
    store();
}

void TAccountsPage::gridAccountsDblClick() {
    if (!hasAccount()) return;
    DataSet& acc = dm_.qryAccounts;
    const QString current = acc.asString(QStringLiteral("Description"));
    const std::optional<QString> name =
        messages().inputText(QStringLiteral("Edit account"), QStringLiteral("Change account name:"), current);
    // An unchanged name returns before edit(), so no post is made for nothing; a cancelled dialog
    // gives an empty optional and also returns.
    if (!name || !isUsableAccountName(*name) || *name == current) return;
    acc.edit();
    acc.setValue(QStringLiteral("Description"), *name);
    store();
}

void TAccountsPage::btnActivationClick() {
    if (!hasAccount()) return;
    DataSet& acc = dm_.qryAccounts;
    acc.edit();
    // A null isActive counts as inactive, so toggling sets it to 1; any nonzero value, for example
    // 5, counts as active and becomes 0.
    const bool inactive = acc.isNull(QStringLiteral("isActive")) || acc.asInteger(QStringLiteral("isActive")) == 0;
    acc.setValue(QStringLiteral("isActive"), inactive ? 1 : 0);
    store();
}

void TAccountsPage::DeleteAccountClick() {
    if (!hasAccount()) return;
    DataSet& acc = dm_.qryAccounts;
    // An unposted edit of the account row is dropped before the questions, so it is lost even when
    // the user answers "No".
    if (acc.isEditing()) acc.cancel();
    if (!messages().askYesNo(QStringLiteral("Do you want to delete the account"))) return;
    if (!messages().askYesNo(
            QStringLiteral("Are you sure? All days, trades and charts linked to this account will be deleted too.")))
        return;
    // A day note typed but not yet stored is written first, not posted later onto a deleted day.
    if (dm_.qryDays.isEditing()) {
        if (dm_.qryDays.modified())
            dm_.qryDays.post();
        else
            dm_.qryDays.cancel();
    }
    // The id is read before refresh(), while the deleted row is still the current one; refresh
    // then reloads the grid without it.
    deleteAccountCascade(dm_.conBrindlemark, acc.asInteger(QStringLiteral("IdNoAccount")));
    acc.refresh();
    // The day list and the account selector must not keep what is gone.
    host_.accountsChanged();
    messages().information(QStringLiteral("Account deleted"));
}

void TAccountsPage::btnRulesClick() {
    if (!hasAccount()) return;
    DataSet& acc = dm_.qryAccounts;
    // Cancelling an open edit makes the id and name given to the dialog the stored values, not
    // text that has been typed but not saved.
    if (acc.isEditing()) acc.cancel();
    if (!frAccountRules) frAccountRules = new TFrAccountRules(dm_, this);
    frAccountRules->Execute(acc.asInteger(QStringLiteral("IdNoAccount")), acc.asString(QStringLiteral("Description")));
}

}  // namespace bm
