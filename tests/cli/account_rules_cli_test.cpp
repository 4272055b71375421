// brindlemark-cli account-rules and account-status, run as the trader runs them, on a small
// journal whose figures are worked out by hand.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "journal/account_rules_store.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

// Outcome of one run of the command-line program: the exit code, or -1 when it did not end
// normally, and its standard output and error decoded from UTF-8.
struct CliRun {
    int rc = -1;
    QString out, err;
};

// Starts the program built at BM_CLI_PATH with the given arguments and waits up to 60 seconds; a
// run that does not finish fails the current test through the EXPECT.
CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(BM_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    CliRun r;
    // A crash gives -1, so it can never pass a check for 0 or 2.
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// "Eval" (1): +1,200, then 9 March two rows (-700, -450) that break a daily limit of 1,000, then
// +300. "Live" (2) loses 5,000 on 3 March, which is none of Eval's business.
struct Journal {
    // Temporary data folder; its home goes to every run through --data-dir, so all runs of one
    // test share this journal.
    bmtest::TempDocuments docs;
    // Each addDay makes a day row for an account and returns its id, and addTrade hangs one trade
    // of the same amount on it, so day sums and trade totals agree. 9 March has two Eval rows,
    // -700 and -450, which the status counts as one day of -1,150.
    Journal() {
        bm::Database db;
        db.setPath(bmtest::makeJournal(docs));
        const int eval = bmtest::addAccount(db, "Eval"), live = bmtest::addAccount(db, "Live");
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 2), {}, 1200, eval), "ES", 1200);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 3), {}, -5000, live), "ES", -5000);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 9), {}, -700, eval), "ES", -700);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 9), {}, -450, eval), "NQ", -450);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2026, 3, 10), {}, 300, eval), "ES", 300);
    }
    QStringList dir() const { return {"--data-dir", docs.home()}; }
    // Runs account-status in JSON form with any extra arguments, requires exit code 0 and returns
    // the top-level array; output that is not a JSON array parses to an empty one.
    QJsonArray status(const QStringList& more) {
        const CliRun r = cli(QStringList{"account-status", "--json"} + dir() + more);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
};

TEST(AccountRulesCli, StatusBeforeAndAfterTheBreak) {
    Journal j;
    // Every rule on Eval: start 50,000 counted from 2 March, target 3,000, daily loss 1,000, a
    // trailing end-of-day max loss of 2,000, consistency 50 and five trading days.
    const CliRun set = cli(QStringList{"account-rules", "--account", "1", "--start", "50000", "--from", "2026-03-02",
                                       "--target", "3000", "--daily-loss", "1000", "--max-loss", "2000",
                                       "--max-loss-kind", "trailing-eod", "--consistency", "50", "--min-days", "5"} +
                           j.dir());
    ASSERT_EQ(set.rc, 0) << set.err.toStdString();

    // As of 6 March only 2 March counts: balance 50,000 + 1,200 = 51,200, which is 1,800 short of
    // 53,000. The end-of-day peak is 51,200, so the floor is 51,200 - 2,000 = 49,200, 2,000 below
    // the balance, and the one day is also the worst.
    const QJsonArray before = j.status({"--as-of", "2026-03-06"});
    ASSERT_EQ(before.size(), 1);
    const QJsonObject expectedBefore = QJsonDocument::fromJson(R"({
        "account": 1, "name": "Eval", "start": 50000, "balance": 51200, "target": 3000, "toTarget": 1800,
        "dailyLossLimit": 1000, "worstDay": 1200, "maxLoss": 2000, "maxLossKind": "trailing-eod",
        "floor": 49200, "toFloor": 2000, "peakEndOfDay": 51200, "tradingDays": 1, "minTradingDays": 5,
        "consistencyPct": 50, "status": "active", "brokenOn": null, "brokenRule": null, "targetReachedOn": null
    })")
                                           .object();
    // Comparing whole objects also fails on a missing or extra key, including the three nulls.
    EXPECT_EQ(before.first().toObject(), expectedBefore);

    // By 31 March, 9 March lost 700 + 450 = 1,150, above the 1,000 limit, so the account broke
    // that day. The balance is 51,200 - 1,150 + 300 = 50,350 over three trading days, and Live's
    // -5,000 does not count. The peak never passed 51,200, so the floor stays at 49,200.
    const QJsonObject after = j.status({"--as-of", "2026-03-31", "--account", "1"}).first().toObject();
    EXPECT_EQ(after.value("status").toString(), "broken");
    EXPECT_EQ(after.value("brokenOn").toString(), "2026-03-09");
    EXPECT_EQ(after.value("brokenRule").toString(), "daily loss limit");
    EXPECT_EQ(after.value("balance").toDouble(), 50350);
    EXPECT_EQ(after.value("worstDay").toDouble(), -1150);
    EXPECT_EQ(after.value("tradingDays").toInt(), 3);
    EXPECT_EQ(after.value("floor").toDouble(), 49200);

    // The text form says the same.
    const CliRun text = cli(QStringList{"account-status", "--as-of", "2026-03-31"} + j.dir());
    EXPECT_EQ(text.rc, 0);
    // Money in the locale's form: the tests' C locale writes no thousands separator.
    EXPECT_TRUE(text.out.contains(QRegularExpression("Daily loss limit broken on 9 Mar 2026: \u22121,?150\\.00")))
        << text.out.toStdString();
}

