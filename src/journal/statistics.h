#pragma once
// The statistics of a run over the listed days: the chart series (P & L line, win/loss/break-even
// shares, result per setup) and the key figures, computed in one pass fed day by day.
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "journal/breakdowns.h"
#include "journal/stats_trade.h"

namespace bm {

struct LinePoint {
    double value = 0;
    QString label;  // the day's date in the short date format; empty for the starting point
};

struct SetupSum {
    QString name;  // as written by the first trade met
    double sum = 0;
};

struct MarketSum {
    QString market;
    double sum = 0;
};

struct DayResult {
    QDate date;
    double net = 0;
};

struct StatisticsResult {
    // --- the charts ---
    std::vector<LinePoint> line;  // 0 first, then the running total after each day
    int wins = 0, losses = 0, breakEvens = 0;  // by ticks of both legs
    double winPct = 0, lossPct = 0, bePct = 0;  // all 0 without trades
    std::vector<SetupSum> setups;               // in the order first met

    // --- the key figures, by net result ---
    int days = 0;
    int trades = 0;
    int netWinners = 0, netLosers = 0;
    double netPnl = 0;
    double grossProfit = 0, grossLoss = 0;  // grossLoss is 0 or negative
    std::optional<double> profitFactor;     // none without a losing trade
    double expectancy = 0;
    double averageWin = 0, averageLoss = 0;  // averageLoss is 0 or negative
    double largestWin = 0, largestLoss = 0;  // largestLoss is 0 or negative
    double maxDrawdown = 0;                  // 0 or positive; by date, from the trades' results
    // Below the running peak after each point of the line, by date: every row of a date shows
    // the drawdown once the whole date is counted. 0 or negative; as long as the line.
    std::vector<double> drawdownLine;
    std::optional<DayResult> bestDay, worstDay;  // by date, accounts summed; days with trades only
    std::array<double, 7> byWeekday{};           // Monday .. Sunday
    std::array<int, 7> tradesByWeekday{};
    std::vector<MarketSum> byMarket;  // in the order first met
    double scalpGross = 0, runnerGross = 0;  // contracts x ticks x tick value, per leg
    Breakdowns breakdowns;

    bool hasTrades() const { return trades > 0; }
};

// Upper-cases a-z and strips characters 0-32 from both ends: setups are matched this way.
QString setupKey(const QString& setup);
QString weekdayName(int dayOfWeek);  // 1 "Monday" .. 7 "Sunday"

// The what-if line of the key figures: "without FOMO: net +2,140.00 instead of +1,500.00, profit
// factor 1.42 instead of 1.18" ("–" for a profit factor without a losing trade).
QString whatIfText(const QStringList& leftOut, const StatisticsResult& without, const StatisticsResult& with,
                   const QLocale& locale = QLocale());

class StatisticsRun {
public:
    // Tick value by TickId, for the gross results of the legs; an unknown market counts 0.
    explicit StatisticsRun(QHash<QString, double> tickValues = {});

    // One listed day in ascending date order: its stored sum (the line), its trades and its tag
    // string.
    void addDay(const QDate& date, double sumTrades, const std::vector<StatsTrade>& trades, const QString& tags = {});
    StatisticsResult result() const;

private:
    QHash<QString, double> tickValues_;
    StatisticsResult r_;
    double running_ = 0;
    QHash<QString, int> setupIndex_;
    QHash<QString, int> marketIndex_;
    QList<QDate> dates_;             // dates with trades, in the order met
    QHash<QDate, double> netByDate_;  // accounts on one date summed
    QList<QDate> lineDates_;          // the date of each line point after the first
    BreakdownRun breakdown_;
};

}  // namespace bm
