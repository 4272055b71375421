/*
 * Computes a run's statistics in one pass: StatisticsRun gathers counts, money sums, per-setup and
 * per-market totals and per-date nets as addDay is fed each listed day, and result() derives
 * percentages, averages, profit factor, best and worst day and the drawdown series from that
 * gathered state. Setups are matched through setupKey, so a different case or blanks around a name
 * land in one bar, while markets are matched exactly. Days must come in ascending date order,
 * because the drawdown treats neighbouring equal dates as one step. whatIfText and weekdayName are
 * formatting helpers for the results.
 */
#include "journal/statistics.h"

#include <algorithm>

#include "journal/daylist_query.h"
#include "platform/clock.h"
#include "store/trade_calc.h"

namespace bm {

// Only ASCII a-z are upper-cased, by subtracting 32; other letters keep their case. Example: "
// orb\t" becomes "ORB".
QString setupKey(const QString& setup) {
    QString s = setup;
    for (QChar& ch : s)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 32);
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}

QString weekdayName(int dayOfWeek) {
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Any value outside 1..7 gives an empty string.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(names[dayOfWeek - 1]) : QString();
}

QString whatIfText(const QStringList& leftOut, const StatisticsResult& without, const StatisticsResult& with,
                   const QLocale& locale) {
    // A "+" goes in front only when centsSign is positive, so a result that rounds to zero cents
    // gets no sign.
    auto net = [&](double v) {
        const QString t = formatMoney(v, locale);
        return centsSign(v) > 0 ? QStringLiteral("+") + t : t;
    };
    auto pf = [&](const std::optional<double>& v) {
        return v ? locale.toString(*v, 'f', 2) : QStringLiteral("\u2013");
    };
    return QStringLiteral("without %1: net %2 instead of %3, profit factor %4 instead of %5")
        .arg(leftOut.join(QStringLiteral(", ")), net(without.netPnl), net(with.netPnl), pf(without.profitFactor),
             pf(with.profitFactor));
}

StatisticsRun::StatisticsRun(QHash<QString, double> tickValues) : tickValues_(std::move(tickValues)) {
    // The starting point of 0 with an empty label makes the line one point longer than the number
    // of days.
    r_.line.push_back({0, {}});
}

void StatisticsRun::addDay(const QDate& date, double sumTrades, const std::vector<StatsTrade>& trades,
                           const QString& tags) {
    ++r_.days;
    // The line follows each day's stored sum, not the trades' results; the drawdown below uses the
    // trades' results instead.
    running_ += sumTrades;
    r_.line.push_back({running_, shortDateText(date)});
    lineDates_ << date;
    breakdown_.addDay(date, tags, trades, tickValues_);

    double dayNet = 0;
    for (const StatsTrade& t : trades) {
        // Wins and losses are judged by ticks of both legs, while netWinners and netLosers are
        // judged by money: a trade of +2 ticks whose fees make its result negative counts as a win
        // and as a net loser.
        const qint64 ticks = t.ticksScalp + t.ticksRunner;
        if (ticks > 0)
            ++r_.wins;
        else if (ticks < 0)
            ++r_.losses;
        else
            ++r_.breakEvens;

        // setupIndex_ maps the matching key to the setup's slot in r_.setups; the first trade's
        // spelling becomes the bar's name.
        const QString key = setupKey(t.setup);
        const auto s = setupIndex_.constFind(key);
        if (s != setupIndex_.cend()) {
            r_.setups[size_t(*s)].sum += t.sumTotal;
        } else {
            setupIndex_.insert(key, int(r_.setups.size()));
            r_.setups.push_back({t.setup, t.sumTotal});
        }

        ++r_.trades;
        r_.netPnl += t.sumTotal;
        dayNet += t.sumTotal;
        // Signs on the cents, so that a result of -1e-17 is a break-even, as the calendars show it.
        const int sign = centsSign(t.sumTotal);
        if (sign > 0) {
            ++r_.netWinners;
            r_.grossProfit += t.sumTotal;
            r_.largestWin = std::max(r_.largestWin, t.sumTotal);
        } else if (sign < 0) {
            ++r_.netLosers;
            r_.grossLoss += t.sumTotal;
            r_.largestLoss = std::min(r_.largestLoss, t.sumTotal);
        }
        // A trade of an invalid date counts in every total except the weekday arrays.
        if (date.isValid()) {
            r_.byWeekday[size_t(date.dayOfWeek() - 1)] += t.sumTotal;
            ++r_.tradesByWeekday[size_t(date.dayOfWeek() - 1)];
        }
        const auto m = marketIndex_.constFind(t.market);
        if (m != marketIndex_.cend()) {
            r_.byMarket[size_t(*m)].sum += t.sumTotal;
        } else {
            marketIndex_.insert(t.market, int(r_.byMarket.size()));
            r_.byMarket.push_back({t.market, t.sumTotal});
        }
        // A market missing from tickValues_ counts 0 here, so its legs add nothing to scalpGross
        // and runnerGross.
        const double tv = tickValues_.value(t.market, 0.0);
        r_.scalpGross += double(t.contScalp * t.ticksScalp) * tv;
        r_.runnerGross += double(t.contRunner * t.ticksRunner) * tv;
    }
    // Only days with trades enter dates_ and netByDate_; several accounts on one date add into one
    // net, and dates_ keeps each date once.
    if (!trades.empty()) {
        if (!netByDate_.contains(date)) dates_ << date;
        netByDate_[date] += dayNet;
    }
}

