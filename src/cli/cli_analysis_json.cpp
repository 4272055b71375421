/*
 * Fills the analysis part of a statistics JSON object from a StatisticsResult: best and worst day,
 * one array of group rows per breakdown, tag rows, the scalp and runner leg split, streaks and
 * excursion averages. The caller owns the object and may add other keys; this code only inserts
 * its own. Every money figure, and also percentages and ratios such as winPct and profitFactor,
 * passes through roundMoney, and a value that is absent is written as JSON null.
 */
#include "cli/cli_analysis_json.h"

#include <QJsonArray>

#include "store/trade_calc.h"

namespace bm {

namespace {

// One rounding for plain doubles and one that maps an empty optional to null; group and excursion
// fields rely on the right overload being chosen by type.
QJsonValue money(double v) { return roundMoney(v); }
QJsonValue money(const std::optional<double>& v) { return v ? QJsonValue(roundMoney(*v)) : QJsonValue(); }

// A day is written as {"date", "net"} with an ISO date; with no such day, for example no days in
// range, the key holds null.
QJsonValue day(const std::optional<DayResult>& d) {
    if (!d) return QJsonValue();
    return QJsonObject{{QStringLiteral("date"), d->date.toString(Qt::ISODate)}, {QStringLiteral("net"), money(d->net)}};
}

// Keeps the order of the rows as computed. A row with noKey gets a null key, so a group without a
// value stays distinct from a group whose key is an empty string.
QJsonArray groups(const std::vector<GroupRow>& rows) {
    QJsonArray a;
    for (const GroupRow& g : rows)
        a.append(QJsonObject{
            {QStringLiteral("key"), g.noKey ? QJsonValue() : QJsonValue(g.key)},
            {QStringLiteral("trades"), g.trades},
            {QStringLiteral("wins"), g.wins},
            {QStringLiteral("losses"), g.losses},
            {QStringLiteral("breakEvens"), g.breakEvens},
            {QStringLiteral("winPct"), money(g.winPct())},
            {QStringLiteral("net"), money(g.net)},
            {QStringLiteral("averageWin"), money(g.averageWin())},
            {QStringLiteral("averageLoss"), money(g.averageLoss())},
            {QStringLiteral("profitFactor"), money(g.profitFactor())},
            {QStringLiteral("expectancy"), money(g.expectancy())},
        });
    return a;
}

}  // namespace

void addAnalysisJson(QJsonObject& o, const StatisticsResult& r) {
    const Breakdowns& b = r.breakdowns;
    o.insert(QStringLiteral("bestDay"), day(r.bestDay));
    o.insert(QStringLiteral("worstDay"), day(r.worstDay));

    QJsonObject bd;
    bd.insert(QStringLiteral("setup"), groups(b.setup));
    bd.insert(QStringLiteral("market"), groups(b.market));
    bd.insert(QStringLiteral("side"), groups(b.side));
    bd.insert(QStringLiteral("weekday"), groups(b.weekday));
    bd.insert(QStringLiteral("month"), groups(b.month));
    bd.insert(QStringLiteral("hour"), groups(b.hour));
    bd.insert(QStringLiteral("holdTime"), groups(b.holdTime));
    // Tag rows count days, not only trades, so they are written by hand rather than through
    // groups().
    QJsonArray tags;
    for (const TagRow& t : b.tag)
        tags.append(QJsonObject{{QStringLiteral("key"), t.key},
                                {QStringLiteral("days"), t.days},
                                {QStringLiteral("winDays"), t.winDays},
                                {QStringLiteral("lossDays"), t.lossDays},
                                {QStringLiteral("net"), money(t.net)},
                                {QStringLiteral("trades"), t.trades}});
    bd.insert(QStringLiteral("tag"), tags);
    QJsonArray bySetup;
    for (const LegRow& l : b.legBySetup)
        bySetup.append(QJsonObject{{QStringLiteral("key"), l.key},
                                   {QStringLiteral("scalpGross"), money(l.scalpGross)},
                                   {QStringLiteral("runnerGross"), money(l.runnerGross)}});
    // Totals of the scalp and runner legs come from the result itself, while the per-setup split
    // comes from the breakdowns.
    bd.insert(QStringLiteral("leg"),
              QJsonObject{{QStringLiteral("scalp"), QJsonObject{{QStringLiteral("gross"), money(r.scalpGross)}}},
                          {QStringLiteral("runner"), QJsonObject{{QStringLiteral("gross"), money(r.runnerGross)}}},
                          {QStringLiteral("bySetup"), bySetup}});
    o.insert(QStringLiteral("breakdowns"), bd);

    const Streaks& s = b.streaks;
    // The sign of `current` decides the kind: 3 gives "win", -2 gives "loss", 0 gives "none"; the
    // length is written separately from currentDays.
    const char* kind = s.current > 0 ? "win" : s.current < 0 ? "loss" : "none";
    o.insert(QStringLiteral("streaks"),
             QJsonObject{{QStringLiteral("winDays"), s.winDays},
                         {QStringLiteral("lossDays"), s.lossDays},
                         {QStringLiteral("winTrades"), s.winTrades},
                         {QStringLiteral("lossTrades"), s.lossTrades},
                         {QStringLiteral("current"), QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)},
                                                                 {QStringLiteral("days"), s.currentDays}}}});

    // With no excursion data the key is still written, as null, so readers find the same keys
    // every time.
    if (b.excursion) {
        const Excursion& e = *b.excursion;
        o.insert(QStringLiteral("excursion"),
                 QJsonObject{{QStringLiteral("trades"), e.trades},
                             {QStringLiteral("averageMaeWinners"), money(e.averageMaeWinners)},
                             {QStringLiteral("averageMaeLosers"), money(e.averageMaeLosers)},
                             {QStringLiteral("averageMfeWinners"), money(e.averageMfeWinners)},
                             {QStringLiteral("averageMfeLosers"), money(e.averageMfeLosers)},
                             {QStringLiteral("mfeKeptPct"), money(e.mfeKeptPct)}});
    } else {
        o.insert(QStringLiteral("excursion"), QJsonValue());
    }
}

}  // namespace bm
