#pragma once
// The statistics of a period as a PDF a trader can print for a mentor: the period and filter,
// the key figures, the P & L and drawdown curves, the win-rate pie, the setup bars, the
// breakdown tables and the month calendars.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "journal/month_calendar.h"
#include "journal/statistics.h"

namespace bm {

struct ReportInput {
    QString filterText;                       // the day list's choices, in words
    StatisticsResult result;                  // without the days left out
    std::optional<StatisticsResult> withAll;  // with them, where some were left out
    QStringList leftOut;
    std::vector<std::pair<QDate, double>> days;  // the days in date order with their stored sums
    CalendarLook look;
};

// Writes the report to `file`; returns the number of pages. Throws Error("Unable to write to
// <file>") when the file cannot be written.
int writeReportPdf(const ReportInput& in, const QString& file);

}  // namespace bm
