#pragma once
// Where the money comes from: the listed trades grouped by setup, market, side, weekday, month,
// hour of entry and time held; the days grouped by tag; the legs; streaks; excursions.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "journal/stats_trade.h"

namespace bm {

// -1, 0 or 1: the sign of a money value once rounded to cents, so that -5.6e-17 counts as 0.
int centsSign(double v);

// One group of trades. Winners, losers and break-evens by the result rounded to cents.
struct GroupRow {
    QString key;
    bool noKey = false;  // the row of trades without a recorded time
    int order = 0;       // the group's place where it has a natural order (weekday, bucket)
    int trades = 0, wins = 0, losses = 0, breakEvens = 0;
    double net = 0, grossWin = 0, grossLoss = 0;  // grossLoss is 0 or negative

    double winPct() const { return trades > 0 ? double(wins) / trades * 100 : 0; }
    double averageWin() const { return wins > 0 ? grossWin / wins : 0; }
    double averageLoss() const { return losses > 0 ? grossLoss / losses : 0; }
    std::optional<double> profitFactor() const {
        return losses > 0 ? std::optional<double>(grossWin / -grossLoss) : std::nullopt;
    }
    double expectancy() const { return trades > 0 ? net / trades : 0; }
};

// The days carrying one tag.
struct TagRow {
    QString key;
    int days = 0, winDays = 0, lossDays = 0, trades = 0;
    double net = 0;
};

// The gross of each leg of one setup (contracts x ticks x tick value, before costs).
struct LegRow {
    QString key;
    double scalpGross = 0, runnerGross = 0;
    // The runner's share of the setup's gross, in percent; none when the gross is 0.
    std::optional<double> runnerShare() const;
};

struct Streaks {
    int winDays = 0, lossDays = 0, winTrades = 0, lossTrades = 0;  // longest runs
    int current = 0;  // 1 winning, -1 losing, 0 none: the run the last trading date belongs to
    int currentDays = 0;
};

// "3 winning days", "1 losing day"; empty when the last trading date broke even.
QString currentStreakText(const Streaks& s);

struct Excursion {
    int trades = 0;  // trades with a recorded MAE or MFE
    double averageMaeWinners = 0, averageMaeLosers = 0, averageMfeWinners = 0, averageMfeLosers = 0;
    std::optional<double> mfeKeptPct;  // winners' net over their MFE, in percent
};

struct Breakdowns {
    std::vector<GroupRow> setup, market, side, weekday, month, hour, holdTime;
    std::vector<TagRow> tag;
    std::vector<LegRow> legBySetup;
    Streaks streaks;
    std::optional<Excursion> excursion;  // none when no trade has an MAE or MFE
};

// The hold-time bucket of a time held in seconds: "<1m", "1-5m", "5-15m", "15-60m", ">60m";
// its place 0..4 in `order`.
QString holdTimeBucket(qint32 seconds, int* order = nullptr);

// The tags of a day's tag string, each once, blanks around them dropped.
QStringList dayTags(const QString& tagString);
// The tags of a "leave out" text: a tag string read as the tag filter reads it.
QStringList tagsToLeaveOut(const QString& text);
// Whether a day with this tag string carries any of the tags (whole tags, case as written).
bool carriesAnyTag(const QString& tagString, const QStringList& tags);

// Labels for setups, one per key and all different: "(none)" for no setup, "(blank)" for a setup
// of blanks only, and a setup that reads like a label already given comes in quotes.
QStringList uniqueSetupLabels(const QStringList& keys);

class BreakdownRun {
public:
    // One listed day in ascending date order. `tickValue` gives the tick value of a TickId.
    void addDay(const QDate& date, const QString& tags, const std::vector<StatsTrade>& trades,
                const QHash<QString, double>& tickValues);
    Breakdowns result() const;

private:
    struct Group {
        QHash<QString, int> index;
        std::vector<GroupRow> rows;
        GroupRow& at(const QString& key, bool noKey = false, int order = 0);
    };
    void closeDate();

    Group setup_, market_, side_, weekday_, month_, hour_, hold_;
    QHash<QString, int> tagIndex_;
    std::vector<TagRow> tags_;
    QHash<QString, int> legIndex_;
    std::vector<LegRow> legs_;
    Streaks streaks_;
    int dayRun_ = 0, tradeRun_ = 0;  // the current run: > 0 winning, < 0 losing
    QDate date_;
    double dateNet_ = 0;
    bool dateTraded_ = false;
    int excursionTrades_ = 0;
    double maeW_ = 0, maeL_ = 0, mfeW_ = 0, mfeL_ = 0, keptNet_ = 0, keptMfe_ = 0;
    int maeWn_ = 0, maeLn_ = 0, mfeWn_ = 0, mfeLn_ = 0;
};

}  // namespace bm
