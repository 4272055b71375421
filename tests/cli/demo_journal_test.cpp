/*
 * Tests the demo journal generator by reading what it writes back through plain SQLite queries. A
 * suite fixture pins today, builds one small seeded demo and shares it. The tests then check that
 * it repeats under the same seed, its row counts, its weekday coverage, the trade and day
 * arithmetic, tag order, RTF notes and PNG charts. Separate tests cover the last and first date
 * around weekends and a leap day, refusing a journal that already has days, filling an empty one,
 * and the "demo" command's exit codes. rows() turns any query into QVariant lists, and dump()
 * chains whole tables so two journals can be compared.
 */
#include "cli/demo_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <memory>

#include "cli/cli_commands.h"
#include "cli/journal_setup.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "store/database.h"
#include "store/trade_calc.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/temp_dir.h"
#include "tags/tag_string.h"

namespace {

using Rows = QList<QVariantList>;

// Steps the query to the end and converts each value by its storage type: integer to qint64, float
// to double, text from UTF-8, blob to bytes, and NULL to an invalid QVariant so that isNull checks
// work. A step error fails the test and returns the rows read so far.
Rows rows(bm::Database& db, const QString& sql) {
    sqlite3_stmt* st = db.prepare(sql);
    Rows out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList r;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: r << QVariant(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: r << QVariant(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: r << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))); break;
            case SQLITE_BLOB:
                // The length comes from sqlite3_column_bytes, so blobs such as PNG data keep their
                // zero bytes.
                r << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
                break;
            default: r << QVariant();
            }
        }
        out << r;
    }
    EXPECT_EQ(rc, SQLITE_DONE) << qPrintable(sql);
    sqlite3_reset(st);
    return out;
}

// Every table of a journal, row by row, for comparing two journals whole.
Rows dump(const QString& dbPath) {
    bm::Database db;
    db.setPath(dbPath);
    Rows all;
    // Each table is preceded by a row holding only its name, so rows shifted from one table to the
    // next do not compare equal. ORDER BY rowid fixes the order for the comparison.
    for (const char* t : {"days", "trades", "DayCharts", "markets", "Setups", "Accounts"}) {
        all << QVariantList{QString::fromLatin1(t)};
        all << rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
    }
    return all;
}

// One entry per CRLF-ended line; the empty piece after the last CRLF and any blank lines are
// dropped.
QStringList tagFile(const bmtest::TempDocuments& docs, const char* name) {
    QStringList out;
    for (const QString& l : QString::fromUtf8(docs.read(QString::fromLatin1(name))).split(QStringLiteral("\r\n")))
        if (!l.isEmpty()) out << l;
    return out;
}

// The demo of the lead's brief, made once on a pinned Wednesday and shared by the tests below.
class DemoJournal : public ::testing::Test {
protected:
    static inline const QDate kToday{2025, 3, 5};

    // The same options also build the second copy in the determinism test.
    static bm::DemoOptions smallDemo() {
        bm::DemoOptions o;
        o.years = 1;
        o.accounts = 2;
        o.tradesPerDay = 3;
        o.chartsEvery = 5;
        o.seed = 42;
        return o;
    }

    // The demo is built once for the suite, with today pinned first so that its dates are fixed.
    // The override in force before is kept so the teardown can put it back.
    static void SetUpTestSuite() {
        previousToday_ = bm::setTodayOverride(kToday);
        docs_ = new bmtest::TempDocuments;
        summary_ = bm::makeDemoJournal(docs_->home(), smallDemo());
    }
    static void TearDownTestSuite() {
        delete docs_;
        docs_ = nullptr;
        bm::setTodayOverride(previousToday_);
    }
    // Each test opens its own connection to the shared journal file.
    void SetUp() override {
        db_.setPath(docs_->file(QStringLiteral("SQBrindlemark.db")));
    }

    static inline QDate previousToday_;
    static inline bmtest::TempDocuments* docs_ = nullptr;
    // Each test also pins today for the code it runs itself.
    bmtest::ScopedToday today_{kToday};
    static inline bm::DemoSummary summary_;
    bm::Database db_;
};

