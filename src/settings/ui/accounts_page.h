#pragma once
// The page "Accounts": add, rename (double-click), activate or deactivate and delete accounts.
#include <QToolButton>
#include <QWidget>

#include "store/p_dbmodule.h"
#include "widgets/dbgrid.h"
#include "widgets/journal_host.h"

class TFrAccountRules;

namespace bm {

class TAccountsPage : public QWidget {
    Q_OBJECT
public:
    TAccountsPage(TdbModule& dm, JournalHost& host, QWidget* parent = nullptr);

    // Each command works on the current account and does nothing when there is none.
    void btnAddAccountClick();
    void gridAccountsDblClick();  // rename
    void btnActivationClick();
    // Two questions, then the account with its days, trades and charts goes in one transaction.
    void DeleteAccountClick();
    // The limits of an evaluation or funded account, in a dialog of their own.
    void btnRulesClick();

    QToolButton* btnAddAccount = nullptr;
    QToolButton* btnActivation = nullptr;
    QToolButton* btnRules = nullptr;
    TFrAccountRules* frAccountRules = nullptr;  // made at its first use
    DBGrid* gridAccounts = nullptr;

private:
    bool hasAccount() const;
    void store();  // posts the row; a refused row is dropped, not left half-edited
    TdbModule& dm_;
    JournalHost& host_;
};

}  // namespace bm
