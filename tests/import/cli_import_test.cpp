/*
 * Runs the built command-line program as a child process against throwaway journals, then checks
 * its exit code, its standard output and error, and what ended up in the journal. runCli starts
 * the program in a working folder and collects its result. CliJournal makes that folder, sets up
 * journals in subfolders, writes input files beside them and counts stored trades. Each test
 * prepares its journal, runs the program, and reads the journal back only after the run has ended.
 * Across the cases, 0 means done, 1 means stopped on a question or on bad data, and 2 means the
 * command was refused.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "cli/journal_setup.h"
#include "import_test_util.h"
#include "platform/profile.h"
#include "settings/settings_values.h"

namespace {

// Result of one run. exitCode stays -1 when the program did not end normally, so a crash or a kill
// can never match an expected 0, 1 or 2.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun runCli(const QStringList& args, const QString& workDir) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(BM_CLI_PATH), args);
    // Waits up to two minutes. EXPECT_TRUE records a hang but still goes on to read whatever
    // output the process left.
    EXPECT_TRUE(p.waitForFinished(120000));
    CliRun r;
    // exitCode() only means something after a normal exit, so any other end is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A header and one trade in the comma layout with month-first dates and CRLF line ends. Read as
// MM/DD/YYYY it stores exactly one trade. Read as DD.MM.YYYY it fails at row 1, as the "stopped"
// case expects.
const char* const kNt8 =
    "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit time,"
    "Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n"
    "1,MES 03-25,Sim101,,Long,2,4500.25,4501.50,2/27/2025 9:31:04 AM,2/27/2025 9:35:10 AM,Entry,Exit,$12.50,"
    "$12.50,$1.24,$0.00,$15.00,$2.50,4,\r\n";

// A journal made by the setup step, in a folder of the working directory.
struct CliJournal {
    // work() is both this folder and the program's working directory, so relative --data-dir
    // values and file names resolve inside it.
    bmtest::TempDocuments docs{false};
    QString work() const { return docs.documents(); }
    QString journal(const QString& dir) const { return work() + "/" + dir + "/SQBrindlemark.db"; }
    // Uses the journal setup from cli/journal_setup.h. The program refuses a folder that holds no
    // journal, so a journal must be made before any run that should store trades.
    void make(const QString& dir) const { bm::initDataFolder(work() + "/" + dir); }
    // Writes the bytes unchanged, with no line-end translation. A failed ASSERT_TRUE leaves only
    // this helper: the failure is recorded and the test carries on.
    void file(const QString& name, const QByteArray& bytes) const {
        QFile f(work() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Opens a fresh Database on each call, so the count reflects what the finished run left in the
    // file.
    int trades(const QString& dir) const {
        bm::Database db;
        db.setPath(journal(dir));
        return bmtest::countRows(db, "trades");
    }
};

}  // namespace

// Qt's own option names are plain values and file names to our programs.
TEST(ImportCli, QtOptionNamesAreOurValuesAndFileNames) {
    struct Case {
        QStringList args;
        QString dir;
    };
    // Each case passes a word that Qt's own option handling knows as a --data-dir value or as the
    // file after "--". In the second case the journal folder itself is named "--reverse". In the
    // third case the file is named "--platform".
    const Case cases[] = {
        {{"import", "--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "--data-dir", "j", "--", "-style"},
         "j"},
        {{"import", "--data-dir", "--reverse", "--date-format", "MM/DD/YYYY", "--platform", "ninjatrader", "--",
          "-display"},
         "--reverse"},
        {{"import", "--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "--data-dir", "-platform", "--",
          "--platform"},
         "-platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliJournal j;
        // The folder named by --data-dir gets its journal first, even when that name starts with
        // dashes.
        j.make(c.dir);
        // The file is the last argument, so it is created under exactly that name.
        j.file(c.args.last(), kNt8);
        const CliRun r = runCli(c.args, j.work());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Exact match: the run writes nothing else to standard output.
        EXPECT_EQ(r.out, "Import complete\n");
        EXPECT_EQ(j.trades(c.dir), 1);
    }
}

TEST(ImportCli, ExitCodesAndMessages) {
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString out;  // checked when not null
        // Trades in the journal after the run. Every failing case expects 0, so a stop or refusal
        // stores nothing.
        int trades;
        bool usage = false;  // the usage text follows the message: the command was used wrong
    };
    // Same row with an instrument root the journal does not know. The program asks whether to go
    // on. Without --yes it stops with exit 1 and stores nothing; with --yes it prints the
    // question, continues and stores the trade.
    const QByteArray unknownMarket = QByteArray(kNt8).replace("MES 03-25", "XYZ 03-25");
    // "saved date format" relies on the setting written below. Account 7 is active and 8 is
    // inactive, 9 does not exist; both bad ones are refused with exit 2 but no usage text. A
    // non-numeric account is a usage error. A missing file and a folder both print the same
    // message on standard output.
    const Case cases[] = {
        {"completed",
         {"--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "ok.csv"},
         0,
         "Import complete\n",
         1},
        {"stopped",
         {"--platform", "ninjatrader", "--date-format", "DD.MM.YYYY", "ok.csv"},
         1,
         "Invalid date format at row 1: 2/27/2025\n",
         0},
        {"saved date format", {"--platform", "ninjatrader", "ok.csv"}, 0, "Import complete\n", 1},
        {"market without --yes",
         {"--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "nq.csv"},
         1,
         "XYZ was not found. Number of ticks cannot be calculated Do you want to continue import?\n",
         0},
        {"market with --yes",
         {"--yes", "--platform", "ninjatrader", "--date-format", "MM/DD/YYYY", "nq.csv"},
         0,
         "XYZ was not found. Number of ticks cannot be calculated Do you want to continue import?\nImport complete\n",
         1},
        {"account", {"--platform", "ninjatrader", "--account", "7", "ok.csv"}, 0, "Import complete\n", 1},
        {"inactive account", {"--platform", "ninjatrader", "--account", "8", "ok.csv"}, 2, "", 0},
        {"unknown account", {"--platform", "ninjatrader", "--account", "9", "ok.csv"}, 2, "", 0},
        {"no platform", {"ok.csv"}, 2, "", 0, true},
        {"unknown platform", {"--platform", "ninja", "ok.csv"}, 2, "", 0, true},
        {"two files", {"--platform", "rithmic", "ok.csv", "nq.csv"}, 2, "", 0, true},
        {"bad account", {"--platform", "rithmic", "--account", "x", "ok.csv"}, 2, "", 0, true},
        {"unknown option", {"--platform", "ninjatrader", "--dry-run", "ok.csv"}, 2, "", 0, true},
        {"missing file", {"--platform", "rithmic", "gone.csv"}, 2, "File does not exists\n", 0},
        {"folder", {"--platform", "rithmic", "sub"}, 2, "File does not exists\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliJournal j;
        j.make("j");
        // Stores the NinjaTrader date format in the journal's settings. Cases that pass no
        // --date-format take it from here.
        bm::profileWrite(bm::settingsFile(j.work() + "/j"), "Import", "NT8DateFormat", "MM/DD/YYYY");
        j.file("ok.csv", kNt8);
        j.file("nq.csv", unknownMarket);
        // A folder, for the case that names a directory as the import file.
        QDir(j.work()).mkpath("sub");
        {
            // Scoped so this Database is gone before the program opens the journal.
            bm::Database db;
            db.setPath(j.journal("j"));
            db.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (7, 'Apex', 1), (8, 'Old', 0)");
        }
        // The options under test always follow "import --data-dir j".
        const CliRun r = runCli(QStringList{"import", "--data-dir", "j"} + c.args, j.work());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(j.trades("j"), c.trades);
        // A refusal that prints nothing on standard output must still say why on standard error,
        // prefixed with the program and command name.
        if (c.exitCode == 2 && c.out.isEmpty()) {
            EXPECT_TRUE(r.err.contains("brindlemark-cli import:")) << r.err.toStdString();
        }
        // Compared both ways: usage text must appear exactly in the cases marked for it.
        EXPECT_EQ(r.err.contains("usage:"), c.usage) << r.err.toStdString();
    }
    // A journal that is missing or is no journal is refused before anything is written.
    CliJournal j;
    // No make() here, so the working folder holds no journal at all.
    j.file("ok.csv", kNt8);
    const CliRun none = runCli({"import", "--platform", "ninjatrader", "--data-dir", "none", "ok.csv"}, j.work());
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_FALSE(none.err.contains("usage:")) << none.err.toStdString();
    // The refused run must not have created a journal in the missing folder.
    EXPECT_FALSE(QFile::exists(j.journal("none")));
    QDir(j.work()).mkpath("bad");
    // A text file at the journal's path: it exists but is no database, so it must be refused with
    // exit 2.
    j.file("bad/SQBrindlemark.db", "this is not a database, just text of some length to fill a page");
    const CliRun bad = runCli({"import", "--platform", "ninjatrader", "--data-dir", "bad", "ok.csv"}, j.work());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("cannot use the journal")) << bad.err.toStdString();
}

// Kills a real import at random moments, also inside its chunks: whatever was written is a sound
// journal whose every day sum is the sum of its trades, the run's trades are the first rows of the
// file, whole, and the kill lost at most the chunk it had not committed.
TEST(ImportCli, KilledImportLeavesASoundJournal) {
    CliJournal j;
    j.make("j");
    // Semicolon layout with comma decimals and day-first dates, hence the DD.MM.YYYY option below.
    QByteArray big =
        "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;"
        "Exit time;Entry name;Exit name;Profit;Cum. net profit;Commission\r\n";
    const int rows = 40000;
    // What the import makes of row i: "date|long|result".
    auto expected = [](int i) {
        // For example, row 5 gives 2024-01-06, long because 5 is odd, and a result of 5 % 7 - 3 =
        // 2, so "2024-01-06|1|2.25". Dates repeat every 300 rows, so many trades share a day.
        return QStringLiteral("%1|%2|%3")
            .arg(QDate(2024, 1, 1).addDays(i % 300).toString("yyyy-MM-dd"))
            .arg(i % 2)
            .arg(QStringLiteral("%1.25").arg(i % 7 - 3));
    };
    for (int i = 0; i < rows; ++i) {
        const QDate d = QDate(2024, 1, 1).addDays(i % 300);
        big += QStringLiteral("%1;MES 03-25;Sim101;;%2;1;4500,25;4501,50;%3 09:31:04;x;E;X;%4,25;0;0,62\r\n")
                   .arg(i)
                   .arg(i % 2 ? "Long" : "Short")
                   .arg(d.toString("dd.MM.yyyy"))
                   .arg(i % 7 - 3)
                   .toUtf8();
    }
    j.file("big.csv", big);
    // Fixed seed, so the kill delays repeat from one test run to the next.
    QRandomGenerator rng(12345);
    // lastMaxId is the highest trade id seen so far, so each round reads only what its own run
    // added. worstLoss keeps the largest gap between rows reported and rows committed.
    int lastCount = 0, grew = 0, lastMaxId = 0, worstLoss = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.setWorkingDirectory(j.work());
        // Each run imports the file again from its first line.
        p.start(QStringLiteral(BM_CLI_PATH), {"import", "--platform", "ninjatrader", "--data-dir", "j", "--date-format",
                                              "DD.MM.YYYY", "--duplicates", "again", "big.csv"});
        ASSERT_TRUE(p.waitForStarted());
        // The first progress line says rows are being written; the kill falls somewhere after it.
        p.setReadChannel(QProcess::StandardError);
        // Blocks until the first bytes arrive on standard error, that is, the first progress line.
        ASSERT_TRUE(p.waitForReadyRead(60000));
        // Sleeps 0 to 199 ms. kill() ends the process at once, without letting it finish or clean
        // up.
        QThread::msleep(rng.bounded(200));
        p.kill();
        p.waitForFinished();
        // "N lines read" counts the run's first progress call too and comes before that row is
        // stored: the N - 2 rows before it were stored.
        int stored = 0;
        for (const QByteArray& line : p.readAllStandardError().split('\n'))
            if (line.endsWith("%)")) stored = line.split(' ').first().toInt() - 2;
        // At least one row must have been stored, or the kill came too early to test anything.
        ASSERT_GT(stored, 0);
        bm::Database db;
        db.setPath(j.journal("j"));
        // SQLite answers a sound file with a single row reading "ok".
        sqlite3_stmt* check = db.prepare("PRAGMA integrity_check");
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_EQ(bm::columnValue(check, 0).toString(), "ok");
        sqlite3_reset(check);
        // Counts days whose sum differs from the total of their trades. TOTAL gives 0.0 for a day
        // without trades, and IFNULL turns a missing sum into 0, so such a day passes.
        sqlite3_stmt* wrong = db.prepare(
            "SELECT COUNT(*) FROM days d WHERE ABS(IFNULL(d.SumTrades, 0) - (SELECT TOTAL(SumTotal) FROM trades t "
            "WHERE t.IdNoDays = d.IdNoDays)) > 1e-6");
        ASSERT_EQ(sqlite3_step(wrong), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(wrong, 0), 0);
        sqlite3_reset(wrong);
        // This run's trades, in the order written, are the file's first rows.
        sqlite3_stmt* mine = db.prepare(
            "SELECT d.Date, t.LongOrShort, t.SumTotal, t.IdNoTrade FROM trades t JOIN days d ON d.IdNoDays = "
            "t.IdNoDays WHERE t.IdNoTrade > ? ORDER BY t.IdNoTrade");
        // Only ids above the previous round's highest, which relies on trade ids growing with each
        // insert.
        sqlite3_bind_int(mine, 1, lastMaxId);
        int n = 0, mismatches = 0;
        while (sqlite3_step(mine) == SQLITE_ROW) {
            const QString got = bm::columnValue(mine, 0).toString() + "|" + bm::columnValue(mine, 1).toString() + "|" +
                                bm::columnValue(mine, 2).toString();
            // The n-th trade of this run is checked against file row n, so a gap, a repeat or a
            // reordering all count as mismatches.
            if (got != expected(n)) ++mismatches;
            lastMaxId = sqlite3_column_int(mine, 3);
            ++n;
        }
        sqlite3_reset(mine);
        EXPECT_EQ(mismatches, 0);
        // Rows reported stored but not committed were lost to the kill; at most 1000 may go.
        EXPECT_LE(stored - n, 1000) << n << " of " << stored << " stored rows committed";
        worstLoss = std::max(worstLoss, stored - n);
        const int count = bmtest::countRows(db, "trades");
        // The history is written with the trades: a killed run has recorded exactly what it stored.
        EXPECT_EQ(bmtest::countRows(db, "ImportedTrades"), count);
        // Sums Stored over every run recorded so far, the killed ones included.
        sqlite3_stmt* recorded = db.prepare("SELECT TOTAL(Stored) FROM ImportRuns");
        ASSERT_EQ(sqlite3_step(recorded), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(recorded, 0), count);
        sqlite3_reset(recorded);
        if (count > lastCount) ++grew;
        lastCount = count;
    }
    std::printf("killed import: %d trades written over 8 runs, %d runs wrote rows, at most %d stored rows lost\n",
                lastCount, grew, worstLoss);
    // Every round, including killed ones, must have committed some trades.
    EXPECT_EQ(grew, 8);
    EXPECT_LT(lastCount, 8 * 40000);  // not every run got to its end
}

// Importing a file again, the list of runs and the undo of one, as a script would use them.
TEST(ImportCli, DuplicatesRunsAndUndo) {
    CliJournal j;
    j.make("j");
    // The saved date format lets every run below leave out --date-format.
    bm::profileWrite(bm::settingsFile(j.work() + "/j"), "Import", "NT8DateFormat", "MM/DD/YYYY");
    j.file("ok.csv", kNt8);
    const QStringList import{"import", "--data-dir", "j", "--platform", "ninjatrader", "ok.csv"};
    // Run 1, which stores the trade.
    ASSERT_EQ(runCli(import, j.work()).exitCode, 0);
    const QString question = "1 of the 1 trades in this file are already in the journal. Import them again?\n";
    struct Case {
        QStringList extra;
        int exitCode;
        QString out;
        int trades;
    };
    // With no option the program asks and stops with exit 1 (run 2). "skip" finishes without
    // storing (run 3). "again" stores a second copy (run 4). An unknown value is refused and is
    // not listed as a run, as the count of four below shows.
    const Case cases[] = {
        {{}, 1, question, 1},
        {{"--duplicates", "skip"}, 0, question + "Import complete\n", 1},
        {{"--duplicates", "again"}, 0, question + "Import complete\n", 2},
        {{"--duplicates", "twice"}, 2, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        // The first five words are everything except the file name, so the extra options go just
        // before it.
        const CliRun r = runCli(import.mid(0, 5) + c.extra + QStringList{"ok.csv"}, j.work());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(j.trades("j"), c.trades);
    }

    const CliRun list = runCli({"imports", "--json", "--data-dir", "j"}, j.work());
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonArray runs = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(runs.size(), 4);  // the refused one too, with nothing stored
    QStringList got;
    for (const QJsonValue& v : runs) {
        const QJsonObject o = v.toObject();
        // QJsonObject keeps its keys sorted, so this checks the exact set of fields.
        EXPECT_EQ(o.keys(), QStringList({"account", "file", "id", "message", "platform", "remaining", "started",
                                         "status", "stored", "total"}));
        EXPECT_TRUE(QDateTime::fromString(o["started"].toString(), Qt::ISODate).isValid());
        got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(o["id"].toInteger())
                   .arg(o["platform"].toString(), o["file"].toString())
                   .arg(o["account"].toInt())
                   .arg(o["stored"].toInteger())
                   .arg(o["remaining"].toInteger())
                   .arg(o["total"].toDouble())
                   .arg(o["status"].toString());
    }
    // The total 12.5 is the row's $12.50 profit. Account 0 is what a run without --account lists.
    EXPECT_EQ(got,
              QStringList({"1 ninjatrader ok.csv 0 1 1 12.5 completed", "2 ninjatrader ok.csv 0 0 0 0 cancelled",
                           "3 ninjatrader ok.csv 0 0 0 0 completed", "4 ninjatrader ok.csv 0 1 1 12.5 completed"}));
    // The cancelled run keeps the question it stopped on, without the final newline.
    EXPECT_EQ(runs[1].toObject()["message"].toString(), question.chopped(1));
    const CliRun table = runCli({"imports", "--data-dir", "j"}, j.work());
    EXPECT_EQ(table.exitCode, 0);
    // The plain table lists all four runs, each naming the file.
    EXPECT_EQ(table.out.count("ok.csv"), 4);

    struct Undo {
        QStringList args;
        int exitCode;
        int trades;  // afterwards
        bool usage;
    };
    // Without --yes, an undo only says what it would do and exits 1. An unknown id is refused
    // without usage text. A missing or non-numeric id is a usage error. The last two cases remove
    // run 4's copy, then run 1's trade, with --yes on either side of the id.
    const Undo undos[] = {
        {{"4"}, 1, 2, false},          // says what it would do
        {{"99"}, 2, 2, false},         // no such run
        {{"x", "--yes"}, 2, 2, true},  // no id at all
        {{}, 2, 2, true},
        {{"4", "--yes"}, 0, 1, false},
        {{"--yes", "1"}, 0, 0, false},
    };
    for (const Undo& u : undos) {
        SCOPED_TRACE(u.args.join(' ').toStdString());
        const CliRun r = runCli(QStringList{"undo-import", "--data-dir", "j"} + u.args, j.work());
        EXPECT_EQ(r.exitCode, u.exitCode) << r.err.toStdString();
        EXPECT_EQ(j.trades("j"), u.trades);
        EXPECT_EQ(r.err.contains("usage:"), u.usage) << r.err.toStdString();
        if (u.exitCode != 2) {
            // Runs that were not refused state how many trades the undo concerns.
            EXPECT_TRUE(r.out.contains("1 trades")) << r.out.toStdString();
        }
    }
    // The day the first run created goes with its last trade.
    bm::Database db;
    db.setPath(j.journal("j"));
    EXPECT_EQ(bmtest::countRows(db, "days"), 0);
}

// Asking for help is no mistake: the usage on standard output, exit 0, nothing done.
TEST(ImportCli, HelpIsShownOnAskingAndNothingIsDone) {
    CliJournal j;
    j.make("j");
    j.file("ok.csv", kNt8);
    // The top-level forms, and --help inside a command's arguments: before the file, and even
    // before --data-dir.
    const QStringList asks[] = {{"--help"},
                                {"help"},
                                {"-h"},
                                {"import", "--platform", "ninjatrader", "--data-dir", "j", "--help", "ok.csv"},
                                {"undo-import", "1", "--help", "--data-dir", "j"}};
    for (const QStringList& a : asks) {
        SCOPED_TRACE(a.join(' ').toStdString());
        const CliRun r = runCli(a, j.work());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage:")) << r.out.toStdString();
        // Although a platform and a real file were given, nothing is imported.
        EXPECT_EQ(j.trades("j"), 0);
    }
    // After "--" it is a file's name like any other.
    const CliRun file = runCli({"import", "--platform", "ninjatrader", "--data-dir", "j", "--", "--help"}, j.work());
    EXPECT_EQ(file.exitCode, 2);
    // The message for a missing file goes to standard output with exit 2, as in the other test.
    EXPECT_EQ(file.out, "File does not exists\n");
}
