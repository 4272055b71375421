// brindlemark-cli stats over a small journal whose figures are worked out by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_stats.h"
#include "journal/stats_source.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

// Two markets and two accounts; 6 March holds a day of each account, 8 March has no trade.
void fillHandJournal(bm::Database& db) {
    // The trades below are those of the hand-worked journal in the statistics tests, so the
    // expected figures are the same.
    bmtest::addMarket(db, "ES", 12.5, 2.0);
    bmtest::addMarket(db, "NQ", 5.0, 2.0);
    // readTickValues keeps 12.5 for ES, as the last test shows, so this later row changes no
    // figure.
    bmtest::addMarket(db, "ES", 50.0, 2.0, "a second ES, entered later");
    // The accounts get ids 1 and 2. "--account 2" selects the 6 March 592 day and the 7 March day:
    // 592 - 252 = 340.
    const int a1 = bmtest::addAccount(db, "Sim"), a2 = bmtest::addAccount(db, "Live");
    int d = bmtest::addDay(db, QDate(2024, 3, 4), {}, 142, a1, "Trend");
    bmtest::addTrade(db, d, "ES", 194, 6, 2, 4, 1, 8, true, "Breakout");
    bmtest::addTrade(db, d, "NQ", -52, 2, 1, -10, 0, 0, false, " breakout");
    d = bmtest::addDay(db, QDate(2024, 3, 5), {}, -154, a1);
    bmtest::addTrade(db, d, "ES", -154, 4, 1, -6, 1, -6, true, "Reversal");
    // The tag list holds a quoted tag with a space in it, next to Trend.
    d = bmtest::addDay(db, QDate(2024, 3, 6), {}, 592, a2, "Trend,\"Fed day\"");
    bmtest::addTrade(db, d, "NQ", 592, 8, 2, 20, 2, 40, true, "Reversal");
    d = bmtest::addDay(db, QDate(2024, 3, 6), {}, -4, a1);
    bmtest::addTrade(db, d, "ES", -4, 4, 1, 1, 1, -1, true, {});
    d = bmtest::addDay(db, QDate(2024, 3, 7), {}, -252, a2);
    bmtest::addTrade(db, d, "ES", -252, 2, 1, -20, 0, 0, false, "Reversal");
    bmtest::addDay(db, QDate(2024, 3, 8), {}, 0, a1);
}

// The Database leaves scope at the end of the constructor, before any command opens the same file.
struct Journal {
    bmtest::TempDocuments docs;
    Journal() {
        bm::Database db;
        db.setPath(bmtest::makeJournal(docs));
        fillHandJournal(db);
    }
};

struct CliRun {
    int rc;
    std::string out, err;
};

// Both streams are captured before the command runs and read back after it, so each case sees only
// its own output.
CliRun cli(QStringList args) {
    args.prepend(QStringLiteral("stats"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = bm::runCliCommand(args);
    CliRun r{rc, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return r;
}

// A parse failure is reported, but an object is still returned, so the later checks fail instead
// of stopping the test.
QJsonObject json(const CliRun& r) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << r.out;
    return d.object();
}

TEST(StatsCli, JsonOfTheWholeJournal) {
    Journal j;
    const CliRun r = cli({"--data-dir", j.docs.home(), "--json"});
    ASSERT_EQ(r.rc, 0) << r.err;
    // By ticks there are 2 wins (12, 60), 3 losses (-10, -12, -20) and 1 break-even (1 - 1). This
    // gives 2/6 = 33.33, 3/6 = 50 and 1/6 = 16.67, and the profit factor 786 / 462 appears as 1.7.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "days": 6, "trades": 6, "wins": 2, "losses": 3, "breakEvens": 1,
        "winPct": 33.33, "lossPct": 50, "bePct": 16.67, "netPnl": 324,
        "setups": [{"name": "Breakout", "sum": 142}, {"name": "Reversal", "sum": 186}, {"name": "", "sum": -4}],
        "profitFactor": 1.7, "expectancy": 54, "averageWin": 393, "averageLoss": -115.5,
        "largestWin": 592, "largestLoss": -252, "maxDrawdown": 252,
        "byWeekday": {"Monday": 142, "Tuesday": -154, "Wednesday": 588, "Thursday": -252, "Friday": 0,
                      "Saturday": 0, "Sunday": 0},
        "byMarket": {"ES": -216, "NQ": 540},
        "scalpGross": -62.5, "runnerGross": 412.5
    })").object();
    // Every key it always had keeps its value; the breakdowns have tests of their own.
    const QJsonObject got = json(r);
    // Only the keys listed here are compared, so output keys added later do not break this test.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString() << "\n" << r.out;
}

TEST(StatsCli, RangeAccountAndTagsNarrowTheDays) {
    Journal j;
    const struct {
        QStringList args;
        int days, trades;
        double net;
    } cases[] = {
        {{"--from", "2024-03-06", "--to", "2024-03-07"}, 3, 3, 336},
        {{"--from", "2024-03-05"}, 5, 4, 182},
        {{"--to", "2024-03-04"}, 1, 2, 142},
        {{"--account", "2"}, 2, 2, 340},
        {{"--account", "0"}, 6, 6, 324},
        {{"--tags", "Trend"}, 2, 3, 734},
        {{"--tags", "\"Fed day\",Trend"}, 1, 1, 592},
        {{"--from", "2025-01-01"}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        QStringList args = c.args;
        args << "--data-dir" << j.docs.home() << "--json";
        const CliRun r = cli(args);
        ASSERT_EQ(r.rc, 0) << c.args.join(' ').toStdString() << r.err;
        const QJsonObject o = json(r);
        EXPECT_EQ(o.value("days").toInt(), c.days) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.value("trades").toInt(), c.trades) << c.args.join(' ').toStdString();
        EXPECT_DOUBLE_EQ(o.value("netPnl").toDouble(), c.net) << c.args.join(' ').toStdString();
    }
}

