// The account rules worked out by hand, day by day, on small runs of day results.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "journal/account_rules.h"

namespace {

using bm::AccountRules;
using bm::BrokenRule;
using bm::RuleDay;
using bm::RuleStatus;

// Every date in these tests falls in March 2026.
QDate mar(int day) { return QDate(2026, 3, day); }

// Starting balance 50,000 counted from 2 March, with no optional rules; each test adds the ones it
// checks.
AccountRules rules50k() {
    AccountRules r;
    r.accountId = 1;
    r.start = 50000;
    r.from = mar(2);
    return r;
}

// Builds day rows in the order given, each marked as having trades. Rows may repeat a date or come
// out of date order, and some tests rely on both.
std::vector<RuleDay> run(std::initializer_list<std::pair<int, double>> days) {
    std::vector<RuleDay> out;
    for (const auto& [day, result] : days) out.push_back({mar(day), result, true});
    return out;
}

// A static floor stays at start minus maximum loss, 50,000 - 2,500 = 47,500, whatever the balance
// does.
TEST(AccountRules, StaticFloorIsHitOnTheThirdDay) {
    AccountRules r = rules50k();
    r.maxLoss = 2500;  // floor 47,500
    // The closing balances are 49,000, 48,500, 47,300 and 47,700; 4 March's 47,300 is the first
    // below 47,500.
    const auto days = run({{2, -1000}, {3, -500}, {4, -1200}, {5, 400}});
    const struct {
        int asOf;
        RuleStatus status;
        double balance, toFloor;
    } cases[] = {
        {1, RuleStatus::Active, 50000, 2500},  // before the first date: nothing counts
        {2, RuleStatus::Active, 49000, 1500},
        {3, RuleStatus::Active, 48500, 1000},
        {4, RuleStatus::Broken, 47300, -200},
        {5, RuleStatus::Broken, 47700, 200},  // back above the floor: the account stays lost
    };
    // Each as-of date counts only the days up to it, so the same run is read at five points in
    // time. toFloor is balance minus floor, which gives 47,300 - 47,500 = -200 on 4 March.
    for (const auto& c : cases) {
        const bm::AccountStatus s = bm::evaluateRules(r, days, mar(c.asOf));
        EXPECT_EQ(s.status, c.status) << c.asOf;
        EXPECT_DOUBLE_EQ(s.balance, c.balance) << c.asOf;
        ASSERT_TRUE(s.floor) << c.asOf;
        EXPECT_DOUBLE_EQ(*s.floor, 47500) << c.asOf;
        EXPECT_DOUBLE_EQ(*s.toFloor, c.toFloor) << c.asOf;
    }
    // As of 31 March the break still names the first breaking day, 4 March, with that day's
    // balance and floor rather than the later 47,700.
    const bm::AccountStatus s = bm::evaluateRules(r, days, mar(31));
    EXPECT_EQ(s.brokenOn, mar(4));
    EXPECT_EQ(s.brokenRule, BrokenRule::MaxLoss);
    EXPECT_DOUBLE_EQ(s.brokenBalance, 47300);
    EXPECT_EQ(*s.brokenFloor, 47500);
    // Both keys are lower-case texts.
    EXPECT_EQ(bm::brokenRuleKey(s.brokenRule), "maximum loss");
    EXPECT_EQ(bm::ruleStatusKey(s.status), "broken");
}

TEST(AccountRules, TrailingFloorRisesStopsAtItsLevelAndIsHitAfterADrawdown) {
    // Balances 51,000  52,500  53,500  51,500  50,000: the peak climbs to 53,500 and the floor
    // follows it 2,000 below until it reaches the level where it stops.
    const auto days = run({{2, 1000}, {3, 1500}, {4, 1000}, {5, -2000}, {6, -1500}});
    // The floor is the highest closing balance less 2,000, held once it reaches the stop level.
    // With stop 51,000 the floor is 53,500 - 2,000 = 51,500 on 4 March, held at 51,000. The 51,500
    // close of 5 March stays above it, and 6 March's 50,000 is the first below.
    const struct {
        std::optional<double> stop;
        std::array<double, 5> floors;
        int brokenOn;
    } cases[] = {
        {std::nullopt, {49000, 50000, 50000, 50000, 50000}, 6},  // stops at the start; hit exactly
        {51000, {49000, 50500, 51000, 51000, 51000}, 6},
        {52000, {49000, 50500, 51500, 51500, 51500}, 5},  // 51,500 is at the floor already
    };
    for (const auto& c : cases) {
        AccountRules r = rules50k();
        r.maxLoss = 2000;
        r.maxLossKind = bm::MaxLossKind::TrailingEod;
        // An empty stop is accepted and, as the first case shows, holds the floor at the 50,000
        // start. The 6 March close of exactly 50,000 then breaks it, so touching the floor counts.
        r.trailStop = c.stop;
        // A 3,000 target puts the target's balance at 53,000. Every stop here passes rulesProblem,
        // since none is above 53,000 or below the first floor of 50,000 - 2,000 = 48,000.
        r.target = 3000;
        ASSERT_EQ(bm::rulesProblem(r), "");
        const bm::AccountStatus s = bm::evaluateRules(r, days, mar(31));
        ASSERT_EQ(s.steps.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(*s.steps[i].floor, c.floors[i]) << c.stop.value_or(0) << " " << i;
        // The peak still reads 53,500, and all five days get a step after the break, so evaluation
        // carries on past it.
        EXPECT_DOUBLE_EQ(s.peakEndOfDay, 53500);
        EXPECT_EQ(s.status, RuleStatus::Broken);
        EXPECT_EQ(s.brokenOn, mar(c.brokenOn)) << c.stop.value_or(0);
        EXPECT_EQ(s.brokenRule, BrokenRule::MaxLoss);
        // Only the day that crossed the floor is marked, not the days that stayed below it.
        int marked = 0;
        // Counts the steps that carry any broken rule.
        for (const bm::RuleStep& st : s.steps) marked += st.breaks != BrokenRule::None;
        EXPECT_EQ(marked, 1);
    }
}

// The limit breaks when a date's result reaches -1,000 after rounding to cents. -999.99 holds and
// -1,000 breaks; -1,000.004 rounds to -1,000.00, so it breaks and is reported as -1,000.
TEST(AccountRules, DailyLimitBreaksAtExactlyMinusTheLimit) {
    AccountRules r = rules50k();
    r.dailyLossLimit = 1000;
    const struct {
        std::vector<RuleDay> days;
        RuleStatus status;
        double worst;
    } cases[] = {
        {run({{2, -999.99}}), RuleStatus::Active, -999.99},
        {run({{2, -1000}}), RuleStatus::Broken, -1000},
        {run({{2, 250}, {3, -1000.004}}), RuleStatus::Broken, -1000},  // judged in cents
        // Two rows of one date are one day: -600 and -400 make -1,000.
        {run({{2, -600}, {2, -400}}), RuleStatus::Broken, -1000},
        {run({{2, -600}, {3, -400}}), RuleStatus::Active, -600},
    };
    for (const auto& c : cases) {
        // Evaluated as of 31 March, after every day of each case.
        const bm::AccountStatus s = bm::evaluateRules(r, c.days, mar(31));
        EXPECT_EQ(s.status, c.status) << c.worst;
        EXPECT_DOUBLE_EQ(*s.worstDay, c.worst);
        if (c.status == RuleStatus::Broken) {
            EXPECT_EQ(s.brokenRule, BrokenRule::DailyLossLimit);
            // brokenResult is the breaking date's result, the same cents-rounded value as the
            // worst day.
            EXPECT_DOUBLE_EQ(s.brokenResult, c.worst);
        }
    }
}

// From 2 to 10 March: 2 March is 300 + 200 = 500, 3 March 200, 4 March 100, and 5 and 6 March 0.
// The balance is 50,000 + 800 = 50,800. The trading days are 2, 3, 4 and 6 March. The best day is
// the joined 500 of 2 March.
TEST(AccountRules, RowsOfOneDateAreOneTradingDayAndDaysOutsideTheRangeDoNotCount) {
    AccountRules r = rules50k();
    r.minTradingDays = 5;
    // Given out of date order, yet the two 2 March rows must still join into one day.
    std::vector<RuleDay> days = run({{3, 200}, {2, 300}, {2, 200}, {4, 100}});
    days.push_back({mar(1), 5000, true});  // before the first date
    days.push_back({mar(20), 700, true});  // after the as-of date
    days.push_back({mar(5), 0, false});    // a day written without trades: no trading day
    days.push_back({mar(6), 0, true});     // trades that came to 0: a trading day
    const bm::AccountStatus s = bm::evaluateRules(r, days, mar(10));
    EXPECT_EQ(s.tradingDays, 4);
    EXPECT_DOUBLE_EQ(s.balance, 50800);
    EXPECT_DOUBLE_EQ(*s.bestDay, 500);
    EXPECT_DOUBLE_EQ(*s.worstDay, 0);
    EXPECT_EQ(s.steps.size(), 5u);  // 2, 3, 4, 5 and 6 March
    // Only the rules that are set appear in the text: here the balance and the trading days
    // against the minimum of 5.
    EXPECT_EQ(bm::accountStatusText(r, s), "Balance 50,800.00  ·  Trading days 4/5");
}

// Reaching the target needs, on one date, profit at the target, a best day at most consistencyPct
// of the profit, and at least the minimum trading days.
TEST(AccountRules, TargetNeedsConsistencyAndTheMinimumDaysOnTheSameDate) {
    AccountRules r = rules50k();
    r.target = 1000;
    r.consistencyPct = 40;
    r.minTradingDays = 3;
    // Profit 800, 1,100, 1,600, 2,000; the best day (800) is at most 40 % of the profit only at 2,000.
    const auto days = run({{2, 800}, {3, 300}, {4, 500}, {5, 400}});
    const struct {
        int asOf;
        RuleStatus status;
        double toTarget;
        bool consistent;
    } cases[] = {
        {2, RuleStatus::Active, 200, false},
        {3, RuleStatus::Active, 0, false},  // the target's profit, but 800 > 440
        {4, RuleStatus::Active, 0, false},  // 800 > 640
        {5, RuleStatus::TargetReached, 0, true},
    };
    for (const auto& c : cases) {
        // toTarget never goes below 0: it is 1,000 - 800 = 200 on 2 March, then 0 once the profit
        // of 1,100 passes the target. Consistency first holds on 5 March, where 800 equals 40 % of
        // 2,000, so equality passes.
        const bm::AccountStatus s = bm::evaluateRules(r, days, mar(c.asOf));
        EXPECT_EQ(s.status, c.status) << c.asOf;
        EXPECT_DOUBLE_EQ(*s.toTarget, c.toTarget) << c.asOf;
        EXPECT_EQ(s.consistencyMet, c.consistent) << c.asOf;
    }
    // Read later, the reached date stays 5 March.
    EXPECT_EQ(bm::evaluateRules(r, days, mar(9)).targetReachedOn, mar(5));

    // Consistency met at once, but the third trading day comes only on 4 March.
    AccountRules few = rules50k();
    few.target = 500;
    few.minTradingDays = 3;
    // Profit is 300, then 600 on 3 March, past 500 but with only 2 trading days. On 4 March the
    // -50 leaves 550, still past the target, and the third day makes the target reached.
    const bm::AccountStatus s = bm::evaluateRules(few, run({{2, 300}, {3, 300}, {4, -50}}), mar(9));
    EXPECT_EQ(s.status, RuleStatus::TargetReached);
    EXPECT_EQ(s.targetReachedOn, mar(4));
}

// A first date of 20 March, read as of 10 March: the -3,000 day that would break both rules is
// ignored, and toFloor is the whole 2,000 maximum loss.
TEST(AccountRules, AFirstDateInTheFutureCountsNothingYet) {
    AccountRules r = rules50k();
    r.from = mar(20);
    r.maxLoss = 2000;
    r.dailyLossLimit = 500;
    const bm::AccountStatus s = bm::evaluateRules(r, run({{2, -3000}, {3, 100}}), mar(10));
    EXPECT_EQ(s.status, RuleStatus::Active);
    EXPECT_DOUBLE_EQ(s.balance, 50000);
    EXPECT_EQ(s.tradingDays, 0);
    EXPECT_FALSE(s.worstDay);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_DOUBLE_EQ(*s.toFloor, 2000);
}

// nearLimit is set when today's loss left is at most a quarter of the daily limit (250) or the
// distance to the floor is at most a quarter of the maximum loss (500); both edges count as near.
TEST(AccountRules, NearALimitWithinAQuarterOfIt) {
    AccountRules r = rules50k();
    r.dailyLossLimit = 1000;
    r.maxLoss = 2000;  // floor 48,000
    const struct {
        std::vector<RuleDay> days;
        bool near;
    } cases[] = {
        {run({{2, -700}}), false},                       // 300 of 1,000 left today
        {run({{2, -750}}), true},                        // 250 left: a quarter
        {run({{2, -400}, {3, -600}}), false},            // 1,000 to the floor, 400 left today
        {run({{2, -400}, {3, -600}, {4, -500}}), true},  // 500 to the floor: a quarter
        {run({{2, -750}, {5, 100}}), false},             // yesterday's loss does not count today
    };
    for (const auto& c : cases) {
        // Reading as of the last day makes that day today.
        const QDate asOf = c.days.back().date;
        EXPECT_EQ(bm::evaluateRules(r, c.days, asOf).nearLimit, c.near) << c.days.size();
    }
    // 1,000 - 750 = 250 of the daily limit left on 2 March.
    const bm::AccountStatus s = bm::evaluateRules(r, run({{2, -750}}), mar(2));
    EXPECT_DOUBLE_EQ(*s.dailyLossLeft, 250);
    // A broken account is red, not amber.
    EXPECT_FALSE(bm::evaluateRules(r, run({{2, -1200}}), mar(2)).nearLimit);
}

TEST(AccountRules, StatusTexts) {
    AccountRules r = rules50k();
    r.target = 3000;
    r.dailyLossLimit = 1000;
    r.maxLoss = 2500;
    r.minTradingDays = 5;
    const struct {
        std::vector<RuleDay> days;
        QString text;
    } cases[] = {
        {run({{2, 450}, {3, -250.5}}),
         "Balance 50,199.50  ·  To target 2,800.50  ·  Today's loss left 749.50  ·  Floor 47,500.00 (2,699.50 away)  · "
         " "
         "Trading days 2/5"},
        {run({{2, 200}, {12, -1120}}),
         "Daily loss limit broken on 12 Mar 2026: −1,120.00  ·  Balance 49,080.00  ·  To target 3,920.00  ·  "
         "Today's loss left −120.00  ·  Floor 47,500.00 (1,580.00 away)  ·  Trading days 2/5"},
        {run({{2, -900}, {3, -900}, {4, -900}}),
         "Maximum loss broken on 4 Mar 2026: balance 47,300.00, floor 47,500.00  ·  Balance 47,300.00  ·  To target "
         "5,700.00  ·  Today's loss left 100.00  ·  Floor 47,500.00 (−200.00 away)  ·  Trading days 3/5"},
    };
    for (const auto& c : cases) {
        // Read as of the last day, so today's loss left is that day's: -120 after the -1,120 of 12
        // March, and 100 after the -900 of 4 March.
        const bm::AccountStatus s = bm::evaluateRules(r, c.days, c.days.back().date);
        EXPECT_EQ(bm::accountStatusText(r, s), c.text);
    }
}

// Each case changes valid 50,000 rules in one way and expects rulesProblem's message, or an empty
// string for rules it accepts.
TEST(AccountRules, RefusedRules) {
    const struct {
        std::function<void(AccountRules&)> change;
        QString problem;
    } cases[] = {
        {[](AccountRules& r) { r.start = 0; }, "The starting balance must be above 0."},
        {[](AccountRules& r) { r.start = -100; }, "The starting balance must be above 0."},
        {[](AccountRules& r) { r.from = QDate(); }, "The rules need the first date they count from."},
        {[](AccountRules& r) { r.target = 0; }, "The profit target must be above 0."},
        {[](AccountRules& r) { r.dailyLossLimit = -500; }, "The daily loss limit must be above 0."},
        {[](AccountRules& r) { r.maxLoss = 0; }, "The maximum loss must be above 0."},
        {[](AccountRules& r) { r.consistencyPct = 0; },
         "The consistency rule needs a share above 0 and at most 100 %."},
        {[](AccountRules& r) { r.consistencyPct = 120; },
         "The consistency rule needs a share above 0 and at most 100 %."},
        {[](AccountRules& r) { r.minTradingDays = 0; }, "The minimum number of trading days must be at least 1."},
        {[](AccountRules& r) { r.maxLoss = 2000, r.trailStop = 50000; },
         "Only a trailing maximum loss has a level its floor stops at."},
        {[](AccountRules& r) {
             // The comma operator assigns each field in turn. With a 3,000 target the stop may
             // reach 53,000, but not a cent more.
             r.maxLoss = 2000, r.maxLossKind = bm::MaxLossKind::TrailingEod, r.target = 3000, r.trailStop = 53000.01;
         },
         "The level the floor stops at cannot be above the profit target's balance (53,000.00)."},
        {[](AccountRules& r) { r.maxLoss = 2000, r.maxLossKind = bm::MaxLossKind::TrailingEod, r.trailStop = 47999; },
         "The level the floor stops at cannot be below the first floor (48,000.00)."},
        {[](AccountRules& r) { r.maxLoss = 2000, r.maxLossKind = bm::MaxLossKind::TrailingEod, r.trailStop = -1; },
         "The level the floor stops at must be above 0."},
        // Accepted: a stop level at the target's balance, a date in the future, every rule at once.
        {[](AccountRules& r) {
             // A stop exactly at the 53,000 target balance is accepted.
             r.maxLoss = 2000, r.maxLossKind = bm::MaxLossKind::TrailingEod, r.target = 3000, r.trailStop = 53000;
         },
         ""},
        {[](AccountRules& r) { r.from = QDate(2100, 1, 1), r.consistencyPct = 100, r.minTradingDays = 1; }, ""},
    };
    // The stop of -1 is below the 48,000 first floor too, yet its message is that it must be above
    // 0.
    for (const auto& c : cases) {
        AccountRules r = rules50k();
        c.change(r);
        EXPECT_EQ(bm::rulesProblem(r), c.problem);
    }
}

}  // namespace