TEST_F(DemoJournal, SameSeedGivesTheSameJournalAnotherSeedAnother) {
    bmtest::TempDocuments again;
    // A second build with the same options must match in its counts and in every row of every
    // table.
    const bm::DemoSummary s = bm::makeDemoJournal(again.home(), smallDemo());
    EXPECT_EQ(s.days, summary_.days);
    EXPECT_EQ(s.trades, summary_.trades);
    EXPECT_EQ(s.charts, summary_.charts);
    const Rows first = dump(docs_->file(QStringLiteral("SQBrindlemark.db")));
    EXPECT_TRUE(first == dump(again.file(QStringLiteral("SQBrindlemark.db"))));

    bmtest::TempDocuments other;
    bm::DemoOptions o = smallDemo();
    // Dates and accounts follow today and the options alone, so only day text, day sums and trades
    // are compared, and these must differ under another seed.
    o.seed = 43;
    o.chartsEvery = 0;
    bm::makeDemoJournal(other.home(), o);
    bm::Database a, b;
    a.setPath(docs_->file(QStringLiteral("SQBrindlemark.db")));
    b.setPath(other.file(QStringLiteral("SQBrindlemark.db")));
    for (const char* sql : {"SELECT Tags, Description, Notes, SumTrades FROM days ORDER BY rowid",
                            "SELECT * FROM trades ORDER BY rowid"})
        EXPECT_FALSE(rows(a, QString::fromLatin1(sql)) == rows(b, QString::fromLatin1(sql))) << sql;
}

TEST_F(DemoJournal, SummaryCountsTheRows) {
    EXPECT_EQ(bmtest::countRows(db_, "days"), summary_.days);
    EXPECT_EQ(bmtest::countRows(db_, "trades"), summary_.trades);
    EXPECT_EQ(bmtest::countRows(db_, "DayCharts"), summary_.charts);
    EXPECT_EQ(bmtest::countRows(db_, "Accounts", "isActive = 1"), 2);
    // The demo trades the instruments the setup step lists, each once.
    for (const char* id : {"ES", "MES", "NQ", "MNQ", "CL", "GC", "6E"})
        EXPECT_EQ(bmtest::countRows(db_, "markets", QStringLiteral("TickId = '%1'").arg(id)), 1) << id;
    EXPECT_GE(bmtest::countRows(db_, "Setups"), 5);
    // About three trades a day and account.
    EXPECT_GT(summary_.trades, summary_.days * 2.4);
    EXPECT_LT(summary_.trades, summary_.days * 3.6);
}

TEST_F(DemoJournal, OneRowPerWeekdayAndAccountUpToToday) {
    const Rows days = rows(db_, "SELECT Date, DayNo, MonthNo, YearNo, IdNoAccount FROM days ORDER BY Date, IdNoAccount");
    const Rows accounts = rows(db_, "SELECT IdNoAccount FROM Accounts ORDER BY IdNoAccount");
    QList<QDate> expected;
    // Every Monday to Friday from the day after the same date a year earlier through today, that
    // is 6 March 2024 to 5 March 2025.
    for (QDate d = kToday.addYears(-1).addDays(1); d <= kToday; d = d.addDays(1))
        if (d.dayOfWeek() <= 5) expected << d;
    ASSERT_EQ(days.size(), expected.size() * accounts.size());
    // Rows are ordered by date and then account, so row i is date i / accounts and account i %
    // accounts; with two accounts, row 5 is the third date's second account.
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QVariantList& r = days[i];
        const QDate want = expected[i / accounts.size()];
        // ASSERT stops at the first wrong date, because every later row would be off as well.
        ASSERT_EQ(r[0].toString(), want.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(r[1].toInt(), want.day());
        EXPECT_EQ(r[2].toInt(), want.month());
        EXPECT_EQ(r[3].toInt(), want.year());
        EXPECT_EQ(r[4], accounts[i % accounts.size()][0]);
    }
}

TEST(DemoJournalDates, LastDayIsTodayOrTheWeekdayBefore) {
    struct Case {
        QDate today, last;
    };
    const Case cases[] = {
        {{2025, 3, 5}, {2025, 3, 5}},    // Wednesday
        {{2025, 3, 8}, {2025, 3, 7}},    // Saturday
        {{2025, 3, 9}, {2025, 3, 7}},    // Sunday
        {{2025, 3, 10}, {2025, 3, 10}},  // Monday
        {{2024, 2, 29}, {2024, 2, 29}},  // leap day, Thursday
    };
    for (const Case& c : cases) {
        bmtest::ScopedToday today(c.today);
        bmtest::TempDocuments docs;
        bm::DemoOptions o;
        o.accounts = 1;
        // One account with no trades keeps each case quick while still laying out all the days.
        o.tradesPerDay = 0;
        bm::makeDemoJournal(docs.home(), o);
        bm::Database db;
        db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        const Rows r = rows(db, "SELECT MIN(Date), MAX(Date), COUNT(*) FROM days");
        EXPECT_EQ(r[0][1].toString(), c.last.toString(Qt::ISODate)) << qPrintable(c.today.toString(Qt::ISODate));
        // A year back from the last day: the first weekday after the same date a year earlier.
        QDate first = c.last.addYears(-1).addDays(1);
        while (first.dayOfWeek() > 5) first = first.addDays(1);
        // Sunday 9 March 2025 ends on Friday 7 March and starts on Friday 8 March 2024. For the
        // leap day, a year back is 28 February 2023, so the first day is Wednesday 1 March 2023.
        EXPECT_EQ(r[0][0].toString(), first.toString(Qt::ISODate)) << qPrintable(c.today.toString(Qt::ISODate));
        EXPECT_EQ(bmtest::countRows(db, "trades"), 0);
    }
}

