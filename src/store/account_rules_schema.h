#pragma once
// The table of account rules. It stands beside the journal's own tables, which stay as they are,
// so that a journal with rules still opens in every version.
#include <QString>

namespace bm {

class Database;

inline constexpr const char* kAccountRulesTable = "AccountRules";

// Creates the table when it is missing. A journal that cannot be written (write-protected) is
// left as it is: it simply has no rules.
void ensureAccountRulesTable(Database& db);
// Creates it (CREATE TABLE IF NOT EXISTS) whatever the journal: on a write-protected one the
// engine's own error says why rules cannot be stored.
void createAccountRulesTable(Database& db);
bool hasAccountRulesTable(Database& db);
// Deletes the rules of an account; run it inside the transaction that deletes the account.
void deleteAccountRules(Database& db, int accountId);

}  // namespace bm
