/*
 * Computes and prints the statistics of a journal's days for the stats command. takeStatsFilter
 * takes the filter options off the argument list, and runStats then rejects anything left apart
 * from --json. It opens the journal's fixed file in the chosen folder and calls computeStats,
 * which reads the filtered days and tick values and feeds two StatisticsRun accumulators: one for
 * all days and one without the days carrying a left-out tag. The kept result is printed as a
 * fixed-width table or as the statsJson object. When tags are left out, a what-if comparison with
 * all days is added.
 */
#include "cli/cli_stats.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

#include "cli/cli_analysis_json.h"
#include "cli/cli_commands.h"
#include "journal/daylist_query.h"
#include "journal/stats_source.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/database.h"
#include "store/trade_calc.h"

namespace bm {

const char* statsUsage() {
    return "  brindlemark-cli stats [--data-dir DIR] [--account ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
           "                       [--tags TEXT] [--exclude-tags TEXT] [--json]\n"
           "      The statistics and key figures of the days in the range (default: all days; account\n"
           "      0 = all accounts; --tags: only days with all of these tags, written as a tag string;\n"
           "      --exclude-tags: leave out the days carrying any of these tags, and show the difference)\n"
           "      as a table, or as one JSON object.\n";
}

namespace {

// Every money figure in the table and the JSON goes through this one rounding, so both outputs
// show the same cents.
double cents(double v) { return roundMoney(v); }

// The default 2 marks wrong usage; journal problems pass kExitUnusableJournal instead.
int bad(const QString& text, int rc = 2) {
    std::fprintf(stderr, "brindlemark-cli stats: %s\n", qPrintable(text));
    return rc;
}

bool takeDate(QStringList& args, const QString& flag, QDate& out, QString& error) {
    // When the flag is absent, out is left as it was and the call succeeds.
    if (!args.contains(flag)) return true;
    const QString text = takeOption(args, flag);
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Both checks must hold. "2024-2-3" fails the shape, while "2024-02-30" has the shape but
    // gives an invalid QDate.
    out = QDate::fromString(text, Qt::ISODate);
    if (!shape.match(text).hasMatch() || !out.isValid()) {
        error = QStringLiteral("%1 needs a date as YYYY-MM-DD, not '%2'").arg(flag, text);
        return false;
    }
    return true;
}

void printTable(const StatisticsResult& r) {
    auto line = [](const QString& name, const QString& value) {
        // The name is left-aligned in 28 columns and the value right-aligned in 16. Counts with a
        // percentage pad the percentage to 9 characters, so the percentages line up.
        std::printf("%-28s %16s\n", qPrintable(name), qPrintable(value));
    };
    auto money = [&](const QString& name, double v) { line(name, QString::number(cents(v), 'f', 2)); };
    auto count = [&](const QString& name, qint64 v) { line(name, QString::number(v)); };
    auto pctText = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" %"); };
    count(QStringLiteral("Days"), r.days);
    count(QStringLiteral("Trades"), r.trades);
    line(QStringLiteral("Wins (by ticks)"), QStringLiteral("%1 %2").arg(r.wins).arg(pctText(r.winPct), 9));
    line(QStringLiteral("Losses (by ticks)"), QStringLiteral("%1 %2").arg(r.losses).arg(pctText(r.lossPct), 9));
    line(QStringLiteral("Break-evens"), QStringLiteral("%1 %2").arg(r.breakEvens).arg(pctText(r.bePct), 9));
    money(QStringLiteral("Net P&L"), r.netPnl);
    // An empty profitFactor prints "-" rather than a number.
    line(QStringLiteral("Profit factor"), r.profitFactor ? QString::number(*r.profitFactor, 'f', 2) : QStringLiteral("-"));
    money(QStringLiteral("Expectancy"), r.expectancy);
    money(QStringLiteral("Average win"), r.averageWin);
    money(QStringLiteral("Average loss"), r.averageLoss);
    money(QStringLiteral("Largest win"), r.largestWin);
    money(QStringLiteral("Largest loss"), r.largestLoss);
    money(QStringLiteral("Maximum drawdown"), r.maxDrawdown);
    if (r.bestDay) money(QStringLiteral("Best day ") + r.bestDay->date.toString(Qt::ISODate), r.bestDay->net);
    if (r.worstDay) money(QStringLiteral("Worst day ") + r.worstDay->date.toString(Qt::ISODate), r.worstDay->net);
    money(QStringLiteral("Scalp legs, gross"), r.scalpGross);
    money(QStringLiteral("Runner legs, gross"), r.runnerGross);
    const Streaks& st = r.breakdowns.streaks;
    line(QStringLiteral("Longest winning streak"),
         QStringLiteral("%1 days, %2 trades").arg(st.winDays).arg(st.winTrades));
    line(QStringLiteral("Longest losing streak"),
         QStringLiteral("%1 days, %2 trades").arg(st.lossDays).arg(st.lossTrades));
    // A current streak of 0 prints "none"; any other value is worded by currentStreakText.
    line(QStringLiteral("Current streak"), st.current == 0 ? QStringLiteral("none") : currentStreakText(st));
    std::printf("\nBy weekday\n");
    // byWeekday is indexed d - 1, so weekday 1 is slot 0 and weekday 7 is slot 6.
    for (int d = 1; d <= 7; ++d) money(QStringLiteral("  ") + weekdayName(d), r.byWeekday[size_t(d - 1)]);
    std::printf("\nBy market\n");
    // A trade without a market sums under an empty name, which is shown as "(none)".
    for (const MarketSum& m : r.byMarket) money(QStringLiteral("  ") + (m.market.isEmpty() ? QStringLiteral("(none)") : m.market), m.sum);
    std::printf("\nBy setup\n");
    for (const SetupSum& s : r.setups) money(QStringLiteral("  ") + (s.name.isEmpty() ? QStringLiteral("(none)") : s.name), s.sum);
}

}  // namespace

