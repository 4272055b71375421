/*
 * Dispatches one command line to the command that handles it and holds the shared option reader
 * takeOption. Every handler takes its own flags out of the argument list and treats whatever is
 * left as wrong usage. Usage texts of the separate command files are forwarded through small
 * functions here. The demo and backup commands are parsed here too; demo numbers are read through
 * takeNumber with a range per option.
 */
#include "cli/cli_commands.h"

#include <cstdio>
#include <limits>

#include "cli/cli_account_rules.h"
#include "cli/cli_export.h"
#include "cli/cli_history.h"
#include "cli/cli_import.h"
#include "cli/cli_stats.h"
#include "cli/demo_journal.h"
#include "cli/journal_setup.h"
#include "platform/paths.h"
#include "store/backup.h"

namespace bm {

// Looks only at the first occurrence of the flag. ["--to","a.db","x"] returns "a.db" and leaves
// ["x"]; ["--to"] returns an empty string, not `def`, and leaves [] so callers can tell a flag
// without value from an absent one. The next argument is taken even if it is another flag.
QString takeOption(QStringList& args, const QString& flag, const QString& def) {
    const int i = args.indexOf(flag);
    if (i < 0) return def;
    if (i + 1 >= args.size()) {
        args.removeAt(i);
        return QString();
    }
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

const char* cliExtraUsage() {
    return "  brindlemark-cli demo --data-dir DIR [--years N] [--accounts N] [--trades-per-day N]\n"
           "                      [--charts-every N] [--seed S]\n"
           "      Creates DIR as init does and fills its journal with a realistic demo: N years of\n"
           "      weekdays up to today (default 1), N accounts (default 2), about N trades a day and\n"
           "      account (default 4), a chart on every Nth day (default 0: none). The same seed\n"
           "      (default 1) gives the same journal. Refuses a journal that already holds days.\n"
           "  brindlemark-cli backup --to FILE [--data-dir DIR]\n"
           "      Copies the journal to FILE, consistent even while the journal is open in the\n"
           "      program; an existing FILE is replaced only once the copy is complete.\n";
}

const char* cliStatsUsage() { return statsUsage(); }
const char* cliAccountRulesUsage() { return accountRulesUsage(); }
const char* cliExportUsage() { return exportUsage(); }

namespace {

// A whole number option within [lo, hi]; false (with a message) when it is not one.
bool takeNumber(QStringList& args, const QString& flag, qint64 lo, qint64 hi, qint64& value) {
    if (!args.contains(flag)) return true;
    const QString text = takeOption(args, flag);
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi) {
        std::fprintf(stderr, "brindlemark-cli demo: %s needs a whole number from %lld to %lld, not '%s'\n",
                     qPrintable(flag), lo, hi, qPrintable(text));
        return false;
    }
    value = v;
    return true;
}

int runBackup(QStringList& args) {
    const QString dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
    const QString to = takeOption(args, QStringLiteral("--to"));
    // A missing target, a data folder given without a value, or any extra argument exits 2 without
    // a message.
    if (dir.isEmpty() || to.isEmpty() || !args.isEmpty()) return 2;
    const QString from = joinPath(dir, QStringLiteral("SQBrindlemark.db"));
    // The page count comes from backupJournal and is only reported here.
    const int pages = backupJournal(from, to);
    std::printf("Backed up %s to %s (%d pages)\n", qPrintable(from), qPrintable(to), pages);
    return 0;
}

int runDemo(QStringList& args) {
    // Unlike the other commands, demo has no default folder: --data-dir is required.
    const QString dir = takeOption(args, QStringLiteral("--data-dir"));
    DemoOptions o;
    qint64 years = o.years, accounts = o.accounts, trades = o.tradesPerDay, charts = o.chartsEvery;
    qint64 seed = qint64(o.seed);
    // The && chain stops at the first bad number; that option's message is printed and the later
    // options are not read.
    const bool ok = takeNumber(args, QStringLiteral("--years"), 1, kDemoMaxYears, years) &&
                    takeNumber(args, QStringLiteral("--accounts"), 1, kDemoMaxAccounts, accounts) &&
                    takeNumber(args, QStringLiteral("--trades-per-day"), 0, kDemoMaxTradesPerDay, trades) &&
                    takeNumber(args, QStringLiteral("--charts-every"), 0, 1000000, charts) &&
                    takeNumber(args, QStringLiteral("--seed"), 0, std::numeric_limits<qint64>::max(), seed);
    if (!ok || dir.isEmpty() || !args.isEmpty()) return 2;
    // The narrowing casts rely on the ranges checked above.
    o.years = int(years);
    o.accounts = int(accounts);
    o.tradesPerDay = int(trades);
    o.chartsEvery = int(charts);
    // The seed is read as a non-negative qint64 and stored unsigned, so seeds above the qint64
    // maximum cannot be given.
    o.seed = uint64_t(seed);
    const DemoSummary s = makeDemoJournal(dir, o);
    std::printf("Demo journal in %s: %d days, %d trades, %d charts in %.2f s\n", qPrintable(dir), s.days, s.trades,
                s.charts, s.seconds);
    return 0;
}

}  // namespace

int runCliCommand(const QStringList& argsIn) {
    // Works on a copy because every handler removes what it reads. The list must hold at least the
    // command name, since takeFirst needs one element.
    QStringList args = argsIn;
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("init")) {
        const QString dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
        if (dir.isEmpty() || !args.isEmpty()) return 2;
        const QStringList created = initDataFolder(dir);
        // An empty list means the folder already had all its parts; each created path is listed
        // otherwise.
        if (created.isEmpty())
            std::printf("Nothing to do: %s already holds a journal, its tag lists and its template.\n", qPrintable(dir));
        for (const QString& p : created) std::printf("created %s\n", qPrintable(p));
        return 0;
    }
    if (cmd == QLatin1String("demo")) return runDemo(args);
    if (cmd == QLatin1String("backup")) return runBackup(args);
    if (cmd == QLatin1String("stats")) return runStats(args);
    if (cmd == QLatin1String("export")) return runExport(args);
    if (cmd == QLatin1String("report")) return runReport(args);
    if (cmd == QLatin1String("import")) return runImportCommand(args);
    if (cmd == QLatin1String("account-rules")) return runAccountRules(args);
    if (cmd == QLatin1String("account-status")) return runAccountStatus(args);
    if (cmd == QLatin1String("imports")) return runImportsCommand(args);
    if (cmd == QLatin1String("undo-import")) return runUndoImportCommand(args);
    // An unknown command exits 2, the bad-usage status.
    return 2;
}

}  // namespace bm
