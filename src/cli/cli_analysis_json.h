#pragma once
// The breakdowns, streaks, excursions and best and worst day of `stats --json`.
#include <QJsonObject>

#include "journal/statistics.h"

namespace bm {

void addAnalysisJson(QJsonObject& o, const StatisticsResult& r);

}  // namespace bm