StatisticsResult StatisticsRun::result() const {
    // Works on a copy of r_, so result() can be called between addDay calls without disturbing the
    // run.
    StatisticsResult r = r_;
    const int total = r.wins + r.losses + r.breakEvens;
    // Percentages and expectancy divide by the tick-judged total; with no trades they stay 0.
    if (total > 0) {
        r.winPct = double(r.wins) / total * 100;
        r.lossPct = double(r.losses) / total * 100;
        r.bePct = double(r.breakEvens) / total * 100;
        r.expectancy = r.netPnl / total;
    }
    // grossLoss is negative, hence the minus. Example: grossProfit 300 and grossLoss -200 give
    // 1.5.
    if (r.netLosers > 0) r.profitFactor = r.grossProfit / -r.grossLoss;
    if (r.netWinners > 0) r.averageWin = r.grossProfit / r.netWinners;
    if (r.netLosers > 0) r.averageLoss = r.grossLoss / r.netLosers;
    for (const QDate& d : dates_) {
        const double net = netByDate_.value(d);
        // Strict comparisons keep the first date met when two dates tie.
        if (!r.bestDay || net > r.bestDay->net) r.bestDay = DayResult{d, net};
        if (!r.worstDay || net < r.worstDay->net) r.worstDay = DayResult{d, net};
    }

    // The drawdown steps once per date, all accounts of the date together, on the trades'
    // results; the dates come in ascending order.
    r.drawdownLine.assign(1, 0.0);
    r.drawdownLine.reserve(size_t(lineDates_.size()) + 1);
    double equity = 0, peak = 0, drawdown = 0;
    for (qsizetype i = 0; i < lineDates_.size(); ++i) {
        const QDate& d = lineDates_[i];
        // Equity moves only at a date's first line point; later points of that date repeat its
        // drawdown. Example: nets 100, -250, 50 give drawdowns 0, -250, -200 and maxDrawdown 250.
        if (i == 0 || d != lineDates_[i - 1]) {
            equity += netByDate_.value(d);
            peak = std::max(peak, equity);
            drawdown = roundMoney(equity - peak);
            r.maxDrawdown = std::max(r.maxDrawdown, -drawdown);
        }
        r.drawdownLine.push_back(drawdown);
    }
    r.breakdowns = breakdown_.result();
    return r;
}

}  // namespace bm
