/*
 * Implements two commands over one journal file: account-rules turns its flags into an
 * AccountRules value, checks it and stores or clears it, and account-status evaluates every stored
 * rule set against its days up to a date and prints text or JSON. Both resolve the journal first,
 * then read flags through Options, which removes each flag and its value from the shared argument
 * list and keeps only the first parse error. Whatever stays in the list afterwards is refused as
 * unknown, so every flag must be taken before that check. Journal failures thrown as Error are
 * caught and refused with the file name.
 */
#include "cli/cli_account_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_stats.h"
#include "journal/account_rules_store.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "store/trade_calc.h"

namespace bm {

// The help text for both commands; its defaults for --from and --trail-stop describe what
// runAccountRules and the rules code do, so change them together.
const char* accountRulesUsage() {
    return "  brindlemark-cli account-rules --account ID [--data-dir DIR] [--start AMOUNT] [--from YYYY-MM-DD]\n"
           "                       [--target AMOUNT] [--daily-loss AMOUNT]\n"
           "                       [--max-loss AMOUNT --max-loss-kind static|trailing-eod [--trail-stop BALANCE]]\n"
           "                       [--consistency PCT] [--min-days N] [--clear]\n"
           "      Replaces the account's rules with those given (--start is needed; --from defaults to\n"
           "      the rules' former first date, else the account's first day, else today; --trail-stop\n"
           "      to the starting balance), or with --clear removes them.\n"
           "  brindlemark-cli account-status [--data-dir DIR] [--account ID] [--as-of YYYY-MM-DD] [--json]\n"
           "      Where each account with rules (or the one named) stands on the date (default today).\n";
}

namespace {

// Refused input is reported without the usage text: the message says what is wrong.
int refuse(const char* cmd, const QString& text) {
    // Every refusal in this file exits with kExitUnusableJournal, whether the cause is a bad flag,
    // an unknown account or an unreadable journal.
    std::fprintf(stderr, "brindlemark-cli %s: %s\n", cmd, qPrintable(text));
    return kExitUnusableJournal;
}

// Reads flags into typed values. Each getter takes its flag out of `args`, which is the caller's
// own list, so the caller's later check for leftovers sees only flags nobody read. Once `error` is
// set, later getters return nothing and leave their flags in the list, but the caller reports
// `error` before it looks at leftovers.
struct Options {
    QStringList& args;
    const char* cmd;
    QString error;

    // Matches whole arguments only: "--start=5" is not "--start" and ends up as an unknown
    // argument.
    bool has(const char* flag) const { return args.contains(QLatin1String(flag)); }

