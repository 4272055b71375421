/*
 * Implements export, which writes the filtered days and their trades to CSV, and report, which
 * writes the filtered statistics as a PDF. Both share parse(): the output flag, then the
 * statistics filter through takeStatsFilter, then the leftover check, then a test that the journal
 * file exists. Errors while reading the journal exit with kExitUnusableJournal, errors while
 * writing the output exit 1, and wrong usage exits 2.
 */
#include "cli/cli_export.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_stats.h"
#include "journal/account_rules_store.h"
#include "journal/report_pdf.h"
#include "journal/trade_export.h"
#include "platform/error.h"
#include "settings/settings_values.h"

namespace bm {

const char* exportUsage() {
    return "  brindlemark-cli export --csv FILE [--data-dir DIR] [--account ID] [--from YYYY-MM-DD]\n"
           "                        [--to YYYY-MM-DD] [--tags TEXT] [--exclude-tags TEXT]\n"
           "      Writes the days of the range and their trades to FILE as CSV (UTF-8 with a byte-order\n"
           "      mark): one line per trade, a day without trades as one line.\n"
           "  brindlemark-cli report --pdf FILE [the same filters]\n"
           "      Writes the statistics of the range as a PDF report: key figures, curves, breakdowns\n"
           "      and month calendars.\n";
}

namespace {

// Prints the message and returns `rc`, 2 unless a caller passes another status.
int bad(const char* cmd, const QString& text, int rc = 2) {
    std::fprintf(stderr, "brindlemark-cli %s: %s\n", cmd, qPrintable(text));
    return rc;
}

// The results of parse(): data folder, output file, journal path and the statistics filter.
struct Parsed {
    QString dir, out, journal;
    StatsFilter filter;
};

// The output flag and the filter; returns 0 when the command may go on.
int parse(const char* cmd, const QString& flag, QStringList& args, Parsed& p) {
    // Tested before takeOption, so an absent flag and a flag without a file name give different
    // messages.
    if (!args.contains(flag)) return bad(cmd, QStringLiteral("%1 FILE is required").arg(flag));
    p.out = takeOption(args, flag);
    if (p.out.isEmpty()) return bad(cmd, QStringLiteral("%1 needs a file name").arg(flag));
    QString error;
    // takeStatsFilter fills the folder and the filter and removes their flags, so the leftover
    // check below sees only unknown arguments.
    if (!takeStatsFilter(args, p.dir, p.filter, error)) return bad(cmd, error);
    if (!args.isEmpty()) return bad(cmd, QStringLiteral("unknown argument '%1'").arg(args.first()));
    p.journal = QDir(p.dir).filePath(QStringLiteral("SQBrindlemark.db"));
    if (!QFileInfo(p.journal).isFile())
        return bad(cmd, QStringLiteral("no journal at %1").arg(p.journal), kExitUnusableJournal);
    return 0;
}

}  // namespace

// Collects the ids of the days that pass the filter and carry none of the excluded tags, then
// exports only those days.
int runExport(QStringList& args) {
    Parsed p;
    if (const int rc = parse("export", QStringLiteral("--csv"), args, p)) return rc;
    QList<qint64> ids;
    try {
        Database db;
        db.setPath(p.journal);
        // The exclusion text becomes a tag list here and is applied per day, on top of what the
        // filter already left out.
        const QStringList leftOut = tagsToLeaveOut(p.filter.excludeTagsText);
        for (const StatsDay& d : readStatsDays(db, p.filter))
            if (!carriesAnyTag(d.tags, leftOut)) ids << d.id;
        // The inner try separates write failures (exit 1) from read failures
        // (kExitUnusableJournal) in the outer one.
        try {
            const ExportSummary s = exportTradesCsv(db, ids, p.out);
            std::printf("%d days with %d trades written to %s\n", s.days, s.trades, qPrintable(p.out));
        } catch (const Error& e) {
            return bad("export", e.text(), 1);
        }
    } catch (const Error& e) {
        return bad("export", QStringLiteral("cannot read the journal %1: %2").arg(p.journal, e.text()),
                   kExitUnusableJournal);
    }
    return 0;
}

int runReport(QStringList& args) {
    Parsed p;
    if (const int rc = parse("report", QStringLiteral("--pdf"), args, p)) return rc;
    ReportInput in;
    // Named as the window names it; an id without an account is shown as the id.
    QString account = QStringLiteral("All accounts");
    try {
        Database db;
        db.setPath(p.journal);
        // computeStats yields the statistics with the excluded days left out and with all days;
        // the report gets both.
        StatsPair s = computeStats(db, p.filter);
        in.result = std::move(s.kept);
        in.withAll = std::move(s.all);
        in.leftOut = s.leftOut;
        // The calendar days use the same left-out tags as the statistics, so the calendar and the
        // figures cover the same days.
        for (const StatsDay& d : readStatsDays(db, p.filter))
            if (!carriesAnyTag(d.tags, in.leftOut)) in.days.emplace_back(d.date, d.sumTrades);
        // The colours and switch of the journal's own settings, as the window paints its calendar.
        const Settings st = readSettings(p.dir);
        in.look.win = st.colorWin;
        in.look.loss = st.colorLoose;
        in.look.colorCalendar = st.colorCalendar;
        // An account of 0 or less means no account filter and keeps "All accounts"; an id without
        // a name is shown as the number.
        if (p.filter.accountId > 0)
            account = QStringLiteral("Account ") +
                      accountName(db, p.filter.accountId).value_or(QString::number(p.filter.accountId));
    } catch (const Error& e) {
        return bad("report", QStringLiteral("cannot read the journal %1: %2").arg(p.journal, e.text()),
                   kExitUnusableJournal);
    }
    QStringList filter;
    filter << account;
    // Only a non-blank tag filter is added; the parts are joined with a middle dot, for example
    // "Account Main · days carrying A".
    if (!p.filter.tagFilterText.trimmed().isEmpty())
        filter << QStringLiteral("days carrying ") + p.filter.tagFilterText;
    in.filterText = filter.join(QStringLiteral(" \u00b7 "));
    try {
        const int pages = writeReportPdf(in, p.out);
        // The day count comes from the kept statistics, not from the list of calendar days.
        std::printf("Report of %d days, %d pages, written to %s\n", in.result.days, pages, qPrintable(p.out));
    } catch (const Error& e) {
        return bad("report", e.text(), 1);
    }
    return 0;
}

}  // namespace bm