// Percentages are rounded to two places like money. An empty profit factor becomes JSON null, and
// addAnalysisJson adds its fields to the same object last.
QJsonObject statsJson(const StatisticsResult& r) {
    QJsonObject o;
    o.insert(QStringLiteral("days"), r.days);
    o.insert(QStringLiteral("trades"), r.trades);
    o.insert(QStringLiteral("wins"), r.wins);
    o.insert(QStringLiteral("losses"), r.losses);
    o.insert(QStringLiteral("breakEvens"), r.breakEvens);
    o.insert(QStringLiteral("winPct"), cents(r.winPct));
    o.insert(QStringLiteral("lossPct"), cents(r.lossPct));
    o.insert(QStringLiteral("bePct"), cents(r.bePct));
    o.insert(QStringLiteral("netPnl"), cents(r.netPnl));
    QJsonArray setups;
    for (const SetupSum& s : r.setups)
        setups.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("sum"), cents(s.sum)}});
    o.insert(QStringLiteral("setups"), setups);
    o.insert(QStringLiteral("profitFactor"), r.profitFactor ? QJsonValue(cents(*r.profitFactor)) : QJsonValue());
    o.insert(QStringLiteral("expectancy"), cents(r.expectancy));
    o.insert(QStringLiteral("averageWin"), cents(r.averageWin));
    o.insert(QStringLiteral("averageLoss"), cents(r.averageLoss));
    o.insert(QStringLiteral("largestWin"), cents(r.largestWin));
    o.insert(QStringLiteral("largestLoss"), cents(r.largestLoss));
    o.insert(QStringLiteral("maxDrawdown"), cents(r.maxDrawdown));
    QJsonObject weekdays;
    for (int d = 1; d <= 7; ++d) weekdays.insert(weekdayName(d), cents(r.byWeekday[size_t(d - 1)]));
    o.insert(QStringLiteral("byWeekday"), weekdays);
    QJsonObject markets;
    // Market names become object keys, so the trades without a market appear under the key "".
    for (const MarketSum& m : r.byMarket) markets.insert(m.market, cents(m.sum));
    o.insert(QStringLiteral("byMarket"), markets);
    o.insert(QStringLiteral("scalpGross"), cents(r.scalpGross));
    o.insert(QStringLiteral("runnerGross"), cents(r.runnerGross));
    addAnalysisJson(o, r);
    return o;
}

StatsPair computeStats(Database& db, const StatsFilter& f) {
    StatsPair p;
    // readStatsDays applies the account, date and --tags parts of the filter; only the exclusion
    // is handled here.
    std::vector<StatsDay> days = readStatsDays(db, f);
    const QHash<QString, double> tv = readTickValues(db);
    // An empty --exclude-tags text gives an empty list, which turns the what-if pass off.
    p.leftOut = tagsToLeaveOut(f.excludeTagsText);
    StatisticsRun all(tv), kept(tv);
    for (const StatsDay& d : days) {
        // all is fed only when something is left out. Otherwise it would repeat kept, which is
        // copied into it at the end instead.
        if (!p.leftOut.isEmpty()) all.addDay(d.date, d.sumTrades, d.trades, d.tags);
        // Example: 10 days, 3 of them tagged with a left-out tag, give kept over 7 days,
        // daysLeftOut 3, and all over 10 days.
        if (carriesAnyTag(d.tags, p.leftOut))
            ++p.daysLeftOut;
        else
            kept.addDay(d.date, d.sumTrades, d.trades, d.tags);
    }
    p.kept = kept.result();
    p.all = p.leftOut.isEmpty() ? p.kept : all.result();
    return p;
}

