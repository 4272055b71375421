/*
 * Runs one platform import from the command line against a journal that already exists, in a fixed
 * order. It parses the arguments, picks the platform, checks that the trade file and the journal
 * file exist, runs the start-up maintenance and the account check, fills in the date format,
 * checks what kind of export the file is, and only then imports. Every failure before the import
 * returns early, so nothing reaches the journal until both the file and the journal have passed.
 * During the import, ConsoleSink prints each message as one stdout line and answers the prompts
 * from --yes and --duplicates instead of asking a person.
 */
#include "cli/cli_import.h"

#include <QFileInfo>
#include <cstdio>

#include "cli/cli_stats.h"
#include "import/export_kind.h"
#include "import/import_run.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "settings/settings_values.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/import_history_schema.h"
#include "store/maintenance.h"

namespace bm {

const char* importUsage() {
    return "  brindlemark-cli import --platform ninjatrader|tradovate|rithmic [--date-format FMT]\n"
           "                        [--account ID] [--yes] [--duplicates skip|again] [--data-dir DIR] FILE\n"
           "      Imports a platform's trade export into the journal, as the import window does, and\n"
           "      prints its messages one per line. --yes answers OK when a market is missing\n"
           "      (otherwise Cancel); --account files the days under that active account (default\n"
           "      0: no account); --date-format defaults to the one last chosen in the window.\n"
           "      When trades of the file are already in the journal under the account, it says how\n"
           "      many and writes nothing, unless --duplicates says to skip them or import them again.\n"
           "      Exit 0 when the import completed, 1 when it stopped, 2 when it could not start.\n";
}

namespace {

// Returns 2, the plain usage-error status, so a caller that treats 2 as wrong usage can add the
// usage text. The message goes to stderr, which keeps stdout free for the import's own messages.
int usageError(const QString& text) {
    std::fprintf(stderr, "brindlemark-cli import: %s\n", qPrintable(text));
    return 2;
}

// Exit status 2 as well, but the command was used right: no usage text follows.
int refused(const QString& text) {
    std::fprintf(stderr, "brindlemark-cli import: %s\n", qPrintable(text));
    return kExitUnusableJournal;
}

// The account selector offers the active accounts only: days filed under another id would show
// under "All" alone.
bool isActiveAccount(Database& db, int account) {
    // Account 0 means no account and is accepted without a query. Any other id needs a row in
    // Accounts with a non-zero isActive, so an unknown id (step() finds no row) and an inactive
    // one both fail.
    if (account == 0) return true;
    Statement q(db, QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = ?"));
    q.bind({account});
    return q.step() && columnValue(q.handle(), 0).toLongLong() != 0;
}

// One message a line, so a script can read them.
QByteArray oneLine(const QString& text) {
    QString t = text;
    // "\r\n" is replaced before the bare "\n", so a Windows line break becomes one space rather
    // than two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.toUtf8();
}

// Stands in for the import window. The importer reports progress and messages through it and asks
// it to confirm. It answers from the flags fixed at construction, so the import never waits for a
// person.
class ConsoleSink final : public imp::ImportSink {
public:
    ConsoleSink(bool yes, imp::Duplicates duplicates) : yes_(yes), duplicates_(duplicates) {}
    void progress(qint64 position, qint64 maximum) override {
        // rows_ counts calls, not the position, so a report comes on every 5000th call. The
        // percentage is position over maximum: position 25000 of maximum 100000 prints 25%. A
        // non-positive maximum never prints, which keeps the division away from zero.
        ++rows_;
        // Small files import in a blink; a long one says how far it is.
        if (rows_ % 5000 != 0 || maximum <= 0) return;
        std::fprintf(stderr, "%lld lines read (%d%%)\n", rows_, int(position * 100 / maximum));
    }
    // No window exists here, so there are no events to hand on.
    void processEvents() override {}
    void information(const QString& t) override { say(t); }
    void warning(const QString& t) override { say(t); }
    void error(const QString& t) override { say(t); }
    bool confirmOkCancel(const QString& t) override {
        say(t);
        // With --yes a missing market is answered OK and the import goes on; without it the answer
        // is Cancel, which stops it.
        return yes_;
    }
    // --duplicates answers as the window's Yes (again) and No (skip); without it, Cancel.
    std::optional<bool> confirmYesNoCancel(const QString& t) override {
        say(t);
        if (duplicates_ == imp::Duplicates::Again) return true;
        if (duplicates_ == imp::Duplicates::Skip) return false;
        return std::nullopt;
    }
    void finished() override {}

private:
    void say(const QString& t) {
        std::printf("%s\n", oneLine(t).constData());
        // Each message is flushed at once, so a script reading a pipe sees it in step with the
        // progress lines on stderr.
        std::fflush(stdout);
    }
    bool yes_;
    imp::Duplicates duplicates_;
    long long rows_ = 0;
};

// The start-up maintenance of the journal: the one-shot migrations, then the indexes.
void prepareJournal(Database& db, DataSet& temp, const QString& home) {
    // Settings come from the folder given, not the default one, so --data-dir also decides which
    // migrations are due.
    const Settings s = readSettings(home);
    const QString startupIni = startupFile(home);
    // The two restructurings run before open(), each only when its settings flag asks for it.
    if (s.restructureDays) restructureDaysDatabase(db, startupIni);
    if (s.restructureAccounts) restructureAccountsDatabase(db, startupIni);
    db.open();
    // A file without the journal's tables is no journal: refuse it before anything is written.
    db.exec(QStringLiteral("SELECT IdNoDays, Date, SumTrades, IdNoAccount FROM days LIMIT 0"));
    db.exec(QStringLiteral("SELECT IdNoDays, SumTotal FROM trades LIMIT 0"));
    db.exec(QStringLiteral("SELECT TickId, TickSize FROM markets LIMIT 0"));
    // The indexes and the import-history tables are set up after the checks and before the import
    // writes anything.
    initializeIndexes(temp);
    ensureImportHistorySchema(db);
}

}  // namespace

int runImportCommand(const QStringList& args) {
    // home starts as the default data folder and is replaced when --data-dir is given.
    QString platformName, dateFormat, file, home = dataFolder();
    bool haveFormat = false, yes = false, haveFile = false, optionsEnd = false;
    int account = 0;
    imp::Duplicates duplicates = imp::Duplicates::Ask;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // value() consumes the next argument by advancing i, so "--platform rithmic" uses two
        // slots. At the end of the list it returns false and the caller reports the missing value.
        // An option given twice keeps its last value.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // After "--" every argument counts as a file name, so a file called "-x.csv" can be given
        // as "-- -x.csv".
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && a == QLatin1String("--platform")) {
            if (!value(platformName)) return usageError(QStringLiteral("--platform needs a value"));
        } else if (!optionsEnd && a == QLatin1String("--date-format")) {
            if (!value(dateFormat)) return usageError(QStringLiteral("--date-format needs a value"));
            haveFormat = true;
        } else if (!optionsEnd && a == QLatin1String("--data-dir")) {
            if (!value(home)) return usageError(QStringLiteral("--data-dir needs a value"));
        } else if (!optionsEnd && a == QLatin1String("--account")) {
            QString text;
            bool ok = value(text);
            // toInt clears ok for text such as "abc", so a missing value and a non-numeric value
            // get the same message. A negative number fails the range check instead.
            if (ok) account = text.toInt(&ok);
            if (!ok || account < 0) return usageError(QStringLiteral("--account needs an account id (0 or more)"));
        } else if (!optionsEnd && a == QLatin1String("--yes")) {
            yes = true;
        } else if (!optionsEnd && a == QLatin1String("--duplicates")) {
            QString text;
            if (!value(text) || (text != QLatin1String("skip") && text != QLatin1String("again")))
                return usageError(QStringLiteral("--duplicates needs skip or again"));
            duplicates = text == QLatin1String("skip") ? imp::Duplicates::Skip : imp::Duplicates::Again;
        } else if (!optionsEnd && a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            return usageError(
                QStringLiteral("unknown option '%1' (a file name that starts with '-' goes after --)").arg(a));
        } else if (haveFile) {
            return usageError(QStringLiteral("one file only, not also '%1'").arg(a));
        } else {
            file = a;
            haveFile = true;
        }
    }
    // The platform is checked after the loop, so --platform may appear anywhere. Without it the
    // name stays empty and gets the same message as a wrong name.
    imp::Platform platform;
    if (platformName == QLatin1String("ninjatrader"))
        platform = imp::Platform::NinjaTrader;
    else if (platformName == QLatin1String("tradovate"))
        platform = imp::Platform::Tradovate;
    else if (platformName == QLatin1String("rithmic"))
        platform = imp::Platform::Rithmic;
    else
        return usageError(QStringLiteral("--platform must be ninjatrader, tradovate or rithmic"));
    if (!haveFile || file.isEmpty()) return usageError(QStringLiteral("which file?"));
    // This uses the same exit status as refused(), but the message goes to stdout.
    if (!QFileInfo(file).isFile()) {
        std::printf("File does not exists\n");
        return kExitUnusableJournal;
    }

