#pragma once
// Account changes that reach beyond the accounts table.
#include "store/database.h"

namespace bm {

struct AccountDeletion {
    int days = 0, trades = 0, charts = 0;
};

// Deletes an account with every day it owns and those days' trades and chart images, in one
// transaction: a failure part-way deletes nothing. Trades of other accounts' days stay, whatever
// account they name. The account's rules go with it.
AccountDeletion deleteAccountCascade(Database& db, int accountId);

// A name the trader can see: not empty and not blanks only.
bool isUsableAccountName(const QString& name);

}  // namespace bm
