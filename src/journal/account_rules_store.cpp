/*
 * Stores AccountRules as one row of the AccountRules table and reads the account's day rows that
 * the rules are checked against. The SELECT, the INSERT and rulesOfRow's column indices all follow
 * kColumns. Loading gives none or an empty list while the table does not exist. Saving validates
 * with rulesProblem, creates the table on first use and writes SQL NULL for unset optionals.
 * evaluateAccount chains loading the rules, reading the days from the rules' first date and
 * evaluateRules.
 */
#include "journal/account_rules_store.h"

#include "platform/error.h"
#include "store/account_rules_schema.h"

namespace bm {
namespace {

// An unset value is bound as SQL NULL.
QVariant orNull(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

std::optional<double> optDouble(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// rulesOfRow reads these by position 0 to 9 and the INSERT has ten placeholders, so any change
// here must change both.
const char* const kColumns =
    "IdNoAccount, StartBalance, FromDate, ProfitTarget, DailyLossLimit, MaxLoss, MaxLossKind, TrailStop, "
    "ConsistencyPct, MinTradingDays";

AccountRules rulesOfRow(sqlite3_stmt* st) {
    AccountRules r;
    r.accountId = int(columnValue(st, 0).toLongLong());
    r.start = columnValue(st, 1).toDouble();
    // left(10) keeps the date part of a date-time text; text that does not parse gives an invalid
    // date.
    r.from = QDate::fromString(columnValue(st, 2).toString().left(10), Qt::ISODate);
    r.target = optDouble(columnValue(st, 3));
    r.dailyLossLimit = optDouble(columnValue(st, 4));
    r.maxLoss = optDouble(columnValue(st, 5));
    // A NULL or unknown kind is read as Static.
    r.maxLossKind = maxLossKindFromKey(columnValue(st, 6).toString()).value_or(MaxLossKind::Static);
    r.trailStop = optDouble(columnValue(st, 7));
    r.consistencyPct = optDouble(columnValue(st, 8));
    const QVariant days = columnValue(st, 9);
    // A NULL column leaves minTradingDays unset.
    if (!days.isNull()) r.minTradingDays = int(days.toLongLong());
    return r;
}

}  // namespace

std::optional<AccountRules> loadAccountRules(Database& db, int accountId) {
    if (!hasAccountRulesTable(db)) return std::nullopt;
    Statement q(db, QStringLiteral("SELECT %1 FROM AccountRules WHERE IdNoAccount = ?").arg(QLatin1String(kColumns)));
    q.bind({accountId});
    // No row means no rules; only the first row is read.
    if (!q.step()) return std::nullopt;
    return rulesOfRow(q.handle());
}

QList<AccountRules> loadAllAccountRules(Database& db) {
    QList<AccountRules> all;
    if (!hasAccountRulesTable(db)) return all;
    Statement q(db, QStringLiteral("SELECT %1 FROM AccountRules ORDER BY IdNoAccount").arg(QLatin1String(kColumns)));
    while (q.step()) all << rulesOfRow(q.handle());
    return all;
}

void saveAccountRules(Database& db, const AccountRules& r) {
    const QString problem = rulesProblem(r);
    if (!problem.isEmpty()) throw Error(problem);
    // The table is created on the first save.
    if (!hasAccountRulesTable(db)) createAccountRulesTable(db);
    // The kind is stored only with a maximum loss and the stop level only when trailing, so rules
    // read back carry no stray values.
    const bool trailing = r.maxLoss && r.maxLossKind == MaxLossKind::TrailingEod;
    db.exec(QStringLiteral("INSERT OR REPLACE INTO AccountRules (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kColumns)),
            {r.accountId, r.start, r.from.toString(Qt::ISODate), orNull(r.target), orNull(r.dailyLossLimit),
             orNull(r.maxLoss), r.maxLoss ? QVariant(maxLossKindKey(r.maxLossKind)) : QVariant(),
             trailing ? orNull(r.trailStop) : QVariant(), orNull(r.consistencyPct),
             r.minTradingDays ? QVariant(*r.minTradingDays) : QVariant()});
}

void clearAccountRules(Database& db, int accountId) { deleteAccountRules(db, accountId); }

std::vector<RuleDay> readRuleDays(Database& db, int accountId, const QDate& from) {
    std::vector<RuleDay> days;
    // The third column is 1 when any trade refers to the day.
    Statement q(db, QStringLiteral("SELECT d.Date, d.SumTrades, EXISTS (SELECT 1 FROM trades t WHERE t.IdNoDays = "
                                   "d.IdNoDays) FROM days d WHERE d.IdNoAccount = ? AND d.Date >= ? ORDER BY d.Date"));
    // An invalid date binds an empty string, and any text date compares at or above it, so every
    // row is read.
    q.bind({accountId, from.isValid() ? from.toString(Qt::ISODate) : QString()});
    while (q.step()) {
        RuleDay d;
        d.date = QDate::fromString(columnValue(q.handle(), 0).toString().left(10), Qt::ISODate);
        // A NULL sum reads as 0, so the day still counts in evaluateRules with a zero result.
        d.result = columnValue(q.handle(), 1).toDouble();  // an empty sum reads as 0
        d.traded = columnValue(q.handle(), 2).toLongLong() != 0;
        days.push_back(d);
    }
    return days;
}

std::optional<QDate> firstDayOfAccount(Database& db, int accountId) {
    // MIN over no rows still returns one NULL row, which becomes an invalid date and then none.
    Statement q(db, QStringLiteral("SELECT MIN(Date) FROM days WHERE IdNoAccount = ?"));
    q.bind({accountId});
    if (!q.step()) return std::nullopt;
    const QDate d = QDate::fromString(columnValue(q.handle(), 0).toString().left(10), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QString> accountName(Database& db, int accountId) {
    Statement q(db, QStringLiteral("SELECT Description FROM Accounts WHERE IdNoAccount = ?"));
    q.bind({accountId});
    if (!q.step()) return std::nullopt;
    return columnValue(q.handle(), 0).toString();
}

// Days after asOf are read here but dropped by evaluateRules.
std::optional<AccountEvaluation> evaluateAccount(Database& db, int accountId, const QDate& asOf) {
    std::optional<AccountRules> rules = loadAccountRules(db, accountId);
    if (!rules) return std::nullopt;
    AccountEvaluation e{*rules, evaluateRules(*rules, readRuleDays(db, accountId, rules->from), asOf)};
    return e;
}

}  // namespace bm
