/*
 * Deletes an account together with the trades and charts of its days, the days themselves and its
 * rules, inside one transaction, and checks account names.
 */
#include "settings/accounts.h"

#include "store/account_rules_schema.h"
#include "store/import_history.h"

namespace bm {

AccountDeletion deleteAccountCascade(Database& db, int accountId) {
    AccountDeletion n;
    const QVariantList id{accountId};
    const QString ofAccount = QStringLiteral("IdNoDays IN (SELECT IdNoDays FROM days WHERE IdNoAccount = ?)");
    Database::Transaction tx(db);
    forgetImportedTradesOfAccount(db, accountId);
    // Trades and charts are deleted before the days, since both are picked out through the days
    // the account still owns.
    db.exec(QStringLiteral("DELETE FROM trades WHERE ") + ofAccount, id);
    n.trades = db.changes();
    db.exec(QStringLiteral("DELETE FROM DayCharts WHERE ") + ofAccount, id);
    n.charts = db.changes();
    db.exec(QStringLiteral("DELETE FROM days WHERE IdNoAccount = ?"), id);
    n.days = db.changes();
    deleteAccountRules(db, accountId);
    db.exec(QStringLiteral("DELETE FROM Accounts WHERE IdNoAccount = ?"), id);
    // The counts come from changes() after each delete; the rule and account rows are not counted.
    tx.commit();
    return n;
}

bool isUsableAccountName(const QString& name) { return !name.trimmed().isEmpty(); }

}  // namespace bm
