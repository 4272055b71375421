/*
 * Times writing the PDF report for the calendar year of the last day the journal returns,
 * including reading the days and computing the figures on every pass. Of runs+1 passes the first
 * is dropped and the median of the rest is returned; pages, days and trades come from the last
 * pass. A journal error at any point becomes failure, with the median of the passes timed so far.
 */
#include "report_bench.h"

#include <QDir>
#include <QFileInfo>

#include "bench_stats.h"
#include "cli/cli_stats.h"
#include "journal/report_pdf.h"
#include "platform/error.h"
#include "store/database.h"

namespace bench {

ReportFigures measureReportYear(bm::Database& db, const QString& folder, int runs) {
    ReportFigures f;
    std::vector<double> times;
    try {
        const auto days = bm::readStatsDays(db, {});
        if (days.empty()) {
            f.failure = QStringLiteral("the journal holds no days");
            return f;
        }
        f.year = days.back().date.year();
        bm::StatsFilter filter;
        filter.from = QDate(f.year, 1, 1);
        filter.to = QDate(f.year, 12, 31);
        const QString file = QDir(folder).filePath(QStringLiteral("report_year.pdf"));
        for (int i = 0; i <= runs; ++i) {
            const double ms = timeMs([&] {
                bm::ReportInput in;
                bm::StatsPair p = bm::computeStats(db, filter);
                in.result = std::move(p.kept);
                for (const bm::StatsDay& d : bm::readStatsDays(db, filter)) in.days.emplace_back(d.date, d.sumTrades);
                in.filterText = QStringLiteral("All accounts");
                f.pages = bm::writeReportPdf(in, file);
                f.days = in.result.days;
                f.trades = in.result.trades;
            });
            if (i > 0) times.push_back(ms);  // the first run warms the file cache
        }
        // Checked once, after the last pass wrote the file; the file is removed either way.
        if (QFileInfo(file).size() == 0) f.failure = QStringLiteral("the report is empty");
        QFile::remove(file);
    } catch (const bm::Error& e) {
        f.failure = e.text();
    }
    f.oursMs = median(times);
    return f;
}

}  // namespace bench