// Tags that once broke the statement: quotes, a NUL (which no command line can carry, so the
// reader is asked directly) and a selection of 1,200 tags.
TEST(StatsCli, TagsWithQuotesNulsAndLongSelectionsNarrowTheDays) {
    Journal j;
    QStringList many;
    // This yields T0001x to T1200x, zero-padded to four digits.
    for (int i = 1; i <= 1200; ++i) many << QString("T%1x").arg(i, 4, 10, QChar('0'));
    const QString nul = QString("a") + QChar(0) + "b";
    {
        bm::Database db;
        db.setPath(j.docs.file("SQBrindlemark.db"));
        // The stored tag text is CSV-like, with a quoted tag whose inner quotes are doubled.
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2024, 4, 1), {}, 10, 1, many.join(',')), "ES", 10);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2024, 4, 2), {}, 20, 1, "\"O'Brien \"\"says\"\"\""), "ES", 20);
        bmtest::addTrade(db, bmtest::addDay(db, QDate(2024, 4, 3), {}, 40, 1, nul), "ES", 40);
    }
    const struct {
        QString tags;
        int days;
        double net;
    } cases[] = {
        {many.join(','), 1, 10},
        {many.join(',') + ",Trend", 0, 0},
        {"\"O'Brien \"\"says\"\"\"", 1, 20},
        {"'", 1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.left(40).toStdString());
        const CliRun r = cli({"--data-dir", j.docs.home(), "--json", "--tags", c.tags});
        ASSERT_EQ(r.rc, 0) << r.err;
        const QJsonObject o = json(r);
        EXPECT_EQ(o.value("days").toInt(), c.days);
        EXPECT_DOUBLE_EQ(o.value("netPnl").toDouble(), c.net);
    }
    bm::Database db;
    db.setPath(j.docs.file("SQBrindlemark.db"));
    // The NUL tag goes straight into StatsFilter.tagFilterText, and only the 3 April day with its
    // one trade comes back.
    bm::StatsFilter f;
    f.tagFilterText = nul;
    const auto days = bm::readStatsDays(db, f);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].date, QDate(2024, 4, 3));
    EXPECT_EQ(days[0].trades.size(), 1u);
}

TEST(StatsCli, WrongUsageAndUnusableJournalsExitWithAMessage) {
    Journal j;
    bmtest::TempDocuments empty;
    bmtest::TempDocuments junk;
    junk.write("SQBrindlemark.db", QByteArray(4096, 'x'));
    bmtest::TempDocuments bare;  // a database without the journal's tables
    {
        bm::Database db;
        db.setPath(bare.file("SQBrindlemark.db"));
        db.exec("CREATE TABLE other (x)");
    }
    const struct {
        QStringList args;
        // Usage errors end with 2: an unpadded month, 30 February, a non-numeric or negative
        // account, and an unknown option. An empty folder, 4096 bytes of junk, or a database
        // without the journal's tables give kExitUnusableJournal. In every case stdout stays empty
        // and stderr carries the prefix.
        int rc;
    } cases[] = {
        {{"--data-dir", j.docs.home(), "--from", "2024-3-6"}, 2},
        {{"--data-dir", j.docs.home(), "--to", "2024-02-30"}, 2},
        {{"--data-dir", j.docs.home(), "--account", "x"}, 2},
        {{"--data-dir", j.docs.home(), "--account", "-1"}, 2},
        {{"--data-dir", j.docs.home(), "--weekly"}, 2},
        {{"--data-dir", empty.home()}, bm::kExitUnusableJournal},
        {{"--data-dir", junk.home()}, bm::kExitUnusableJournal},
        {{"--data-dir", bare.home()}, bm::kExitUnusableJournal},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find("brindlemark-cli stats: "), std::string::npos) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(empty.file("SQBrindlemark.db")));  // nothing is created on the way
}

TEST(StatsCli, TableShowsTheFigures) {
    Journal j;
    const CliRun r = cli({"--data-dir", j.docs.home()});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The table prints money and the profit factor with two decimals.
    for (const char* line : {"Net P&L", "324.00", "Profit factor", "1.70", "Maximum drawdown", "252.00",
                             "Best day 2024-03-06", "588.00", "Runner legs, gross", "412.50"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(StatsSource, TradesOfDaysComeInEntryOrderForTheGivenDaysOnly) {
    Journal j;
    bm::Database db;
    db.setPath(j.docs.file("SQBrindlemark.db"));
    // Day ids 1 and 4 are the first and fourth days added, 4 March and 6 March of Sim. Id 99 does
    // not exist and gets no entry, so the map has two keys.
    const auto trades = bm::readTradesOfDays(db, {1, 4, 99});
    ASSERT_EQ(trades.size(), 2);
    ASSERT_EQ(trades.value(1).size(), 2u);
    EXPECT_EQ(trades.value(1)[0].setup, "Breakout");
    EXPECT_EQ(trades.value(1)[0].contScalp, 2);
    EXPECT_EQ(trades.value(1)[0].ticksRunner, 8);
    EXPECT_EQ(trades.value(1)[1].market, "NQ");
    EXPECT_DOUBLE_EQ(trades.value(4)[0].sumTotal, -4);
    EXPECT_TRUE(bm::readTradesOfDays(db, {}).isEmpty());
    const auto tv = bm::readTickValues(db);
    EXPECT_DOUBLE_EQ(tv.value("ES"), 12.5);  // the first ES entered
    EXPECT_DOUBLE_EQ(tv.value("NQ"), 5.0);
}

}  // namespace