bool takeStatsFilter(QStringList& args, QString& dir, StatsFilter& f, QString& error) {
    // --data-dir is taken first, with the default folder. An empty value is reported only after
    // the other options, so their errors come first.
    dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
    if (args.contains(QStringLiteral("--account"))) {
        const QString text = takeOption(args, QStringLiteral("--account"));
        bool ok = false;
        // "x" fails toInt and "-1" fails the range check; both give the same message, which names
        // the text.
        f.accountId = text.toInt(&ok);
        if (!ok || f.accountId < 0) {
            error = QStringLiteral("--account needs an account id (0 = all), not '%1'").arg(text);
            return false;
        }
    }
    // --from is checked before --to. The first bad date stops the call with the message takeDate
    // wrote.
    if (!takeDate(args, QStringLiteral("--from"), f.from, error) || !takeDate(args, QStringLiteral("--to"), f.to, error))
        return false;
    // The tag texts are kept as written; they are parsed later by readStatsDays and
    // tagsToLeaveOut.
    if (args.contains(QStringLiteral("--tags"))) f.tagFilterText = takeOption(args, QStringLiteral("--tags"));
    if (args.contains(QStringLiteral("--exclude-tags")))
        f.excludeTagsText = takeOption(args, QStringLiteral("--exclude-tags"));
    if (dir.isEmpty()) {
        error = QStringLiteral("--data-dir needs a folder");
        return false;
    }
    return true;
}

int runStats(QStringList& args) {
    QString dir, error;
    StatsFilter f;
    if (!takeStatsFilter(args, dir, f, error)) return bad(error);
    // removeAll drops every --json, so after this any argument still present is unknown.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (!args.isEmpty()) return bad(QStringLiteral("unknown argument '%1'").arg(args.first()));

    const QString file = QDir(dir).filePath(QStringLiteral("SQBrindlemark.db"));
    // Refused before anything is opened; kExitUnusableJournal gives exit status 2 without the
    // usage text.
    if (!QFileInfo(file).isFile()) return bad(QStringLiteral("no journal at %1").arg(file), kExitUnusableJournal);
    StatsPair p;
    try {
        // The Database lives only inside the try block, so errors from opening and from reading
        // both reach the same catch.
        Database db;
        db.setPath(file);
        p = computeStats(db, f);
    } catch (const Error& e) {
        return bad(QStringLiteral("cannot read the journal %1: %2").arg(file, e.text()), kExitUnusableJournal);
    }
    // The report shows the days kept; the all-days figures appear only in the what-if part.
    const StatisticsResult& r = p.kept;
    if (json) {
        QJsonObject o = statsJson(r);
        // whatIf is added only when tags are left out. It compares net P&L and profit factor with
        // and without those days, and its text uses the C locale so numbers do not follow the
        // system's settings.
        if (!p.leftOut.isEmpty())
            o.insert(QStringLiteral("whatIf"),
                     QJsonObject{{QStringLiteral("leftOut"), QJsonArray::fromStringList(p.leftOut)},
                                 {QStringLiteral("daysLeftOut"), p.daysLeftOut},
                                 {QStringLiteral("netPnlWith"), cents(p.all.netPnl)},
                                 {QStringLiteral("profitFactorWith"),
                                  p.all.profitFactor ? QJsonValue(cents(*p.all.profitFactor)) : QJsonValue()},
                                 {QStringLiteral("text"), whatIfText(p.leftOut, r, p.all, QLocale::c())}});
        std::printf("%s", QJsonDocument(o).toJson(QJsonDocument::Indented).constData());
    } else {
        printTable(r);
        // The what-if line follows the table only when something was left out, with the count of
        // days removed.
        if (!p.leftOut.isEmpty())
            std::printf("\n%s (%d days left out)\n", qPrintable(whatIfText(p.leftOut, r, p.all, QLocale::c())),
                        p.daysLeftOut);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace bm
