/*
 * These tests cover bm::StatisticsRun, which is fed one day at a time with addDay (date, the day's
 * sum and its trades) and then summarised by result(). The trade helper builds each StatsTrade,
 * and the day sums are passed in beside it, so the equity line and day figures come from those
 * sums. Trade counts and shares come from ticks, while setup, market and money figures come from
 * each trade's sumTotal. The gross leg figures use the tick values given to the constructor.
 */
#include "journal/statistics.h"

#include <gtest/gtest.h>

namespace {

using bm::StatsTrade;

// Sets only the fields these tests read. When omitted, setup is empty, the market is ES and each
// leg has one contract.
StatsTrade trade(qint64 ticksScalp, qint64 ticksRunner, double total, const QString& setup = {},
                 const QString& market = QStringLiteral("ES"), qint64 contScalp = 1, qint64 contRunner = 1) {
    StatsTrade t;
    t.ticksScalp = ticksScalp;
    t.ticksRunner = ticksRunner;
    t.sumTotal = total;
    t.setup = setup;
    t.market = market;
    t.contScalp = contScalp;
    t.contRunner = contRunner;
    return t;
}

TEST(Statistics, TheLineRunsThroughTheDaySumsInDateOrder) {
    bm::StatisticsRun run;
    run.addDay(QDate(2021, 3, 1), 100, {});
    run.addDay(QDate(2021, 3, 2), -40, {});
    run.addDay(QDate(2021, 3, 3), 25.5, {});
    const bm::StatisticsResult r = run.result();
    ASSERT_EQ(r.line.size(), 4u);
    // The line starts at 0 with an empty label and then adds each day's sum in turn: 100, 100 - 40
    // = 60, 60 + 25.5 = 85.5. Labels are M/D/YYYY without zero padding.
    const double values[] = {0, 100, 60, 85.5};
    const char* labels[] = {"", "3/1/2021", "3/2/2021", "3/3/2021"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(r.line[i].value, values[i]) << i;
        EXPECT_EQ(r.line[i].label, QString::fromLatin1(labels[i])) << i;
    }
    EXPECT_EQ(r.days, 3);
    // No trades at all: the shares stay 0 rather than 0 / 0.
    EXPECT_EQ(r.trades, 0);
    EXPECT_EQ(r.winPct, 0);
    EXPECT_EQ(r.lossPct, 0);
    EXPECT_EQ(r.bePct, 0);
    // With no trades there is no profit factor and no best day, even though the days carry sums.
    EXPECT_FALSE(r.profitFactor);
    EXPECT_EQ(r.expectancy, 0);
    EXPECT_FALSE(r.bestDay);
}

TEST(Statistics, TradesAreClassifiedByTicksNotByMoney) {
    bm::StatisticsRun run;
    // 4+0 win, -2-2 loss, 0+0 and 3-3 break-even; ticks decide even when costs turn the money around.
    run.addDay(QDate(2021, 3, 1), 0,
               {trade(4, 0, 45), trade(-2, -2, -52), trade(0, 0, -4), trade(3, -3, -4)});
    bm::StatisticsResult r = run.result();
    // trade(3, -3) nets 0 ticks and counts as a break-even beside 0+0, so the shares are 1/4, 1/4
    // and 2/4.
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.losses, 1);
    EXPECT_EQ(r.breakEvens, 2);
    EXPECT_DOUBLE_EQ(r.winPct, 25);
    EXPECT_DOUBLE_EQ(r.lossPct, 25);
    EXPECT_DOUBLE_EQ(r.bePct, 50);

    bm::StatisticsRun costly;
    // 2 ticks make this a win, yet its -1.5 goes into the setup sum and makes it a net loser.
    costly.addDay(QDate(2021, 3, 1), -1.5, {trade(2, 0, -1.5, QStringLiteral("Scalp"))});
    r = costly.result();
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.losses, 0);
    ASSERT_EQ(r.setups.size(), 1u);
    EXPECT_DOUBLE_EQ(r.setups[0].sum, -1.5);
    EXPECT_EQ(r.netLosers, 1);  // by money it is a loss
}

TEST(Statistics, SetupsMergeAcrossCaseAndBlanksInFirstMetOrder) {
    bm::StatisticsRun run;
    run.addDay(QDate(2021, 3, 1), 0,
               {trade(1, 0, 30, QStringLiteral("Breakout")), trade(1, 0, 10, QStringLiteral("Pullback")),
                trade(-1, 0, -10, QStringLiteral("Pullback")), trade(1, 0, 20, QStringLiteral("  breakout\t")),
                trade(1, 0, 5, {}), trade(1, 0, -2, QStringLiteral(" "))});
    const bm::StatisticsResult r = run.result();
    // Breakout is 30 + 20 = 50 and keeps the spelling met first. Pullback is 10 - 10 = 0. The
    // blank group is 5 - 2 = 3.
    ASSERT_EQ(r.setups.size(), 3u);
    EXPECT_EQ(r.setups[0].name, "Breakout");
    EXPECT_DOUBLE_EQ(r.setups[0].sum, 50);
    EXPECT_EQ(r.setups[1].name, "Pullback");
    EXPECT_DOUBLE_EQ(r.setups[1].sum, 0);  // exactly 0: drawn as a bar of the winning colour
    EXPECT_EQ(r.setups[2].name, "");       // no setup and a blank one are the same
    EXPECT_DOUBLE_EQ(r.setups[2].sum, 3);
    // Leading blank and control characters and the trailing newline are dropped, and the rest is
    // upper-cased, the accented letter included.
    EXPECT_EQ(bm::setupKey(QStringLiteral(" \x01\u00e9lan b\n")), QStringLiteral("\u00e9LAN B"));
}

