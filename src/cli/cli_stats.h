#pragma once
#include <QJsonObject>
#include <QStringList>

#include "journal/statistics.h"

namespace bm {

// brindlemark-cli stats: the statistics of a date range as a table or as JSON on stdout.
// 0 done; 2 wrong usage; kExitUnusableJournal (exit status 2 without the usage text) when the
// journal cannot be read. Messages go to stderr.
inline constexpr int kExitUnusableJournal = 102;
int runStats(QStringList& args);
const char* statsUsage();

// The JSON object of `stats --json`; money rounded to cents.
QJsonObject statsJson(const StatisticsResult& r);

}  // namespace bm