TEST(AccountRulesCli, UnsetRulesAreNullAndTheTrailingFloorStopsAtTheStart) {
    Journal j;
    // Only a start and a trailing max loss of 1,000, with no --from.
    ASSERT_EQ(cli(QStringList{"account-rules", "--account", "1", "--start", "50000", "--max-loss", "1000",
                              "--max-loss-kind", "trailing-eod"} +
                  j.dir())
                  .rc,
              0);
    // On 2 March the balance is 51,200, so a trailing floor would be 51,200 - 1,000 = 50,200, but
    // it is held at the start.
    const QJsonObject o = j.status({"--as-of", "2026-03-02"}).first().toObject();
    // --from defaults to the account's first day; the floor rose 1,200 and stops at 50,000.
    EXPECT_EQ(o.value("floor").toDouble(), 50000);
    EXPECT_EQ(o.value("toFloor").toDouble(), 1200);
    // Rules that were not set come back as JSON null rather than being left out.
    for (const char* key : {"target", "toTarget", "dailyLossLimit", "minTradingDays", "consistencyPct"})
        EXPECT_TRUE(o.value(key).isNull()) << key;
    // The key is present even though no target was set.
    EXPECT_TRUE(o.contains("targetReachedOn"));

    // --clear removes Eval's rules, and an account without rules is left out of the list, so the
    // list is now empty.
    ASSERT_EQ(cli(QStringList{"account-rules", "--account", "1", "--clear"} + j.dir()).rc, 0);
    EXPECT_TRUE(j.status({}).isEmpty());
}

TEST(AccountRulesCli, RefusedInputLeavesTheRulesAsTheyWere) {
    Journal j;
    // Account 2 gets a start of 25,000 and nothing else; every refused run below must leave
    // exactly that.
    ASSERT_EQ(cli(QStringList{"account-rules", "--account", "2", "--start", "25000"} + j.dir()).rc, 0);
    // Each case pairs arguments with text that standard error must contain. With a 1,500 target on
    // 25,000 the target balance is 26,500, so a trail stop of 26,600 is refused.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--account", "2", "--start", "0"}, "The starting balance must be above 0."},
        {{"--account", "2", "--start", "-100"}, "The starting balance must be above 0."},
        {{"--account", "2", "--start", "25000", "--daily-loss", "0"}, "The daily loss limit must be above 0."},
        {{"--account", "2", "--start", "25000", "--target", "-1"}, "The profit target must be above 0."},
        {{"--account", "2", "--start", "25000", "--max-loss", "1000"}, "--max-loss and --max-loss-kind go together"},
        {{"--account", "2", "--start", "25000", "--max-loss", "1000", "--max-loss-kind", "intraday"},
         "--max-loss-kind is static or trailing-eod, not 'intraday'"},
        {{"--account", "2", "--start", "25000", "--target", "1500", "--max-loss", "1000", "--max-loss-kind",
          "trailing-eod", "--trail-stop", "26600"},
         "The level the floor stops at cannot be above the profit target's balance (26,500.00)."},
        {{"--account", "2", "--start", "abc"}, "--start needs an amount, not 'abc'"},
        {{"--account", "2", "--from", "2026-02-30", "--start", "1"}, "--from needs a date as YYYY-MM-DD"},
        {{"--account", "2"}, "--start AMOUNT is needed"},
        {{"--account", "2", "--clear", "--start", "1"}, "--clear takes no rules"},
        {{"--account", "7", "--start", "25000"}, "there is no account 7"},
        {{"--start", "25000"}, "--account ID is needed"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(QStringList{"account-rules"} + c.args + j.dir());
        // Every refusal is exit code 2.
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Account 2 still has its 25,000 start and no daily limit, so no refused run wrote anything.
    const QJsonArray all = j.status({});
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().toObject().value("start").toDouble(), 25000);
    EXPECT_TRUE(all.first().toObject().value("dailyLossLimit").isNull());
}

TEST(AccountRulesCli, StatusOfAnUnknownAccountExitsTwo) {
    Journal j;
    // An unknown account gives exit 2 and nothing at all on standard output, so no partial JSON is
    // printed.
    const CliRun r = cli(QStringList{"account-status", "--account", "9", "--json"} + j.dir());
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("there is no account 9")) << r.err.toStdString();
    // A known account without rules: an empty list.
    const CliRun none = cli(QStringList{"account-status", "--account", "2", "--json"} + j.dir());
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(QJsonDocument::fromJson(none.out.toUtf8()).array().size(), 0);
    // A future first date is accepted and counts nothing yet.
    ASSERT_EQ(
        cli(QStringList{"account-rules", "--account", "1", "--start", "50000", "--from", "2099-01-02"} + j.dir()).rc,
        0);
    // With the first date in 2099, none of Eval's March days count: the balance stays at the
    // start, there are no trading days, and worstDay is null because there is no day to take it
    // from.
    const QJsonObject o = j.status({"--as-of", "2026-03-31"}).first().toObject();
    EXPECT_EQ(o.value("balance").toDouble(), 50000);
    EXPECT_EQ(o.value("tradingDays").toInt(), 0);
    EXPECT_TRUE(o.value("worstDay").isNull());
}

}  // namespace
