// The breakdowns, streaks, drawdown by date, excursions and what-if over a small journal whose
// figures are worked out by hand.
#include "journal/breakdowns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "journal/statistics.h"

namespace {

using bm::StatsTrade;

// One trade in short form. entry and hold are seconds, with -1 for no time; mae and mfe are NaN
// when not recorded. cs, ts, cr and tr fill contScalp, ticksScalp, contRunner and ticksRunner.
struct T {
    double net;
    const char* setup;
    const char* market;
    bool isLong;
    int entry = -1, hold = -1;  // seconds
    double mae = NAN, mfe = NAN;
    qint64 cs = 0, ts = 0, cr = 0, tr = 0;
};

// Copies a T field by field into a StatsTrade.
StatsTrade make(const T& t) {
    StatsTrade s;
    s.sumTotal = t.net;
    s.setup = QString::fromUtf8(t.setup);
    s.market = QString::fromLatin1(t.market);
    s.isLong = t.isLong;
    s.entrySecond = t.entry;
    s.holdSeconds = t.hold;
    s.mae = t.mae;
    s.mfe = t.mfe;
    s.contScalp = t.cs;
    s.ticksScalp = t.ts;
    s.contRunner = t.cr;
    s.ticksRunner = t.tr;
    // A trade given no scalp ticks gets 1, -1 or 0 by the sign of its raw net, so the -5.6e-17
    // trade gets -1. The Breakout scalp figure of 125 below shows such ticks add nothing when
    // there are no contracts.
    s.ticksScalp = s.ticksScalp ? s.ticksScalp : (t.net > 0 ? 1 : t.net < 0 ? -1 : 0);
    return s;
}

struct Day {
    QDate date;
    QString tags;
    std::vector<T> trades;
};

// Seconds since midnight.
int hms(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

// March 2024. The 4th holds two accounts (+60 and -100: the date loses 40); the 5th's second
// trade sums to -5.6e-17, a break-even; FOMO is on two trading days and one without trades; one
// setup is named "(none)", one trade has none. Trades 3, 5, 8 and 9 carry no times.
std::vector<Day> handDays() {
    // Computed in floating point rather than written as a literal, so the trade carries a tiny
    // non-zero net that must still count as a break-even.
    const double almostZero = (-0.1 + -0.2) + 0.3;
    return {
        {QDate(2024, 3, 4),
         "FOMO,Trend",
         {{100, "Breakout", "ES", true, hms(9, 31), 45, -20, 150, 2, 4, 1, 8},
          {-40, "(none)", "ES", false, hms(10, 5), 400, -50, 10}}},
        {QDate(2024, 3, 4), "", {{-100, "", "NQ", true}}},
        {QDate(2024, 3, 5),
         "Trend",
         {{almostZero, " breakout", "ES", true, hms(9, 59, 59), 60},
          {60, "Breakout", "ES", true, -1, -1, NAN, NAN, 1, 2, 1, 4}}},
        {QDate(2024, 3, 6), "\"FOMO\"", {{-30, "Fade", "NQ", false, hms(15, 0), 3600}}},
        {QDate(2024, 3, 7), {}, {{25, "Fade", "ES", true, hms(14, 10), 899, NAN, 50}, {15, "Fade", "ES", true}}},
        {QDate(2024, 3, 8), {}, {{10, "Breakout", "ES", true}}},
        {QDate(2024, 3, 11), "FOMO", {}},
    };
}

// ES ticks are worth 12.50 and NQ ticks 5.00. A day row carrying any tag in leaveOut is skipped
// whole, and each kept row's sum is the sum of its trades' nets.
bm::StatisticsResult run(const QStringList& leaveOut = {}) {
    bm::StatisticsRun r({{QStringLiteral("ES"), 12.5}, {QStringLiteral("NQ"), 5.0}});
    for (const Day& d : handDays()) {
        if (bm::carriesAnyTag(d.tags, leaveOut)) continue;
        std::vector<StatsTrade> trades;
        double sum = 0;
        for (const T& t : d.trades) {
            trades.push_back(make(t));
            sum += t.net;
        }
        r.addDay(d.date, sum, trades, d.tags);
    }
    return r.result();
}

// One expected breakdown row.
struct Want {
    const char* key;  // nullptr: the row without a time
    int trades, wins, losses, breakEvens;
    double net, averageWin, averageLoss;
    double profitFactor;  // NAN: none
    double expectancy;
};

// Rows are compared in order, so the expectations also fix the order of the rows. Win percentage
// is checked against wins over trades.
void expectRows(const std::vector<bm::GroupRow>& rows, const std::vector<Want>& want, const char* what) {
    ASSERT_EQ(rows.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const bm::GroupRow& g = rows[i];
        const Want& w = want[i];
        SCOPED_TRACE(std::string(what) + " row " + std::to_string(i));
        if (w.key) {
            EXPECT_FALSE(g.noKey);
            EXPECT_EQ(g.key, QString::fromUtf8(w.key));
        } else {
            EXPECT_TRUE(g.noKey);
        }
        EXPECT_EQ(g.trades, w.trades);
        EXPECT_EQ(g.wins, w.wins);
        EXPECT_EQ(g.losses, w.losses);
        EXPECT_EQ(g.breakEvens, w.breakEvens);
        EXPECT_NEAR(g.net, w.net, 1e-9);
        EXPECT_NEAR(g.averageWin(), w.averageWin, 1e-9);
        EXPECT_NEAR(g.averageLoss(), w.averageLoss, 1e-9);
        EXPECT_NEAR(g.winPct(), g.trades ? 100.0 * w.wins / w.trades : 0, 1e-9);
        if (std::isnan(w.profitFactor))
            EXPECT_FALSE(g.profitFactor());
        else
            EXPECT_NEAR(g.profitFactor().value_or(-1), w.profitFactor, 1e-9);
        EXPECT_NEAR(g.expectancy(), w.expectancy, 1e-9);
    }
}

TEST(Breakdowns, TradeGroupsOfTheHandJournal) {
    const bm::Breakdowns b = run().breakdowns;
    const double n = NAN;
    // The keys " breakout" and "Breakout" form one row, making the near-zero trade Breakout's
    // break-even. That row has 100 + 60 + 10 = 170 over 3 wins, no loss and so no profit factor,
    // and expectancy 170 / 4 = 42.5. The key "(none)" and the empty key stay separate rows.
    expectRows(b.setup,
               {{"Breakout", 4, 3, 0, 1, 170, 170.0 / 3, 0, n, 42.5},
                {"(none)", 1, 0, 1, 0, -40, 0, -40, 0, -40},
                {"", 1, 0, 1, 0, -100, 0, -100, 0, -100},
                {"Fade", 3, 2, 1, 0, 10, 20, -30, 40.0 / 30, 10.0 / 3}},
               "setup");
    // ES: wins 100, 60, 25, 15 and 10 total 210 against the -40 loss, giving a profit factor of
    // 210 / 40 = 5.25 and a net of 170 over 7 trades.
    expectRows(b.market,
               {{"ES", 7, 5, 1, 1, 170, 42, -40, 210.0 / 40, 170.0 / 7}, {"NQ", 2, 0, 2, 0, -130, 0, -65, 0, -65}},
               "market");
    expectRows(b.side,
               {{"long", 7, 5, 1, 1, 110, 42, -100, 2.1, 110.0 / 7}, {"short", 2, 0, 2, 0, -70, 0, -35, 0, -35}},
               "side");
    // 4 March is a Monday: 100 - 40 - 100 = -40, with a profit factor of 100 / 140. 11 March, also
    // a Monday, has no trade and adds nothing.
    expectRows(b.weekday,
               {{"Monday", 3, 1, 2, 0, -40, 100, -70, 100.0 / 140, -40.0 / 3},
                {"Tuesday", 2, 1, 0, 1, 60, 60, 0, n, 30},
                {"Wednesday", 1, 0, 1, 0, -30, 0, -30, 0, -30},
                {"Thursday", 2, 2, 0, 0, 40, 20, 0, n, 20},
                {"Friday", 1, 1, 0, 0, 10, 10, 0, n, 10}},
               "weekday");
    expectRows(b.month, {{"2024-03", 9, 5, 3, 1, 40, 42, -170.0 / 3, 210.0 / 170, 40.0 / 9}}, "month");
    // Entries at 9:31 and 9:59:59 both fall in hour 09. The four trades without times, -100, +60,
    // +15 and +10, form the last row: profit factor 85 / 100 = 0.85 and expectancy -15 / 4 =
    // -3.75.
    expectRows(b.hour,
               {{"09", 2, 1, 0, 1, 100, 100, 0, n, 50},
                {"10", 1, 0, 1, 0, -40, 0, -40, 0, -40},
                {"14", 1, 1, 0, 0, 25, 25, 0, n, 25},
                {"15", 1, 0, 1, 0, -30, 0, -30, 0, -30},
                {nullptr, 4, 3, 1, 0, -15, 85.0 / 3, -100, 0.85, -3.75}},
               "hour");
    // 45 s, 60 s, 400 s and 899 s, 3600 s: the lower edge belongs to the longer bucket.
    expectRows(b.holdTime,
               {{"<1m", 1, 1, 0, 0, 100, 100, 0, n, 100},
                {"1-5m", 1, 0, 0, 1, 0, 0, 0, n, 0},
                {"5-15m", 2, 1, 1, 0, -15, 25, -40, 25.0 / 40, -7.5},
                {">60m", 1, 0, 1, 0, -30, 0, -30, 0, -30},
                {nullptr, 4, 3, 1, 0, -15, 85.0 / 3, -100, 0.85, -3.75}},
               "holdTime");
}

TEST(Breakdowns, TagsLegsStreaksAndExcursions) {
    const bm::StatisticsResult r = run();
    const bm::Breakdowns& b = r.breakdowns;
    // FOMO: +60 (a win), -30 (a loss) and a day without trades; Trend: +60 and +60.
    ASSERT_EQ(b.tag.size(), 2u);
    // The 4 March row tagged FOMO,Trend holds +100 and -40, so its +60 is FOMO's win. The quoted
    // "FOMO" of 6 March counts as FOMO, and 11 March adds a day with no trade. Tags follow the day
    // row, so the untagged NQ row of 4 March is not counted.
    EXPECT_EQ(b.tag[0].key, "FOMO");
    EXPECT_EQ(b.tag[0].days, 3);
    EXPECT_EQ(b.tag[0].winDays, 1);
    EXPECT_EQ(b.tag[0].lossDays, 1);
    EXPECT_DOUBLE_EQ(b.tag[0].net, 30);
    EXPECT_EQ(b.tag[0].trades, 3);
    EXPECT_EQ(b.tag[1].key, "Trend");
    EXPECT_EQ(b.tag[1].days, 2);
    EXPECT_EQ(b.tag[1].winDays, 2);
    EXPECT_EQ(b.tag[1].lossDays, 0);
    // Near 120 rather than exact, because of the -5.6e-17 trade of 5 March.
    EXPECT_NEAR(b.tag[1].net, 120, 1e-9);
    EXPECT_EQ(b.tag[1].trades, 4);

    // Breakout: 2x4 + 1x2 scalp ticks, 1x8 + 1x4 runner ticks of ES at 12.50.
    ASSERT_EQ(b.legBySetup.size(), 4u);
    EXPECT_EQ(b.legBySetup[0].key, "Breakout");
    // (2 × 4 + 1 × 2) × 12.50 = 125 for the scalp and (1 × 8 + 1 × 4) × 12.50 = 150 for the
    // runner, so the runner share is 150 of 275.
    EXPECT_DOUBLE_EQ(b.legBySetup[0].scalpGross, 125);
    EXPECT_DOUBLE_EQ(b.legBySetup[0].runnerGross, 150);
    EXPECT_NEAR(b.legBySetup[0].runnerShare().value_or(-1), 150.0 / 275 * 100, 1e-9);
    EXPECT_FALSE(b.legBySetup[3].runnerShare());  // Fade traded no legs' ticks

    // Dates: -40, +60, -30, +40, +10 (the 11th has no trade and breaks nothing).
    // Trades: W L L BE W L W W W.
    EXPECT_EQ(b.streaks.winDays, 2);
    // The longest runs are 2 winning dates (+40, +10), 1 losing date, the winning trades 25, 15
    // and 10, and the losing trades -40 and -100.
    EXPECT_EQ(b.streaks.lossDays, 1);
    EXPECT_EQ(b.streaks.winTrades, 3);
    EXPECT_EQ(b.streaks.lossTrades, 2);
    EXPECT_EQ(b.streaks.current, 1);
    // The last two dates, +40 and +10, make the current run of 2 days; the trade-less 11 March
    // does not end it.
    EXPECT_EQ(b.streaks.currentDays, 2);

    ASSERT_TRUE(b.excursion);
    // Counted are the 100 trade, the -40 trade and the 25 trade with only its MFE of 50. The
    // winners' MAE average is just the 100 trade's -20, and their MFE average is (150 + 50) / 2 =
    // 100.
    EXPECT_EQ(b.excursion->trades, 3);
    EXPECT_DOUBLE_EQ(b.excursion->averageMaeWinners, -20);
    EXPECT_DOUBLE_EQ(b.excursion->averageMfeWinners, 100);
    EXPECT_DOUBLE_EQ(b.excursion->averageMaeLosers, -50);
    EXPECT_DOUBLE_EQ(b.excursion->averageMfeLosers, 10);
    EXPECT_DOUBLE_EQ(b.excursion->mfeKeptPct.value_or(-1), 62.5);  // (100 + 25) of (150 + 50)
}

TEST(Breakdowns, DrawdownStepsOncePerDateOnTheTradesResults) {
    const bm::StatisticsResult r = run();
    // By date -40, +20, -10, +30, +40: the deepest point is -40 below the start. Row by row the
    // 4th would read +60 then -40, a fall of 100 that no date ever saw.
    EXPECT_DOUBLE_EQ(r.maxDrawdown, 40);
    // One point for the start and one per day row. Both 4 March rows show the date's -40; 5
    // March's running net of 20 is a new high at 0; 6 March's -10 sits 30 below it.
    const std::vector<double> curve = {0, -40, -40, 0, -30, 0, 0, 0};
    EXPECT_EQ(r.drawdownLine, curve);
    ASSERT_TRUE(r.bestDay && r.worstDay);
    EXPECT_EQ(r.bestDay->date, QDate(2024, 3, 5));
    EXPECT_EQ(r.worstDay->date, QDate(2024, 3, 4));
    EXPECT_DOUBLE_EQ(r.worstDay->net, -40);
    // The trade of -5.6e-17 is neither a winner nor a loser.
    EXPECT_EQ(r.netWinners, 5);
    // Winners are 100, 60, 25, 15 and 10; losers are -40, -100 and -30.
    EXPECT_EQ(r.netLosers, 3);

    // The stored day sums drive the line only; the drawdown reads the trades.
    bm::StatisticsRun stale;
    stale.addDay(QDate(2024, 3, 4), 500, {make({-70, "", "ES", true})});
    stale.addDay(QDate(2024, 3, 5), -500, {make({20, "", "ES", true})});
    // The trades, -70 then +20, put the line at -70 and -50, though the sums passed in are +500
    // and -500.
    const bm::StatisticsResult s = stale.result();
    EXPECT_DOUBLE_EQ(s.maxDrawdown, 70);
    EXPECT_EQ(s.drawdownLine, (std::vector<double>{0, -70, -50}));
}

// A last date of +25 and -25 is a break-even, so there is no current streak. Trades without MAE or
// MFE give no excursion figures.
TEST(Breakdowns, NoExcursionWithoutRecordedOnesAndNoStreakAtABreakEvenDate) {
    bm::StatisticsRun r;
    r.addDay(QDate(2024, 3, 4), -10, {make({-10, "A", "ES", true})});
    r.addDay(QDate(2024, 3, 5), 0, {make({25, "A", "ES", true}), make({-25, "A", "ES", true})});
    const bm::StatisticsResult s = r.result();
    EXPECT_FALSE(s.breakdowns.excursion);
    EXPECT_EQ(s.breakdowns.streaks.current, 0);
    EXPECT_EQ(s.breakdowns.streaks.currentDays, 0);
    EXPECT_EQ(s.breakdowns.streaks.lossDays, 1);
    ASSERT_EQ(s.breakdowns.hour.size(), 1u);
    EXPECT_TRUE(s.breakdowns.hour[0].noKey);
    // An empty run gives no current streak either.
    EXPECT_EQ(bm::StatisticsRun().result().breakdowns.streaks.current, 0);
}

// Leaving FOMO out drops the first 4 March row, 6 March and 11 March. What is left is -100, about
// 0 and 60, then 25 and 15, then 10. That gives net 10 over 6 trades, profit factor 110 / 100 =
// 1.10, and a drawdown of 100 from the first -100. The full journal's 210 / 170 rounds to 1.24.
TEST(Breakdowns, WhatIfLeavesOutTheTaggedDaysFromEveryFigure) {
    const QStringList fomo = bm::tagsToLeaveOut(QStringLiteral("FOMO"));
    const bm::StatisticsResult all = run(), without = run(fomo);
    EXPECT_EQ(without.days, 4);
    EXPECT_EQ(without.trades, 6);
    EXPECT_NEAR(without.netPnl, 10, 1e-9);
    EXPECT_NEAR(without.profitFactor.value_or(-1), 1.1, 1e-9);
    EXPECT_TRUE(without.breakdowns.tag.size() == 1 && without.breakdowns.tag[0].key == "Trend");
    EXPECT_DOUBLE_EQ(without.maxDrawdown, 100);
    EXPECT_EQ(bm::whatIfText(fomo, without, all, QLocale(QLocale::English, QLocale::UnitedStates)),
              "without FOMO: net +10.00 instead of +40.00, profit factor 1.10 instead of 1.24");
}

// Leave-out text splits at spaces, with quotes keeping "Fed day" as one tag. A day matches only a
// whole tag spelled the same, and an empty leave-out list matches nothing.
TEST(Breakdowns, TagsOfADayAndOfTheLeaveOutText) {
    const struct {
        const char* day;
        const char* leaveOut;
        bool carries;
    } cases[] = {
        {"FOMO,Trend", "FOMO", true},
        {"\"Fed day\",Trend", "\"Fed day\"", true},
        {"FOMO-free", "FOMO", false},  // whole tags, not a part of one
        {"fomo", "FOMO", false},       // as written
        {"Trend", "FOMO Revenge", false},
        {"Revenge", "FOMO Revenge", true},
        {"", "FOMO", false},
        {"FOMO", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bm::carriesAnyTag(QString::fromUtf8(c.day), bm::tagsToLeaveOut(QString::fromUtf8(c.leaveOut))),
                  c.carries)
            << c.day << " / " << c.leaveOut;
}

// A key that is literally (none) is shown in curly quotes so it differs from the empty key's
// (none). Keys of no-break spaces only become (blank), numbered (2) when repeated.
TEST(Breakdowns, SetupLabelsAreUniqueAndSignsAreJudgedOnCents) {
    const struct {
        QStringList keys, labels;
    } cases[] = {
        {{"(none)", ""}, {"\u201c(none)\u201d", "(none)"}},
        {{"", "(none)"}, {"(none)", "\u201c(none)\u201d"}},
        {{"\u00a0", "", "A"}, {"(blank)", "(none)", "A"}},
        {{"\u00a0", "\u00a0\u00a0"}, {"(blank)", "(blank) (2)"}},
        {{"(blank)", "\u00a0"}, {"\u201c(blank)\u201d", "(blank)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::uniqueSetupLabels(c.keys), c.labels) << c.keys.join('|').toStdString();

    const struct {
        double v;
        int sign;
    } signs[] = {{(-0.1 + -0.2) + 0.3, 0}, {0.004999, 0}, {0.005, 1}, {-0.006, -1}, {-1e9, -1}, {0, 0}};
    // centsSign judges the value rounded to cents: 0.004999 gives 0, 0.005 gives 1 and -0.006
    // gives -1.
    for (const auto& s : signs) EXPECT_EQ(bm::centsSign(s.v), s.sign) << s.v;
}

}  // namespace
