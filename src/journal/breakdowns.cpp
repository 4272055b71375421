/*
 * Collects trades into grouped breakdowns by setup, market, side, weekday, month, entry hour and
 * hold time. It also builds per-tag day totals, scalp and runner gross per setup, win and loss
 * streaks, and MAE/MFE averages. BreakdownRun is fed through addDay; consecutive calls with the
 * same date are treated as one trading date for the day streaks, which is closed when the date
 * changes. result() builds a snapshot without changing the run, finishing the open date on a copy.
 * Wins and losses are judged by centsSign, so a remainder below half a cent counts as break-even.
 */
#include "journal/breakdowns.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "journal/statistics.h"
#include "tags/tag_string.h"

namespace bm {

// Example: 0.004 rounds to 0 cents and gives 0; −0.02 gives −1.
int centsSign(double v) {
    const double c = std::round(v * 100);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Example: scalp 100 and runner 300 give 75. With legs of opposite sign the share can fall below 0
// or exceed 100.
std::optional<double> LegRow::runnerShare() const {
    const double gross = scalpGross + runnerGross;
    if (centsSign(gross) == 0) return std::nullopt;
    return runnerGross / gross * 100;
}

// Example: "3 winning days"; empty while there is no current streak.
QString currentStreakText(const Streaks& s) {
    if (s.current == 0) return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(s.currentDays)
        .arg(s.current > 0 ? QStringLiteral("winning") : QStringLiteral("losing"))
        .arg(s.currentDays == 1 ? QStringLiteral("day") : QStringLiteral("days"));
}

QString holdTimeBucket(qint32 seconds, int* order) {
    static const struct {
        qint32 below;
        const char* name;
    } buckets[] = {{60, "<1m"}, {300, "1-5m"}, {900, "5-15m"}, {3600, "15-60m"}, {INT32_MAX, ">60m"}};
    // The loop stops at the first bucket whose bound exceeds the seconds, and at index 4, so every
    // value lands somewhere. 300 seconds gives "5-15m", and negative seconds give "<1m". The
    // orders run from 0 to 4.
    int i = 0;
    while (i < 4 && seconds >= buckets[i].below) ++i;
    if (order) *order = i;
    return QString::fromLatin1(buckets[i].name);
}

// Entries that are empty after trimming are dropped, as are repeats; the first occurrence keeps
// its place.
QStringList dayTags(const QString& tagString) {
    QStringList out;
    if (tagString.isEmpty()) return out;
    for (const QString& item : readTagString(tagString, true)) {
        const QString t = trimControlCodes(item);
        if (!t.isEmpty() && !out.contains(t)) out << t;
    }
    return out;
}

// The same cleanup as dayTags, but reading the text with the other readTagString mode.
QStringList tagsToLeaveOut(const QString& text) {
    QStringList out;
    for (const QString& item : readTagString(text, false)) {
        const QString t = trimControlCodes(item);
        if (!t.isEmpty() && !out.contains(t)) out << t;
    }
    return out;
}

// An empty tag list or tag string never matches.
bool carriesAnyTag(const QString& tagString, const QStringList& tags) {
    if (tags.isEmpty() || tagString.isEmpty()) return false;
    for (const QString& t : dayTags(tagString))
        if (tags.contains(t)) return true;
    return false;
}

// The returned reference points into rows and is only good until the next new row is added, so
// callers use it at once. The order passed in is kept only from the first call for a key.
GroupRow& BreakdownRun::Group::at(const QString& key, bool noKey, int order) {
    // The row without a time must not meet a key that happens to read the same.
    const QString k = noKey ? QStringLiteral("\x01") : key;
    const auto it = index.constFind(k);
    if (it != index.cend()) return rows[size_t(*it)];
    index.insert(k, int(rows.size()));
    GroupRow r;
    r.key = noKey ? QString() : key;
    r.noKey = noKey;
    r.order = order;
    rows.push_back(r);
    return rows.back();
}

namespace {

// A break-even trade adds to net but to neither gross.
void count(GroupRow& g, double net) {
    ++g.trades;
    g.net += net;
    switch (centsSign(net)) {
        case 1:
            ++g.wins;
            g.grossWin += net;
            break;
        case -1:
            ++g.losses;
            g.grossLoss += net;
            break;
        default:
            ++g.breakEvens;
    }
}

// A positive run counts consecutive wins and a negative run counts consecutive losses; a
// break-even resets it to 0. Example: win, win, loss gives 1, 2, −1, so the longest win run is 2
// and the longest loss run is 1.
void extendRun(int& run, int sign, int& longestWin, int& longestLoss) {
    if (sign > 0)
        run = run > 0 ? run + 1 : 1;
    else if (sign < 0)
        run = run < 0 ? run - 1 : -1;
    else
        run = 0;
    longestWin = std::max(longestWin, run);
    longestLoss = std::max(longestLoss, -run);
}

}  // namespace

// A date without trades leaves the day streak untouched.
void BreakdownRun::closeDate() {
    if (!dateTraded_) return;
    extendRun(dayRun_, centsSign(dateNet_), streaks_.winDays, streaks_.lossDays);
    dateTraded_ = false;
    dateNet_ = 0;
}

void BreakdownRun::addDay(const QDate& date, const QString& tags, const std::vector<StatsTrade>& trades,
                          const QHash<QString, double>& tickValues) {
    // Calls with the same date as the previous call add to that date's net, not to a new date.
    if (date != date_) {
        closeDate();
        date_ = date;
    }
    double dayNet = 0;
    // Trades of an invalid date are left out of the weekday and month groups only.
    const QString weekday = date.isValid() ? weekdayName(date.dayOfWeek()) : QString();
    const QString month = date.isValid() ? date.toString(QStringLiteral("yyyy-MM")) : QString();
    for (const StatsTrade& t : trades) {
        const double net = t.sumTotal;
        dayNet += net;
        const QString sk = setupKey(t.setup);
        // The first trade of a setup names it, as in the setups chart.
        auto setupRow = [&](Group& g) -> GroupRow& {
            // Rows are keyed by setupKey, but the label is the first trade's setup with control
            // codes trimmed.
            const auto it = g.index.constFind(sk);
            if (it != g.index.cend()) return g.rows[size_t(*it)];
            GroupRow& r = g.at(sk);
            r.key = trimControlCodes(t.setup);
            return r;
        };
        count(setupRow(setup_), net);
        count(market_.at(t.market), net);
        // Long sorts before short by order.
        count(side_.at(t.isLong ? QStringLiteral("long") : QStringLiteral("short"), false, t.isLong ? 0 : 1), net);
        if (date.isValid()) {
            count(weekday_.at(weekday, false, date.dayOfWeek()), net);
            count(month_.at(month), net);
        }
        // The hour is taken modulo 24 and written with two digits; for example 34,200 seconds
        // gives "09". Trades without an entry time go to the row without a key.
        if (t.entrySecond >= 0)
            count(hour_.at(QStringLiteral("%1").arg(t.entrySecond / 3600 % 24, 2, 10, QLatin1Char('0'))), net);
        else
            count(hour_.at({}, true), net);
        if (t.holdSeconds >= 0) {
            int order = 0;
            const QString b = holdTimeBucket(t.holdSeconds, &order);
            count(hold_.at(b, false, order), net);
        } else {
            // Order 5 places an unknown hold time after ">60m".
            count(hold_.at({}, true, 5), net);
        }

        const auto li = legIndex_.constFind(sk);
        LegRow* leg;
        if (li != legIndex_.cend()) {
            leg = &legs_[size_t(*li)];
        } else {
            legIndex_.insert(sk, int(legs_.size()));
            legs_.push_back({trimControlCodes(t.setup), 0, 0});
            leg = &legs_.back();
        }
        // A market without a tick value adds 0 to both legs.
        const double tv = tickValues.value(t.market, 0.0);
        leg->scalpGross += double(t.contScalp * t.ticksScalp) * tv;
        leg->runnerGross += double(t.contRunner * t.ticksRunner) * tv;

        const int sign = centsSign(net);
        extendRun(tradeRun_, sign, streaks_.winTrades, streaks_.lossTrades);

        const bool hasMae = !std::isnan(t.mae), hasMfe = !std::isnan(t.mfe);
        if (hasMae || hasMfe) {
            ++excursionTrades_;
            // Break-even trades count in excursionTrades_ but in none of the averages.
            if (hasMae && sign > 0) maeW_ += t.mae, ++maeWn_;
            if (hasMae && sign < 0) maeL_ += t.mae, ++maeLn_;
            // Only winners with an MFE feed the kept share, as net against MFE.
            if (hasMfe && sign > 0) mfeW_ += t.mfe, ++mfeWn_, keptNet_ += net, keptMfe_ += t.mfe;
            if (hasMfe && sign < 0) mfeL_ += t.mfe, ++mfeLn_;
        }
    }
    // Only a call with trades marks the date as traded.
    if (!trades.empty()) {
        dateTraded_ = true;
        dateNet_ += dayNet;
    }
    // Each tag counts once per call, with all of that call's trades. Win and loss days are counted
    // only when the call had trades.
    for (const QString& tag : dayTags(tags)) {
        const auto it = tagIndex_.constFind(tag);
        TagRow* row;
        if (it != tagIndex_.cend()) {
            row = &tags_[size_t(*it)];
        } else {
            tagIndex_.insert(tag, int(tags_.size()));
            tags_.push_back({tag});
            row = &tags_.back();
        }
        ++row->days;
        row->trades += int(trades.size());
        row->net += dayNet;
        if (!trades.empty()) {
            const int s = centsSign(dayNet);
            row->winDays += s > 0;
            row->lossDays += s < 0;
        }
    }
}

Breakdowns BreakdownRun::result() const {
    Breakdowns b;
    b.setup = setup_.rows;
    b.market = market_.rows;
    // The sort is stable, so rows with equal order keep the order they were first seen in.
    auto byOrder = [](std::vector<GroupRow> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const GroupRow& x, const GroupRow& y) { return x.order < y.order; });
        return rows;
    };
    // Keys that sort as text; the row without a time comes last.
    auto byKey = [](std::vector<GroupRow> rows) {
        // A row without a key sorts after every keyed row.
        std::sort(rows.begin(), rows.end(), [](const GroupRow& x, const GroupRow& y) {
            if (x.noKey != y.noKey) return y.noKey;
            return x.key < y.key;
        });
        return rows;
    };
    b.side = byOrder(side_.rows);
    b.weekday = byOrder(weekday_.rows);
    b.month = byKey(month_.rows);
    b.hour = byKey(hour_.rows);
    b.holdTime = byOrder(hold_.rows);
    b.tag = tags_;
    // Tags are sorted without regard to case; ties fall back to a case-sensitive compare, so the
    // order is fixed.
    std::sort(b.tag.begin(), b.tag.end(), [](const TagRow& x, const TagRow& y) {
        const int c = QString::compare(x.key, y.key, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x.key < y.key;
    });
    b.legBySetup = legs_;

    // The last trading date closes here, so that a copy of the run can still take more days.
    b.streaks = streaks_;
    // The open date is applied to copies, so result() changes nothing in the run.
    int dayRun = dayRun_;
    if (dateTraded_) extendRun(dayRun, centsSign(dateNet_), b.streaks.winDays, b.streaks.lossDays);
    b.streaks.current = dayRun > 0 ? 1 : dayRun < 0 ? -1 : 0;
    b.streaks.currentDays = std::abs(dayRun);

    if (excursionTrades_ > 0) {
        Excursion e;
        e.trades = excursionTrades_;
        if (maeWn_) e.averageMaeWinners = maeW_ / maeWn_;
        if (maeLn_) e.averageMaeLosers = maeL_ / maeLn_;
        if (mfeWn_) e.averageMfeWinners = mfeW_ / mfeWn_;
        if (mfeLn_) e.averageMfeLosers = mfeL_ / mfeLn_;
        // No kept share is given unless the summed MFE of the winners is above 0 in cents.
        if (centsSign(keptMfe_) > 0) e.mfeKeptPct = keptNet_ / keptMfe_ * 100;
        b.excursion = e;
    }
    return b;
}

// Each key gets a label at its own position. Repeats get " (2)", " (3)" and so on. Example: keys
// "", " " and "(none)" give "(none)", "(blank)" and the quoted “(none)”; a quoted label that is
// still taken gets a number.
QStringList uniqueSetupLabels(const QStringList& keys) {
    QStringList out(keys.size());
    QSet<QString> used;
    auto give = [&](qsizetype i, const QString& wanted) {
        QString label = wanted;
        for (int n = 2; used.contains(label); ++n) label = wanted + QStringLiteral(" (%1)").arg(n);
        used.insert(label);
        out[i] = label;
    };
    // The made-up labels first, so that no setup and a blank one always read "(none)" and "(blank)".
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i].trimmed().isEmpty())
            give(i, keys[i].isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(blank)"));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i].trimmed().isEmpty()) continue;
        // A setup that reads like a label already given is shown in quotes.
        give(i, used.contains(keys[i]) ? QChar(0x201C) + keys[i] + QChar(0x201D) : keys[i]);
    }
    return out;
}

}  // namespace bm