TEST_F(DemoJournal, TradesFollowTheJournalArithmetic) {
    // The LEFT JOIN keeps trades on unknown markets, so the null TickValue check catches them; the
    // subquery counts setups that have the trade's setup name.
    const Rows trades = rows(db_,
                             "SELECT t.ContScalp, t.TicksScalp, t.ContRunner, t.TicksRunner, m.TickValue, m.Cost, "
                             "t.SumFees, t.SumTotal, t.LongOrShort, t.PriceEntry, t.PriceTargetScalp, m.TickSize, "
                             "(SELECT COUNT(*) FROM Setups s WHERE s.SetupName = t.TradeSetup) "
                             "FROM trades t LEFT JOIN markets m ON m.TickId = t.Market");
    ASSERT_EQ(trades.size(), summary_.trades);
    int winners = 0, runnerless = 0;
    for (const QVariantList& r : trades) {
        ASSERT_FALSE(r[4].isNull()) << "trade on an unknown market";
        const bm::TradeLegs legs{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()};
        // Fees and total are worked out again from the four legs and the market's tick value and
        // cost, then compared with the stored figures after money rounding.
        const bm::TradeResult want = bm::calcTrade(legs, r[4].toDouble(), r[5].toDouble());
        EXPECT_EQ(r[6].toDouble(), bm::roundMoney(want.fees));
        EXPECT_EQ(r[7].toDouble(), bm::roundMoney(want.total));
        EXPECT_GE(legs.contScalp, 1);
        if (legs.contRunner == 0) {
            EXPECT_EQ(legs.ticksRunner, 0);
            ++runnerless;
        }
        // A losing scalp means the runner did not win either.
        if (legs.ticksScalp < 0) {
            EXPECT_LE(legs.ticksRunner, 0);
        }
        // The exit is the scalp's ticks away from the entry, in the trade's direction.
        const double move = (r[10].toDouble() - r[9].toDouble()) * (r[8].toInt() == 1 ? 1 : -1);
        EXPECT_NEAR(move, legs.ticksScalp * r[11].toDouble(), 1e-6);
        EXPECT_EQ(r[12].toInt(), 1) << "trade with an unknown setup";
        if (r[7].toDouble() > 0) ++winners;
    }
    // Between 45 and 65 % of trades must end above zero, and some must have no runner.
    const double winRate = double(winners) / trades.size();
    EXPECT_GT(winRate, 0.45);
    EXPECT_LT(winRate, 0.65);
    EXPECT_GT(runnerless, 0);
}

TEST_F(DemoJournal, DaySumIsTheSumOfItsTrades) {
    const Rows days = rows(db_, "SELECT IdNoDays, SumTrades FROM days ORDER BY IdNoDays");
    const Rows trades = rows(db_, "SELECT IdNoDays, SumTotal FROM trades ORDER BY IdNoTrade");
    QHash<qint64, double> sums;
    // Totals each day id's trades; a day with no trades must then hold 0.
    for (const QVariantList& t : trades) sums[t[0].toLongLong()] += t[1].toDouble();
    double equity = 0;
    int empty = 0;
    for (const QVariantList& d : days) {
        EXPECT_DOUBLE_EQ(d[1].toDouble(), sums.value(d[0].toLongLong(), 0.0)) << d[0].toLongLong();
        if (!sums.contains(d[0].toLongLong())) ++empty;
        equity += d[1].toDouble();
    }
    // Each key in sums is a day id seen on a trade, and empty counts the days missing from it, so
    // the two add up to the day count only if no trade points at a day that does not exist.
    EXPECT_EQ(sums.size() + empty, days.size()) << "trades of a day that does not exist";
    // The day sums, added up, are the final equity.
    EXPECT_GT(equity, 0) << "the equity curve should end higher than it starts";
}

