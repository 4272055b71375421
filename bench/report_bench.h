// The report_year case of the benchmark: the PDF report of the last year of the journal, its
// figures read from the journal and computed as `brindlemark-cli report` does.
#pragma once
#include <QString>

namespace bm {
class Database;
}

namespace bench {

struct ReportFigures {
    double oursMs = 0;
    int pages = 0, days = 0, trades = 0, year = 0;
    QString failure;
};

ReportFigures measureReportYear(bm::Database& db, const QString& folder, int runs);

}  // namespace bench
