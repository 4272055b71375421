#pragma once
#include <QJsonObject>
#include <QStringList>

#include "journal/statistics.h"
#include "journal/stats_source.h"

namespace bm {

// brindlemark-cli stats: the statistics of a date range as a table or as JSON on stdout.
// 0 done; 2 wrong usage; kExitUnusableJournal (exit status 2 without the usage text) when the
// journal cannot be read. Messages go to stderr.
inline constexpr int kExitUnusableJournal = 102;
int runStats(QStringList& args);
const char* statsUsage();

// The statistics of the filter's days without those carrying a left-out tag, and of all of them.
struct StatsPair {
    StatisticsResult kept, all;
    QStringList leftOut;
    int daysLeftOut = 0;
};
StatsPair computeStats(Database& db, const StatsFilter& f);

// Takes --data-dir, --account, --from, --to, --tags and --exclude-tags off the arguments; false
// with a message on a wrong value.
bool takeStatsFilter(QStringList& args, QString& dir, StatsFilter& f, QString& error);

// The JSON object of `stats --json`; money rounded to cents.
QJsonObject statsJson(const StatisticsResult& r);

}  // namespace bm
