#pragma once
// Reading and writing account rules, and the day results they are checked against.
#include <QList>
#include <optional>

#include "journal/account_rules.h"
#include "store/database.h"

namespace bm {

// None when the account has no rules (or the journal no rules table).
std::optional<AccountRules> loadAccountRules(Database& db, int accountId);
// Every account's rules, by account id.
QList<AccountRules> loadAllAccountRules(Database& db);
// Refuses rules that rulesProblem() refuses (Error with its message); replaces the account's rules.
void saveAccountRules(Database& db, const AccountRules& rules);
void clearAccountRules(Database& db, int accountId);

// The account's day rows from `from` on (all when invalid), one per row.
std::vector<RuleDay> readRuleDays(Database& db, int accountId, const QDate& from = {});
// The date of the account's first day, if it has one.
std::optional<QDate> firstDayOfAccount(Database& db, int accountId);
// The account's name; none when there is no such account.
std::optional<QString> accountName(Database& db, int accountId);

struct AccountEvaluation {
    AccountRules rules;
    AccountStatus status;
};
// The account's rules worked through its days up to asOf; none without rules.
std::optional<AccountEvaluation> evaluateAccount(Database& db, int accountId, const QDate& asOf);

}  // namespace bm
