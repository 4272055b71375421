/*
 * Implements imports, which lists the journal's recorded import runs as a table or JSON, and
 * undo-import, which shows or performs the removal of one run's trades. Both open the journal
 * through openJournal after taking their own switch, so the switch is never seen as unknown.
 * undo-import first looks the run up, then calls undoImportRun with the --yes flag; without it
 * only the counts are printed and the exit is 1, so scripts can tell a preview from a done undo.
 */
#include "cli/cli_history.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_stats.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/database.h"
#include "store/import_history.h"
#include "store/import_history_schema.h"

namespace bm {

const char* importHistoryUsage() {
    return "  brindlemark-cli imports [--json] [--data-dir DIR]\n"
           "      The import runs, oldest first: when, platform, file, account, trades stored and still\n"
           "      in the journal, their total and how the run ended.\n"
           "  brindlemark-cli undo-import ID [--yes] [--data-dir DIR]\n"
           "      Without --yes, prints what undoing run ID would remove and exits 1; with --yes removes\n"
           "      the run's trades that are still in the journal, corrects the day sums and removes the\n"
           "      days it created that nothing else is on. Exit 2 when no run has that id.\n";
}

namespace {

// Prints the message under the command name and returns the given status.
int fail(const char* cmd, const QString& text, int rc) {
    std::fprintf(stderr, "brindlemark-cli %s: %s\n", cmd, qPrintable(text));
    return rc;
}

// The journal of DIR, or an exit status: 2 with the usage for a wrong command line, 2 without it
// when there is no journal.
int openJournal(const char* cmd, QStringList& args, Database& db) {
    // The platform data folder is used without --data-dir; a flag without a folder is wrong usage
    // (2), a folder without a journal gives kExitUnusableJournal.
    const QString dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
    if (dir.isEmpty()) return fail(cmd, QStringLiteral("--data-dir needs a folder"), 2);
    const QString file = QDir(dir).filePath(QStringLiteral("SQBrindlemark.db"));
    if (!QFileInfo(file).isFile()) return fail(cmd, QStringLiteral("no journal at %1").arg(file), kExitUnusableJournal);
    db.setPath(file);
    return 0;
}

// One run as a JSON object with every recorded field under its own name, in the same order as the
// table columns.
QJsonObject runJson(const ImportRunRecord& r) {
    return QJsonObject{{QStringLiteral("id"), r.id},
                       {QStringLiteral("started"), r.started},
                       {QStringLiteral("platform"), r.platform},
                       {QStringLiteral("file"), r.file},
                       {QStringLiteral("account"), r.account},
                       {QStringLiteral("stored"), r.stored},
                       {QStringLiteral("remaining"), r.remaining},
                       {QStringLiteral("total"), r.total},
                       {QStringLiteral("status"), r.status},
                       {QStringLiteral("message"), r.message}};
}

// CRLF is replaced first, so "a\r\nb" becomes "a b" with one space; a lone "\n" then also becomes
// a space, keeping each run on one table line.
QString oneLine(QString t) { return t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\n', ' '); }

}  // namespace

int runImportsCommand(QStringList& args) {
    // --json is taken before openJournal so that the leftover check does not report it as unknown.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    Database db;
    if (const int rc = openJournal("imports", args, db)) return rc;
    if (!args.isEmpty()) return fail("imports", QStringLiteral("unknown argument '%1'").arg(args.first()), 2);
    QList<ImportRunRecord> runs;
    try {
        runs = listImportRuns(db);
    } catch (const Error& e) {
        return fail("imports", QStringLiteral("cannot read the journal %1: %2").arg(db.path(), e.text()),
                    kExitUnusableJournal);
    }
    if (json) {
        QJsonArray out;
        for (const ImportRunRecord& r : runs) out.append(runJson(r));
        std::printf("%s", QJsonDocument(out).toJson(QJsonDocument::Indented).constData());
    } else if (runs.isEmpty()) {
        std::printf("No imports yet.\n");
    } else {
        // Column widths here must match the row format below, which fills each column with the
        // same width.
        std::printf("%5s  %-19s  %-11s  %7s  %6s  %9s  %12s  %-9s  %s\n", "ID", "Started", "Platform", "Account",
                    "Stored", "Remaining", "Total", "Status", "File: message");
        for (const ImportRunRecord& r : runs)
            std::printf("%5lld  %-19s  %-11s  %7d  %6lld  %9lld  %12.2f  %-9s  %s: %s\n", r.id, qPrintable(r.started),
                        qPrintable(r.platform), r.account, r.stored, r.remaining, r.total,
                        qPrintable(r.undone.isEmpty() ? r.status : QStringLiteral("undone")), qPrintable(r.file),
                        qPrintable(oneLine(r.message)));
    }
    std::fflush(stdout);
    return 0;
}

int runUndoImportCommand(QStringList& args) {
    // Taken first, so the id may stand before or after --yes.
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    Database db;
    if (const int rc = openJournal("undo-import", args, db)) return rc;
    // After the flags exactly one argument must remain: the run id.
    if (args.size() != 1) return fail("undo-import", QStringLiteral("which import? Give one id (see imports)"), 2);
    bool ok = false;
    const qint64 id = args.first().toLongLong(&ok);
    if (!ok) return fail("undo-import", QStringLiteral("'%1' is no import id").arg(args.first()), 2);
    try {
        // Looking the run up first gives a clear message for an unknown id and supplies the
        // platform, file and time for the summary.
        const std::optional<ImportRunRecord> run = findImportRun(db, id);
        if (!run)
            return fail("undo-import", QStringLiteral("there is no import with the id %1").arg(id),
                        kExitUnusableJournal);
        // The same call serves the preview and the undo; `yes` decides whether it removes
        // anything, and the counts come back in both cases.
        const UndoSummary s = undoImportRun(db, id, yes);
        const QString what =
            QStringLiteral("import %1 (%2, \"%3\", %4)").arg(id).arg(run->platform, run->file, run->started);
        if (!yes) {
            std::printf(
                "Undoing %s would remove %lld trades and %lld days it created; %lld days would stay with "
                "their sums corrected.\nRun again with --yes to undo it.\n",
                qPrintable(what), s.trades, s.daysRemoved, s.daysKept);
            // A preview exits 1 so that it cannot be mistaken for a completed undo.
            return 1;
        }
        std::printf(
            "Undid %s: removed %lld trades and %lld days it created; %lld days stay with their sums "
            "corrected.\n",
            qPrintable(what), s.trades, s.daysRemoved, s.daysKept);
    } catch (const Error& e) {
        // Any failure while finding or undoing the run exits 1 with the error text.
        return fail("undo-import", e.text(), 1);
    }
    return 0;
}

}  // namespace bm
