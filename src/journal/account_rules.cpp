/*
 * Turns a set of account rules and the account's day rows into a verdict. rulesProblem checks a
 * rule set before it is stored. evaluateRules first adds the rows of each date into one day. It
 * then walks the dates in ascending order, carrying the balance, the highest end-of-day balance
 * and the floor that follows from them. Only the first break and the first date the target is met
 * are recorded as the status. accountStatusText turns that status into one status line. Balances,
 * results and limits are rounded to cents before they are compared, so summed float noise cannot
 * change a verdict.
 */
#include "journal/account_rules.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

#include "store/trade_calc.h"

namespace bm {

QString maxLossKindKey(MaxLossKind k) {
    // Any value other than TrailingEod is written as "static".
    return k == MaxLossKind::TrailingEod ? QStringLiteral("trailing-eod") : QStringLiteral("static");
}

// An unknown key gives none, so a caller must pick its own fallback kind.
std::optional<MaxLossKind> maxLossKindFromKey(const QString& key) {
    if (key == QLatin1String("static")) return MaxLossKind::Static;
    if (key == QLatin1String("trailing-eod")) return MaxLossKind::TrailingEod;
    return std::nullopt;
}

QString ruleStatusKey(RuleStatus s) {
    switch (s) {
        case RuleStatus::TargetReached:
            return QStringLiteral("target reached");
        case RuleStatus::Broken:
            return QStringLiteral("broken");
        case RuleStatus::Active:
            break;
    }
    // Active, and any value outside the enum, falls out of the switch and ends here.
    return QStringLiteral("active");
}

QString brokenRuleKey(BrokenRule b) {
    switch (b) {
        case BrokenRule::DailyLossLimit:
            return QStringLiteral("daily loss limit");
        case BrokenRule::MaxLoss:
            return QStringLiteral("maximum loss");
        case BrokenRule::None:
            break;
    }
    // None, and any value outside the enum, gives an empty string.
    return QString();
}

// The checks run in order and the first one that fails gives the message. The start is checked
// first, so the level checks below work with a positive, finite start. An unset optional limit
// always passes `positive`; a set one must be finite and above 0.
QString rulesProblem(const AccountRules& r) {
    const auto positive = [](const std::optional<double>& v) { return !v || (*v > 0 && std::isfinite(*v)); };
    if (!(r.start > 0) || !std::isfinite(r.start)) return QStringLiteral("The starting balance must be above 0.");
    if (!r.from.isValid()) return QStringLiteral("The rules need the first date they count from.");
    if (!positive(r.target)) return QStringLiteral("The profit target must be above 0.");
    if (!positive(r.dailyLossLimit)) return QStringLiteral("The daily loss limit must be above 0.");
    if (!positive(r.maxLoss)) return QStringLiteral("The maximum loss must be above 0.");
    if (!positive(r.trailStop)) return QStringLiteral("The level the floor stops at must be above 0.");
    if (r.consistencyPct && !(*r.consistencyPct > 0 && *r.consistencyPct <= 100))
        return QStringLiteral("The consistency rule needs a share above 0 and at most 100 %.");
    if (r.minTradingDays && *r.minTradingDays < 1)
        return QStringLiteral("The minimum number of trading days must be at least 1.");
    // This keeps a stored stop level meaningful only for a trailing maximum loss, which is the
    // only case floorAfter reads it.
    if (r.trailStop && !(r.maxLoss && r.maxLossKind == MaxLossKind::TrailingEod))
        return QStringLiteral("Only a trailing maximum loss has a level its floor stops at.");
    if (r.maxLoss && r.maxLossKind == MaxLossKind::TrailingEod) {
        // Without trailStop the level is the start. Example: start 50,000, maxLoss 2,500, target
        // 3,000 allows levels from 47,500 to 53,000, compared in cents.
        const double level = r.trailStopLevel();
        if (r.target && roundMoney(level) > roundMoney(r.start + *r.target))
            return QStringLiteral("The level the floor stops at cannot be above the profit target's balance (%1).")
                .arg(formatMoney(r.start + *r.target));
        // Below the first floor it would never be reached, and the floor would start lower than the loss allows.
        if (roundMoney(level) < roundMoney(r.start - *r.maxLoss))
            return QStringLiteral("The level the floor stops at cannot be below the first floor (%1).")
                .arg(formatMoney(r.start - *r.maxLoss));
    }
    return QString();
}

namespace {

// Days and balances are judged in cents: sums of stored cents carry binary noise.
double cents(double v) { return roundMoney(v) + 0.0; }

// The floor in force after a given peak. Example: start 50,000, maxLoss 2,000, level 50,000. A
// peak of 51,000 gives 49,000; a peak of 53,000 gives min(51,000, 50,000) = 50,000, where it
// stays.
std::optional<double> floorAfter(const AccountRules& r, double peak) {
    if (!r.maxLoss) return std::nullopt;
    if (r.maxLossKind == MaxLossKind::Static) return cents(r.start - *r.maxLoss);
    return cents(std::min(peak - *r.maxLoss, r.trailStopLevel()));
}

}  // namespace

// Rows with an invalid date, or a date before rules.from or after asOf, are dropped. The std::map
// keeps the dates unique and ascending whatever order the rows come in.
AccountStatus evaluateRules(const AccountRules& rules, std::vector<RuleDay> days, const QDate& asOf) {
    AccountStatus s;
    s.asOf = asOf;
    // One step per date: the rows of a date (several day rows of the account) add up.
    std::map<QDate, RuleDay> byDate;
    for (const RuleDay& d : days) {
        if (!d.date.isValid() || d.date < rules.from || d.date > asOf) continue;
        RuleDay& to = byDate[d.date];
        to.date = d.date;
        to.result += d.result;
        to.traded = to.traded || d.traded;
    }
    double balance = cents(rules.start);
    double peak = balance;
    // Before the first date the peak is the start, so the first date is judged against the
    // starting floor.
    std::optional<double> floor = floorAfter(rules, peak);
    double best = 0;
    bool anyDay = false;
    for (auto& [date, d] : byDate) {
        const double result = cents(d.result);
        const std::optional<double> floorBefore = floor;
        balance = cents(balance + result);
        // A date counts as a trading day when it has trades or a nonzero result in cents.
        if (d.traded || result != 0) ++s.tradingDays;
        // best starts at 0 only as a placeholder; the first date overwrites it, as it does
        // worstDay.
        if (!anyDay || result < *s.worstDay) s.worstDay = result;
        if (!anyDay || result > best) best = result;
        anyDay = true;

        RuleStep step;
        step.date = date;
        step.result = result;
        // Example for the crossing test: floor 48,000 and balances 47,900 then 47,800. The first
        // date breaks it. The second does not, because the step before it was not above 48,000.
        step.balance = balance;
        // A floor that was broken before is not broken again by every later day below it.
        const bool crossesFloor =
            floorBefore && balance <= *floorBefore && (s.steps.empty() || s.steps.back().balance > *floorBefore);
        // When a date both breaks the daily loss limit and crosses the floor, the daily limit is
        // the one recorded.
        if (rules.dailyLossLimit && result <= -cents(*rules.dailyLossLimit)) {
            step.breaks = BrokenRule::DailyLossLimit;
        } else if (crossesFloor) {
            step.breaks = BrokenRule::MaxLoss;
        }
        // The peak and floor are updated after the break checks, so each date is judged against
        // the floor that was in force before it.
        peak = std::max(peak, balance);
        floor = floorAfter(rules, peak);
        step.floor = floor;
        step.peak = peak;
        s.steps.push_back(step);

        // After the first break, steps are still recorded with what each date broke, but the
        // status fields keep the first break.
        if (s.status == RuleStatus::Broken) continue;
        // A break after the target was reached also turns the status to Broken.
        if (step.breaks != BrokenRule::None) {
            s.status = RuleStatus::Broken;
            s.brokenOn = date;
            s.brokenRule = step.breaks;
            s.brokenResult = result;
            s.brokenBalance = balance;
            s.brokenFloor = floorBefore;
            continue;
        }
        // Once the target is reached it stays reached, unless a later break overrides it above.
        if (s.status == RuleStatus::TargetReached || !rules.target) continue;
        const double profit = cents(balance - rules.start);
        // Example: profit 3,000 and a consistency share of 40 % allow a best day of at most 1,200.
        const bool consistent = !rules.consistencyPct || cents(best) <= cents(profit * *rules.consistencyPct / 100.0);
        const bool enoughDays = !rules.minTradingDays || s.tradingDays >= *rules.minTradingDays;
        // The target, consistency and day count must all hold on the same date.
        if (profit >= cents(*rules.target) && consistent && enoughDays) {
            s.status = RuleStatus::TargetReached;
            s.targetReachedOn = date;
        }
    }
    s.balance = balance;
    s.peakEndOfDay = peak;
    if (anyDay) s.bestDay = best;
    const double profit = cents(balance - rules.start);
    // Recomputed over the final balance, and never met without a profit.
    if (rules.consistencyPct)
        s.consistencyMet = profit > 0 && cents(best) <= cents(profit * *rules.consistencyPct / 100.0);
    // The amount still missing is clamped at 0, so it is 0 once the profit has passed the target.
    if (rules.target) s.toTarget = std::max(0.0, cents(*rules.target - profit));
    // This is the floor for the date after the last one. With no counted days it is the starting
    // floor.
    if (floor) {
        s.floor = floor;
        s.toFloor = cents(balance - *floor);
    }
    const auto today = byDate.find(asOf);
    if (today != byDate.end()) s.todayResult = cents(today->second.result);
    // Example: limit 1,000 and today −800 leave 200. That is within 25 % (250), so nearLimit is
    // set below.
    if (rules.dailyLossLimit) s.dailyLossLeft = cents(*rules.dailyLossLimit + s.todayResult);
    if (s.status != RuleStatus::Broken) {
        // toFloor is only set when a floor exists, which needs maxLoss, so the maxLoss dereference
        // has a value.
        const bool nearDaily = s.dailyLossLeft && *s.dailyLossLeft <= 0.25 * *rules.dailyLossLimit;
        const bool nearFloor = s.toFloor && *s.toFloor <= 0.25 * *rules.maxLoss;
        s.nearLimit = nearDaily || nearFloor;
    }
    return s;
}

namespace {

// The status line writes a true minus sign.
QString money(double v) {
    // Only a leading hyphen is replaced, with U+2212.
    QString t = formatMoney(v);
    if (t.startsWith(QLatin1Char('-'))) t.replace(0, 1, QChar(0x2212));
    return t;
}

// The month abbreviation follows the default locale.
QString dateText(const QDate& d) { return QLocale().toString(d, QStringLiteral("d MMM yyyy")); }

}  // namespace

QString accountStatusText(const AccountRules& rules, const AccountStatus& s) {
    QStringList parts;
    if (s.status == RuleStatus::Broken) {
        // A broken maximum loss with no recorded floor shows the floor as 0.
        if (s.brokenRule == BrokenRule::DailyLossLimit)
            parts
                << QStringLiteral("Daily loss limit broken on %1: %2").arg(dateText(s.brokenOn), money(s.brokenResult));
        else
            parts << QStringLiteral("Maximum loss broken on %1: balance %2, floor %3")
                         .arg(dateText(s.brokenOn), money(s.brokenBalance), money(s.brokenFloor.value_or(0)));
    } else if (s.status == RuleStatus::TargetReached) {
        parts << QStringLiteral("Target reached on %1").arg(dateText(s.targetReachedOn));
    }
    parts << QStringLiteral("Balance %1").arg(money(s.balance));
    // The amount still missing is left out once the target is reached.
    if (s.toTarget && s.status != RuleStatus::TargetReached)
        parts << QStringLiteral("To target %1").arg(money(*s.toTarget));
    if (s.dailyLossLeft) parts << QStringLiteral("Today's loss left %1").arg(money(*s.dailyLossLeft));
    if (s.floor) parts << QStringLiteral("Floor %1 (%2 away)").arg(money(*s.floor), money(*s.toFloor));
    if (rules.minTradingDays)
        parts << QStringLiteral("Trading days %1/%2").arg(s.tradingDays).arg(*rules.minTradingDays);
    else
        parts << QStringLiteral("Trading days %1").arg(s.tradingDays);
    // The consistency hint appears only while the account is in profit, not broken, and the best
    // day is still too large.
    if (rules.consistencyPct && !s.consistencyMet && s.balance > rules.start && s.status != RuleStatus::Broken)
        parts << QStringLiteral("Best day above %1 % of the profit")
                     .arg(QLocale().toString(*rules.consistencyPct, 'g', 4));
    // The parts are joined with a spaced middle dot, in the order they were added.
    return parts.join(QStringLiteral("  ·  "));
}

}  // namespace bm
