#pragma once
// The limits of an evaluation or funded account (starting balance, profit target, daily loss
// limit, maximum loss, consistency, minimum trading days) checked date by date from the account's
// end-of-day results. No window and no database here: the status line, the statistics, the
// calendar and the command line all read the same verdict.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace bm {

enum class MaxLossKind {
    Static,       // floor = start - amount
    TrailingEod,  // floor = highest end-of-day balance - amount, stopping at a level
};

struct AccountRules {
    int accountId = 0;
    double start = 0;
    QDate from;                            // the first date that counts
    std::optional<double> target;          // profit over the start
    std::optional<double> dailyLossLimit;  // a day at or below -limit breaks it
    std::optional<double> maxLoss;
    MaxLossKind maxLossKind = MaxLossKind::Static;
    std::optional<double> trailStop;       // trailing only; unset: the starting balance
    std::optional<double> consistencyPct;  // best day at most this share of the total profit
    std::optional<int> minTradingDays;

    // The balance the trailing floor stops rising at.
    double trailStopLevel() const { return trailStop.value_or(start); }
};

QString maxLossKindKey(MaxLossKind k);  // "static", "trailing-eod"
std::optional<MaxLossKind> maxLossKindFromKey(const QString& key);

// Empty when the rules can be stored; else the message that refuses them.
QString rulesProblem(const AccountRules& r);

// One day row of the account; rows of one date are added into one day.
struct RuleDay {
    QDate date;
    double result = 0;
    bool traded = false;  // the row has trades
};

enum class RuleStatus { Active, TargetReached, Broken };
enum class BrokenRule { None, DailyLossLimit, MaxLoss };

QString ruleStatusKey(RuleStatus s);  // "active", "target reached", "broken"
QString brokenRuleKey(BrokenRule b);  // "", "daily loss limit", "maximum loss"

// The account at the end of one date.
struct RuleStep {
    QDate date;
    double result = 0;
    double balance = 0;
    std::optional<double> floor;           // in force for the next date
    double peak = 0;                       // highest end-of-day balance so far, the start included
    BrokenRule breaks = BrokenRule::None;  // what this date broke (also after the first break)
};

struct AccountStatus {
    QDate asOf;
    double balance = 0;
    double peakEndOfDay = 0;
    std::optional<double> toTarget;  // what is still missing; 0 once reached
    std::optional<double> floor, toFloor;
    std::optional<double> worstDay, bestDay;  // day results; none before the first day
    double todayResult = 0;                   // the as-of date's result, 0 without a row
    std::optional<double> dailyLossLeft;      // limit + today's result
    int tradingDays = 0;
    bool consistencyMet = true;
    RuleStatus status = RuleStatus::Active;
    QDate brokenOn;
    BrokenRule brokenRule = BrokenRule::None;
    double brokenResult = 0, brokenBalance = 0;  // of the day that broke first
    std::optional<double> brokenFloor;
    QDate targetReachedOn;
    // Within 25 % of the daily loss limit or of the maximum loss, and not broken.
    bool nearLimit = false;
    std::vector<RuleStep> steps;  // one per counted date, ascending
};

// Works the rules through the days from the first date up to and including asOf. The days may
// come in any order and hold several rows per date and rows outside that range.
AccountStatus evaluateRules(const AccountRules& rules, std::vector<RuleDay> days, const QDate& asOf);

// "Daily loss limit broken on 12 Mar 2026: −1,120.00" and its kin, for the status line.
QString accountStatusText(const AccountRules& rules, const AccountStatus& s);

}  // namespace bm