    const QString dbPath = joinPath(home, QStringLiteral("SQBrindlemark.db"));
    // The journal must already exist at the fixed file name; this command never creates one.
    if (!QFileInfo(dbPath).isFile()) return refused(QStringLiteral("no journal at %1").arg(dbPath));
    Database db;
    db.setPath(dbPath);
    // temp is the DataSet that prepareJournal hands to initializeIndexes.
    DataSet temp(db, QStringLiteral("qryTemp"));
    try {
        prepareJournal(db, temp, home);
        if (!isActiveAccount(db, account))
            return refused(QStringLiteral("no active account with the id %1 in the journal").arg(account));
    } catch (const Error& e) {
        return refused(QStringLiteral("cannot use the journal %1: %2").arg(dbPath, e.text()));
    }
    // Used only without --date-format. The value is the Import/NT8DateFormat entry of the settings
    // file, whatever the platform, with DD.MM.YYYY when the entry is absent.
    if (!haveFormat)
        dateFormat = profileRead(settingsFile(home), QStringLiteral("Import"), QStringLiteral("NT8DateFormat"),
                                 QStringLiteral("DD.MM.YYYY"));
    // A non-empty text means the file does not fit the chosen platform. The message goes to stdout
    // with exit 1, after the journal was prepared but before the import writes.
    if (const QString wrong = imp::wrongExportTextForFile(platform, file); !wrong.isEmpty()) {
        std::printf("%s\n", wrong.toUtf8().constData());
        return 1;
    }
    ConsoleSink sink(yes, duplicates);
    imp::ImportOptions options;
    options.dateFormat = dateFormat;
    options.account = account;
    // Any outcome other than Completed, for example a Cancel answer, gives 1.
    return imp::runImport(platform, file, options, db, sink) == imp::Outcome::Completed ? 0 : 1;
}

}  // namespace bm
