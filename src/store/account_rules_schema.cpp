/*
 * Keeps the AccountRules table beside the journal's own tables: its presence is read from
 * sqlite_master, it is created only when missing on a writable journal, and an account's rules are
 * deleted only where the table exists.
 */
#include "store/account_rules_schema.h"

#include "store/database.h"
#include "store/dataset.h"

namespace bm {

void ensureAccountRulesTable(Database& db) {
    if (hasAccountRulesTable(db) || db.isReadOnly()) return;
    createAccountRulesTable(db);
}

void createAccountRulesTable(Database& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS AccountRules (IdNoAccount INTEGER PRIMARY KEY, StartBalance REAL NOT NULL, "
        "FromDate DATE NOT NULL, ProfitTarget REAL, DailyLossLimit REAL, MaxLoss REAL, MaxLossKind VARCHAR(12), "
        "TrailStop REAL, ConsistencyPct REAL, MinTradingDays INTEGER)"));
}

bool hasAccountRulesTable(Database& db) {
    Statement q(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.bind({QString::fromLatin1(kAccountRulesTable)});
    // COUNT(*) always yields one row, so the count decides; with no row at all, step() gives
    // false.
    return q.step() && columnValue(q.handle(), 0).toLongLong() > 0;
}

void deleteAccountRules(Database& db, int accountId) {
    if (hasAccountRulesTable(db))
        db.exec(QStringLiteral("DELETE FROM AccountRules WHERE IdNoAccount = ?"), {accountId});
}

}  // namespace bm