TEST_F(DemoJournal, TagsAreEntriesOfTheTagLists) {
    const QStringList pos = tagFile(*docs_, "pos.tag"), neu = tagFile(*docs_, "neu.tag"), neg = tagFile(*docs_, "neg.tag");
    ASSERT_FALSE(pos.isEmpty());
    const Rows days = rows(db_, "SELECT Tags FROM days");
    int tagged = 0;
    for (const QVariantList& d : days) {
        const QString s = d[0].toString();
        if (s.isEmpty()) continue;
        ++tagged;
        EXPECT_LE(s.size(), 100);
        // Positive before neutral before negative, each in list order.
        int lastRank = -1;
        for (const QString& item : bm::readTagString(s, true)) {
            // Positive entries rank from 0, neutral from 100 and negative from 200, so a strictly
            // rising rank means groups in that order, list order within a group and no entry
            // twice; this needs each list to hold fewer than 100 entries.
            int rank = -1;
            if (pos.contains(item)) rank = int(pos.indexOf(item));
            else if (neu.contains(item)) rank = 100 + int(neu.indexOf(item));
            else if (neg.contains(item)) rank = 200 + int(neg.indexOf(item));
            // A tag found in none of the lists keeps rank -1 and fails here.
            ASSERT_GE(rank, 0) << qPrintable(s);
            EXPECT_GT(rank, lastRank) << qPrintable(s);
            lastRank = rank;
        }
        // Both forms of readTagString must give the same list for a demo string.
        EXPECT_EQ(bm::readTagString(s, true), bm::readTagString(s, false));
    }
    // More than half of the day rows carry tags, but not all of them.
    EXPECT_GT(tagged, days.size() / 2);
    EXPECT_LT(tagged, days.size());
}

TEST_F(DemoJournal, NotesAreRtfWithTheThreeHeadings) {
    const Rows days = rows(db_, "SELECT Notes FROM days");
    int withNotes = 0, coloured = 0, linked = 0;
    for (const QVariantList& d : days) {
        if (d[0].isNull()) continue;
        ++withNotes;
        const QByteArray n = d[0].toByteArray();
        ASSERT_TRUE(n.startsWith("{\\rtf")) << n.left(40).constData();
        for (const char* h : {"Plan", "Execution", "Lessons"}) EXPECT_TRUE(n.contains(h)) << h;
        // \pn is RTF's paragraph numbering control, used for bullets.
        EXPECT_TRUE(n.contains("\\pn")) << "no bullets";
        // The day result in green or red, besides the link's own blue.
        if (n.contains("\\red0\\green128\\blue0") || n.contains("\\red192\\green0\\blue0")) ++coloured;
        if (n.contains("HYPERLINK")) ++linked;
    }
    // Over 70 % in integer arithmetic: 522 rows need more than 365 with notes.
    EXPECT_GT(withNotes, days.size() * 7 / 10);
    EXPECT_GT(coloured, 0);
    EXPECT_GT(linked, 0);
}

TEST_F(DemoJournal, ChartsArePngScreenshots) {
    const Rows days = rows(db_, "SELECT COUNT(*) FROM days");
    // A chart every fifth day is the row count divided by 5 and rounded up: 522 rows give (522 +
    // 4) / 5 = 105.
    EXPECT_EQ(summary_.charts, (days[0][0].toInt() + 4) / 5);
    // The newest day, the one the program opens on, has its chart.
    EXPECT_EQ(bmtest::countRows(db_, "DayCharts",
                                "IdNoDays = (SELECT IdNoDays FROM days ORDER BY Date DESC, IdNoDays DESC LIMIT 1)"),
              1);
    const Rows charts = rows(db_,
                             "SELECT c.Description, c.DayChart, (SELECT COUNT(*) FROM days d WHERE d.IdNoDays = c.IdNoDays) "
                             "FROM DayCharts c");
    QStringList markets;
    for (const QVariantList& m : rows(db_, "SELECT TickId FROM markets")) markets << m[0].toString();
    QSet<QByteArray> distinct;
    for (const QVariantList& c : charts) {
        EXPECT_EQ(c[2].toInt(), 1);
        // A chart's description starts with a market's TickId, ending at the first space.
        EXPECT_TRUE(markets.contains(c[0].toString().section(QLatin1Char(' '), 0, 0))) << qPrintable(c[0].toString());
        distinct.insert(c[1].toByteArray());
    }
    // At least eight different images, each one a valid 1600 by 900 PNG between 120 and 320 KiB.
    EXPECT_GE(distinct.size(), 8);
    for (const QByteArray& png : distinct) {
        QImage img;
        ASSERT_TRUE(img.loadFromData(png, "PNG"));
        EXPECT_EQ(img.size(), QSize(1600, 900));
        EXPECT_GT(png.size(), 120 * 1024);
        EXPECT_LT(png.size(), 320 * 1024);
    }
}