    std::optional<double> amount(const char* flag) {
        if (!error.isEmpty() || !has(flag)) return std::nullopt;
        // If the flag is the last argument, takeOption returns an empty string, which fails the
        // parse and yields "needs an amount, not ''".
        const QString text = takeOption(args, QLatin1String(flag));
        bool ok = false;
        const double v = text.toDouble(&ok);
        // Also refuses a text that parses to an infinite or NaN value, so every stored amount is a
        // finite number.
        if (!ok || !std::isfinite(v)) {
            error = QStringLiteral("%1 needs an amount, not '%2'").arg(QLatin1String(flag), text);
            return std::nullopt;
        }
        return v;
    }
    std::optional<qint64> whole(const char* flag) {
        if (!error.isEmpty() || !has(flag)) return std::nullopt;
        const QString text = takeOption(args, QLatin1String(flag));
        bool ok = false;
        // Accepts only integers: "3.5" or "3e2" fails and sets the error.
        const qint64 v = text.toLongLong(&ok);
        if (!ok) {
            error = QStringLiteral("%1 needs a whole number, not '%2'").arg(QLatin1String(flag), text);
            return std::nullopt;
        }
        return v;
    }
    std::optional<QDate> date(const char* flag) {
        if (!error.isEmpty() || !has(flag)) return std::nullopt;
        const QString text = takeOption(args, QLatin1String(flag));
        static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QDate d = QDate::fromString(text, Qt::ISODate);
        // Both tests are needed: "2024-2-3" fails the shape, and "2024-02-30" has the shape but is
        // not a valid date.
        if (!shape.match(text).hasMatch() || !d.isValid()) {
            error = QStringLiteral("%1 needs a date as YYYY-MM-DD, not '%2'").arg(QLatin1String(flag), text);
            return std::nullopt;
        }
        return d;
    }
};

// The journal of --data-dir, or a message why there is none.
QString journalFile(QStringList& args, QString& error) {
    // Without --data-dir the platform data folder is used; "--data-dir" given as the last argument
    // yields an empty string and is refused.
    const QString dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
    if (dir.isEmpty()) {
        error = QStringLiteral("--data-dir needs a folder");
        return {};
    }
    const QString file = QDir(dir).filePath(QStringLiteral("SQBrindlemark.db"));
    // The path is returned even when the file is missing; callers must test `error` before they
    // use it.
    if (!QFileInfo(file).isFile()) error = QStringLiteral("no journal at %1").arg(file);
    return file;
}

// Empty rules or figures become JSON null. Adding 0.0 turns a rounded -0.0 into 0.0, so a tiny
// loss that rounds to zero is written as 0, not -0.
QJsonValue money(const std::optional<double>& v) { return v ? QJsonValue(roundMoney(*v) + 0.0) : QJsonValue(); }
QJsonValue dateValue(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(); }

}  // namespace

QJsonObject accountStatusJson(int accountId, const QString& name, const AccountRules& r, const AccountStatus& s) {
    QJsonObject o;
    o.insert(QStringLiteral("account"), accountId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("start"), money(r.start));
    o.insert(QStringLiteral("balance"), money(s.balance));
    o.insert(QStringLiteral("target"), money(r.target));
    o.insert(QStringLiteral("toTarget"), money(s.toTarget));
    o.insert(QStringLiteral("dailyLossLimit"), money(r.dailyLossLimit));
    o.insert(QStringLiteral("worstDay"), money(s.worstDay));
    o.insert(QStringLiteral("maxLoss"), money(r.maxLoss));
    // The kind is written only when a max loss is set; otherwise it is null, whatever value the
    // kind field holds.
    o.insert(QStringLiteral("maxLossKind"), r.maxLoss ? QJsonValue(maxLossKindKey(r.maxLossKind)) : QJsonValue());
    o.insert(QStringLiteral("floor"), money(s.floor));
    o.insert(QStringLiteral("toFloor"), money(s.toFloor));
    o.insert(QStringLiteral("peakEndOfDay"), money(s.peakEndOfDay));
    // Unlike the other figures, the day count is always a number, even when no minimum is set.
    o.insert(QStringLiteral("tradingDays"), s.tradingDays);
    o.insert(QStringLiteral("minTradingDays"), r.minTradingDays ? QJsonValue(*r.minTradingDays) : QJsonValue());
    o.insert(QStringLiteral("consistencyPct"), r.consistencyPct ? QJsonValue(*r.consistencyPct) : QJsonValue());
    o.insert(QStringLiteral("status"), ruleStatusKey(s.status));
    o.insert(QStringLiteral("brokenOn"), dateValue(s.brokenOn));
    o.insert(QStringLiteral("brokenRule"),
             s.brokenRule == BrokenRule::None ? QJsonValue() : QJsonValue(brokenRuleKey(s.brokenRule)));
    o.insert(QStringLiteral("targetReachedOn"), dateValue(s.targetReachedOn));
    return o;
}

// Order matters: journal first, then each flag, then leftovers, then the combinations of flags,
// and only then the database, so a wrong command line never opens the journal.
int runAccountRules(QStringList& args) {
    const char* cmd = "account-rules";
    QString error;
    const QString file = journalFile(args, error);
    if (!error.isEmpty()) return refuse(cmd, error);
    Options o{args, cmd, {}};
    // Tested on its own so that a missing --account gives this message; a present but non-numeric
    // value is caught by whole() below.
    if (!o.has("--account")) return refuse(cmd, QStringLiteral("--account ID is needed"));
    const std::optional<qint64> account = o.whole("--account");
    const bool clear = args.removeAll(QStringLiteral("--clear")) > 0;
    AccountRules r;
    const std::optional<double> start = o.amount("--start");
    const std::optional<QDate> from = o.date("--from");
    r.target = o.amount("--target");
    r.dailyLossLimit = o.amount("--daily-loss");
    r.maxLoss = o.amount("--max-loss");
    const bool hasKind = o.has("--max-loss-kind");
    // Taken as raw text here and checked against the known kinds only when the rules are stored,
    // not cleared.
    const QString kind = hasKind ? takeOption(args, QStringLiteral("--max-loss-kind")) : QString();
    r.trailStop = o.amount("--trail-stop");
    r.consistencyPct = o.amount("--consistency");
    const std::optional<qint64> minDays = o.whole("--min-days");
    if (!o.error.isEmpty()) return refuse(cmd, o.error);
    if (!args.isEmpty()) return refuse(cmd, QStringLiteral("unknown argument '%1'").arg(args.first()));
    // --clear with any rule flag, --start included, is refused rather than silently ignoring the
    // rules.
    if (clear && (start || from || r.target || r.dailyLossLimit || r.maxLoss || hasKind || r.trailStop ||
                  r.consistencyPct || minDays))
        return refuse(cmd, QStringLiteral("--clear takes no rules"));
    if (!clear) {
        if (!start) return refuse(cmd, QStringLiteral("--start AMOUNT is needed"));
        // Exactly one of the two present is refused: "--max-loss 500" alone, or "--max-loss-kind
        // static" alone.
        if (r.maxLoss.has_value() != hasKind)
            return refuse(cmd, QStringLiteral("--max-loss and --max-loss-kind go together"));
        if (hasKind) {
            const std::optional<MaxLossKind> k = maxLossKindFromKey(kind);
            if (!k) return refuse(cmd, QStringLiteral("--max-loss-kind is static or trailing-eod, not '%1'").arg(kind));
            r.maxLossKind = *k;
        }
        if (minDays) {
            // Bounded before the cast to int, so a value like 5000000000 is refused instead of
            // wrapping.
            if (*minDays < 1 || *minDays > 100000)
                return refuse(cmd, QStringLiteral("--min-days needs a number of days from 1, not %1").arg(*minDays));
            r.minTradingDays = int(*minDays);
        }
        r.start = *start;
    }
    try {
        Database db;
        db.setPath(file);
        // The bounds keep the int cast lossless, and the name lookup proves the account exists;
        // value_or(0) only keeps the message printable.
        if (!account || *account <= 0 || *account > INT_MAX || !accountName(db, int(*account)))
            return refuse(cmd, QStringLiteral("there is no account %1").arg(account.value_or(0)));
        r.accountId = int(*account);
        if (clear) {
            clearAccountRules(db, r.accountId);
            std::printf("Rules of account %d cleared.\n", r.accountId);
            return 0;
        }
        // The first date comes from --from, else the account's former rules, else its first
        // journal day, else today, so re-running without --from keeps the existing start.
        if (from) {
            r.from = *from;
        } else if (const auto former = loadAccountRules(db, r.accountId)) {
            r.from = former->from;
        } else {
            r.from = firstDayOfAccount(db, r.accountId).value_or(today());
        }
        // rulesProblem gets the final say on the whole set, after the flags were checked one by
        // one.
        const QString problem = rulesProblem(r);
        if (!problem.isEmpty()) return refuse(cmd, problem);
        saveAccountRules(db, r);
        std::printf("Rules of account %d stored, counting from %s.\n", r.accountId,
                    qPrintable(r.from.toString(Qt::ISODate)));
    } catch (const Error& e) {
        // Read failures are reported here too, since the account lookup and the rule loads above
        // sit in the same try.
        return refuse(cmd, QStringLiteral("cannot write the journal %1: %2").arg(file, e.text()));
    }
    return 0;
}

int runAccountStatus(QStringList& args) {
    const char* cmd = "account-status";
    QString error;
    const QString file = journalFile(args, error);
    if (!error.isEmpty()) return refuse(cmd, error);
    Options o{args, cmd, {}};
    const std::optional<qint64> account = o.whole("--account");
    // A bad --as-of sets o.error and falls back to today only until the error check below refuses
    // it.
    const QDate asOf = o.date("--as-of").value_or(today());
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (!o.error.isEmpty()) return refuse(cmd, o.error);
    if (!args.isEmpty()) return refuse(cmd, QStringLiteral("unknown argument '%1'").arg(args.first()));
    QJsonArray out;
    try {
        Database db;
        db.setPath(file);
        // A named account must exist, even when it has no rules; without --account every account
        // with rules is shown.
        if (account && (*account <= 0 || *account > INT_MAX || !accountName(db, int(*account))))
            return refuse(cmd, QStringLiteral("there is no account %1").arg(*account));
        for (const AccountRules& r : loadAllAccountRules(db)) {
            if (account && r.accountId != *account) continue;
            const std::optional<QString> name = accountName(db, r.accountId);
            if (!name) continue;  // left by a deletion outside this program
            // Only the days from the rules' first date on are read, so earlier trading never
            // counts toward balance, floor or streak figures.
            const AccountStatus s = evaluateRules(r, readRuleDays(db, r.accountId, r.from), asOf);
            if (json)
                out.append(accountStatusJson(r.accountId, *name, r, s));
            else
                std::printf("%d %s: %s\n  %s\n", r.accountId, qPrintable(*name), qPrintable(ruleStatusKey(s.status)),
                            qPrintable(accountStatusText(r, s)));
        }
        // In text mode `out` stays empty, so this note depends only on whether the named account
        // has stored rules; it goes to stderr and the exit stays 0.
        if (account && out.isEmpty() && !loadAccountRules(db, int(*account)))
            std::fprintf(stderr, "brindlemark-cli %s: account %lld has no rules\n", cmd, *account);
    } catch (const Error& e) {
        return refuse(cmd, QStringLiteral("cannot read the journal %1: %2").arg(file, e.text()));
    }
    // JSON is printed once, after the loop, so no matching accounts gives an empty array "[]".
    if (json) std::printf("%s", QJsonDocument(out).toJson(QJsonDocument::Indented).constData());
    std::fflush(stdout);
    return 0;
}

}  // namespace bm