// A small journal worked out by hand: two accounts, two markets, a loss after a new peak.
std::vector<std::pair<QDate, std::vector<StatsTrade>>> handJournal() {
    const QString es = QStringLiteral("ES"), nq = QStringLiteral("NQ");
    return {
        {QDate(2024, 3, 4), {trade(4, 8, 194, "Breakout", es, 2, 1), trade(-10, 0, -52, " breakout", nq, 1, 0)}},
        {QDate(2024, 3, 5), {trade(-6, -6, -154, "Reversal", es, 1, 1)}},
        {QDate(2024, 3, 6), {trade(1, -1, -4, "", es, 1, 1)}},
        {QDate(2024, 3, 6), {trade(20, 40, 592, "Reversal", nq, 2, 2)}},
        {QDate(2024, 3, 7), {trade(-20, 0, -252, "Reversal", es, 1, 0)}},
        {QDate(2024, 3, 8), {}},
    };
}

TEST(Statistics, KeyFiguresOfAHandWorkedJournal) {
    bm::StatisticsRun run({{QStringLiteral("ES"), 12.5}, {QStringLiteral("NQ"), 5.0}});
    for (const auto& [date, trades] : handJournal()) {
        double sum = 0;
        for (const StatsTrade& t : trades) sum += t.sumTotal;
        // The day sum is built from the trades here, because addDay takes it as a separate
        // argument.
        run.addDay(date, sum, trades);
    }
    const bm::StatisticsResult r = run.result();
    EXPECT_EQ(r.days, 6);
    EXPECT_EQ(r.trades, 6);
    // 194 - 52 - 154 - 4 + 592 - 252 = 324, with 2 trades above zero and 4 below.
    EXPECT_DOUBLE_EQ(r.netPnl, 324);
    EXPECT_EQ(r.netWinners, 2);
    EXPECT_EQ(r.netLosers, 4);
    ASSERT_TRUE(r.profitFactor);
    // Gross wins 194 + 592 = 786 over gross losses 52 + 154 + 4 + 252 = 462.
    EXPECT_DOUBLE_EQ(*r.profitFactor, 786.0 / 462.0);
    // 324 / 6 trades = 54. The averages are 786 / 2 = 393 and -462 / 4 = -115.5.
    EXPECT_DOUBLE_EQ(r.expectancy, 54);
    EXPECT_DOUBLE_EQ(r.averageWin, 393);
    EXPECT_DOUBLE_EQ(r.averageLoss, -115.5);
    EXPECT_DOUBLE_EQ(r.largestWin, 592);
    EXPECT_DOUBLE_EQ(r.largestLoss, -252);
    // Line 0, 142, -12, -16, 576, 324, 324: the deepest fall is from the later peak 576.
    EXPECT_DOUBLE_EQ(r.maxDrawdown, 252);
    ASSERT_TRUE(r.bestDay && r.worstDay);
    EXPECT_EQ(r.bestDay->date, QDate(2024, 3, 6));  // both accounts of the date together
    // The two 6 March days are merged: -4 + 592 = 588.
    EXPECT_DOUBLE_EQ(r.bestDay->net, 588);
    EXPECT_EQ(r.worstDay->date, QDate(2024, 3, 7));
    EXPECT_DOUBLE_EQ(r.worstDay->net, -252);
    // Index 0 is Monday (4 March 2024): 194 - 52 = 142. Friday 8 March has no trades.
    const double weekdays[] = {142, -154, 588, -252, 0, 0, 0};
    for (size_t d = 0; d < 7; ++d) EXPECT_DOUBLE_EQ(r.byWeekday[d], weekdays[d]) << d;
    ASSERT_EQ(r.byMarket.size(), 2u);
    EXPECT_EQ(r.byMarket[0].market, "ES");
    // ES is 194 - 154 - 4 - 252. NQ is -52 + 592.
    EXPECT_DOUBLE_EQ(r.byMarket[0].sum, -216);
    EXPECT_EQ(r.byMarket[1].market, "NQ");
    EXPECT_DOUBLE_EQ(r.byMarket[1].sum, 540);
    // Each term is ticks × contracts × the market's tick value, for example 4 × 2 × 12.5 = 100 and
    // 20 × 2 × 5 = 200.
    EXPECT_DOUBLE_EQ(r.scalpGross, 100 - 50 - 75 + 12.5 + 200 - 250);
    EXPECT_DOUBLE_EQ(r.runnerGross, 100 - 75 - 12.5 + 400);
}

TEST(Statistics, NoProfitFactorWithoutALosingTradeAndUnknownMarketsEarnNothing) {
    bm::StatisticsRun run({{QStringLiteral("ES"), 12.5}});
    // Trades of 48, 0 and 12 leave no trade below zero, and the line only rises from 0 to 60.
    run.addDay(QDate(2024, 3, 4), 60, {trade(4, 0, 48, "A", "ES"), trade(0, 0, 0, "A", "ES"), trade(9, 0, 12, "A", "ZZ")});
    const bm::StatisticsResult r = run.result();
    EXPECT_FALSE(r.profitFactor);
    EXPECT_EQ(r.netLosers, 0);
    EXPECT_EQ(r.averageLoss, 0);
    EXPECT_EQ(r.largestLoss, 0);
    EXPECT_EQ(r.maxDrawdown, 0);
    // 4 ticks × 1 contract × 12.5 = 50.
    EXPECT_DOUBLE_EQ(r.scalpGross, 50);  // ZZ has no tick value
}

}  // namespace
