#pragma once
#include <QJsonObject>
#include <QStringList>

#include "journal/account_rules.h"

namespace bm {

// brindlemark-cli account-rules: sets or clears an account's rules as the "Rules…" dialog does.
// brindlemark-cli account-status: the accounts with rules and where each stands.
// 0 done; 2 wrong usage, refused values, an unknown account or a journal that cannot be read.
int runAccountRules(QStringList& args);
int runAccountStatus(QStringList& args);
const char* accountRulesUsage();

// One element of `account-status --json`; money rounded to cents, a rule not set as null.
QJsonObject accountStatusJson(int accountId, const QString& name, const AccountRules& rules, const AccountStatus& s);

}  // namespace bm