TEST(DemoJournalSafety, RefusesAJournalWithDays) {
    bmtest::ScopedToday today({2025, 3, 5});
    bmtest::TempDocuments docs;
    const QString path = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        // The journal already holds a day of its own.
        bmtest::addDay(db, {2025, 1, 6}, QStringLiteral("my own day"), 12.5);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw file bytes, kept to show afterwards that the database was not written.
    const QByteArray before = f.readAll();
    f.close();

    // The refusal is a thrown bm::Error, and it comes before anything is written to the folder,
    // tag lists included.
    EXPECT_THROW(bm::makeDemoJournal(docs.home(), bm::DemoOptions{}), bm::Error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(docs.file(QStringLiteral("pos.tag")))) << "the folder was touched";
}

// An empty journal of the trader's own is filled; what it already lists is reused, not doubled,
// and the trades use the journal's own instrument values.
TEST(DemoJournalSafety, FillsAnEmptyJournalKeepingItsOwnRows) {
    bmtest::ScopedToday today({2025, 3, 5});
    bmtest::TempDocuments docs;
    bm::initDataFolder(docs.home());
    {
        bm::Database db;
        db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        // The journal's own ES cost of 5.0 and name, and one account of its own.
        db.exec(QStringLiteral("UPDATE markets SET Cost = 5.0, MarketName = 'My ES' WHERE TickId = 'ES'"));
        bmtest::addAccount(db, QStringLiteral("Topstep 100K"));
    }
    bm::DemoOptions o;
    o.tradesPerDay = 5;
    const bm::DemoSummary s = bm::makeDemoJournal(docs.home(), o);
    bm::Database db;
    db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
    // ES is still a single row and the accounts total two, so the rows already there are reused.
    EXPECT_EQ(bmtest::countRows(db, "markets", "TickId = 'ES'"), 1);
    EXPECT_EQ(bmtest::countRows(db, "Accounts"), 2);
    EXPECT_EQ(bmtest::countRows(db, "days"), s.days);
    const Rows es = rows(db, "SELECT ContScalp + ContRunner, SumFees FROM trades WHERE Market = 'ES'");
    ASSERT_FALSE(es.isEmpty());
    // Fees follow the journal's own ES cost per contract: 3 contracts give 15.0.
    for (const QVariantList& r : es) EXPECT_DOUBLE_EQ(r[1].toDouble(), r[0].toInt() * 5.0);
}

TEST(DemoJournalCli, BadArgumentsAreUsageErrors) {
    bmtest::TempDocuments docs;
    const QString dir = docs.home();
    // No data folder, years of 0 and 51, counts that are not whole numbers or are negative, a flag
    // with no value, and an unknown flag.
    const QStringList cases[] = {
        {"demo"},
        {"demo", "--data-dir", dir, "--years", "0"},
        {"demo", "--data-dir", dir, "--years", "51"},
        {"demo", "--data-dir", dir, "--accounts", "two"},
        {"demo", "--data-dir", dir, "--trades-per-day", "-1"},
        {"demo", "--data-dir", dir, "--charts-every", "1.5"},
        {"demo", "--data-dir", dir, "--seed"},
        {"demo", "--data-dir", dir, "--colour", "red"},
    };
    for (const QStringList& args : cases) {
        // Each one returns 2 and creates no database.
        EXPECT_EQ(bm::runCliCommand(args), 2) << qPrintable(args.join(' '));
        EXPECT_FALSE(QFileInfo::exists(docs.file(QStringLiteral("SQBrindlemark.db")))) << qPrintable(args.join(' '));
    }
}

TEST(DemoJournalCli, MakesTheDemoAndThenRefusesToRepeat) {
    bmtest::ScopedToday today({2025, 3, 5});
    bmtest::TempDocuments docs;
    const QStringList args{"demo", "--data-dir", docs.home(), "--years", "1", "--accounts", "1", "--trades-per-day", "2"};
    EXPECT_EQ(bm::runCliCommand(args), 0);
    bm::Database db;
    db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
    const int days = bmtest::countRows(db, "days");
    // One year of weekdays for one account comes to over 250 day rows.
    EXPECT_GT(days, 250);
    db.close();
    // A second run on the journal, which now has days, throws rather than returning an exit code,
    // and the day count stays as it was.
    EXPECT_THROW(bm::runCliCommand(args), bm::Error);
    db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
    EXPECT_EQ(bmtest::countRows(db, "days"), days);
}

}  // namespace
