// Account rules in a real journal file: stored beside the journal's tables, read back, and
// checked against the days of their own account only.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "journal/account_rules_store.h"
#include "platform/error.h"
#include "store/account_rules_schema.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace bmtest;

// Each test gets a new journal file in its own temporary documents directory with two accounts: a,
// whose rules the tests set, and b, used to check that one account's rules and days stay apart
// from the other's.
class RulesJournal : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set before the accounts are added, since addAccount writes through db.
        db.setPath(makeJournal(docs));
        a = addAccount(db, "Eval 50K");
        b = addAccount(db, "Live");
    }
    // Only the required fields are set: account, starting balance 50,000 and first date 2 March
    // 2026. Every optional rule stays at its default, which the first test reads back as unset, so
    // each test adds just the rules it checks.
    bm::AccountRules rulesOf(int id) {
        bm::AccountRules r;
        r.accountId = id;
        r.start = 50000;
        r.from = QDate(2026, 3, 2);
        return r;
    }
    // Declared before db, so the language builds it first and destroys it after db.
    TempDocuments docs;
    bm::Database db;
    int a = 0, b = 0;
};

TEST_F(RulesJournal, StoredRulesReadBackAsTheyWereSet) {
    // No rules table exists before the first save, and nothing here calls ensureAccountRulesTable,
    // so saveAccountRules has to make the table itself.
    EXPECT_FALSE(bm::hasAccountRulesTable(db));
    EXPECT_FALSE(bm::loadAccountRules(db, a));  // no table: no rules, no error
    bm::AccountRules r = rulesOf(a);
    r.target = 3000;
    // A fraction compared with EXPECT_EQ below, so the stored value must come back exactly.
    r.dailyLossLimit = 1100.5;
    r.maxLoss = 2500;
    r.maxLossKind = bm::MaxLossKind::TrailingEod;
    // With start 50,000 and a 2,500 trailing loss, the first floor is 47,500 and the target's
    // balance is 53,000. A stop at 50,100 lies between them, so the save is accepted.
    r.trailStop = 50100;
    r.consistencyPct = 30;
    r.minTradingDays = 7;
    bm::saveAccountRules(db, r);
    // Account b has only the required fields and a different first date, so its row has to be kept
    // apart from a's.
    bm::AccountRules plain = rulesOf(b);
    plain.from = QDate(2026, 4, 1);
    bm::saveAccountRules(db, plain);

    const auto back = bm::loadAccountRules(db, a);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, 50000);
    EXPECT_EQ(back->from, QDate(2026, 3, 2));
    EXPECT_EQ(back->target, 3000);
    EXPECT_EQ(back->dailyLossLimit, 1100.5);
    EXPECT_EQ(back->maxLoss, 2500);
    EXPECT_EQ(back->maxLossKind, bm::MaxLossKind::TrailingEod);
    EXPECT_EQ(back->trailStop, 50100);
    EXPECT_EQ(back->consistencyPct, 30);
    EXPECT_EQ(back->minTradingDays, 7);
    const auto none = bm::loadAccountRules(db, b);
    ASSERT_TRUE(none);
    // Every optional rule that b never set must come back without a value.
    EXPECT_FALSE(none->target || none->dailyLossLimit || none->maxLoss || none->trailStop || none->consistencyPct ||
                 none->minTradingDays);
    // One entry for each account that has rules: a and b.
    EXPECT_EQ(bm::loadAllAccountRules(db).size(), 2);

    // Saving again replaces; clearing removes one account's rules only.
    r.target.reset();
    // Saving for an account that already has rules replaces its row, so the reset target reads
    // back empty rather than as the old 3,000.
    bm::saveAccountRules(db, r);
    EXPECT_FALSE(bm::loadAccountRules(db, a)->target);
    bm::clearAccountRules(db, a);
    EXPECT_FALSE(bm::loadAccountRules(db, a));
    EXPECT_TRUE(bm::loadAccountRules(db, b));
    // The journal's own tables are untouched.
    EXPECT_EQ(db.tableColumns("Accounts").size(), 5);
}

// saveAccountRules checks the rules before writing. It throws bm::Error with the same message
// rulesProblem gives for a daily loss limit of 0.
TEST_F(RulesJournal, RefusedRulesAreNotStored) {
    bm::AccountRules r = rulesOf(a);
    r.dailyLossLimit = 0;
    try {
        bm::saveAccountRules(db, r);
        // Reached only if the save did not throw; FAIL ends the test here.
        FAIL() << "stored";
    } catch (const bm::Error& e) {
        EXPECT_EQ(e.text(), "The daily loss limit must be above 0.");
    }
    // The refused rules left nothing behind for account a.
    EXPECT_FALSE(bm::loadAccountRules(db, a));
}

TEST_F(RulesJournal, OnlyTheAccountsOwnDaysCountOneStepPerDate) {
    bm::AccountRules r = rulesOf(a);
    r.dailyLossLimit = 1000;
    bm::saveAccountRules(db, r);
    // Trace for account a from 2 March: 2 March is -600, then 3 March's +300 and its trade-less
    // -100 row make one step of 200, then 4 March is 0. The balance is 50,000 - 600 + 200 =
    // 49,600. There are 2 trading days, since 4 March has no trades, and 3 steps. b's -1,500 is
    // ignored, so the 1,000 limit holds.
    addTrade(db, addDay(db, QDate(2026, 2, 27), {}, -5000, a), "ES", -5000);  // before the first date
    addTrade(db, addDay(db, QDate(2026, 3, 2), {}, -600, a), "ES", -600);
    addTrade(db, addDay(db, QDate(2026, 3, 2), {}, 250, b), "ES", 250);      // another account
    addTrade(db, addDay(db, QDate(2026, 3, 3), {}, -1500, b), "ES", -1500);  // would break the limit
    addTrade(db, addDay(db, QDate(2026, 3, 3), {}, 300, a), "ES", 300);
    addDay(db, QDate(2026, 3, 3), "a second row of the same date", -100, a);  // no trades
    addDay(db, QDate(2026, 3, 4), "notes only", 0, a);

    const auto e = bm::evaluateAccount(db, a, QDate(2026, 3, 31));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->status.status, bm::RuleStatus::Active);
    EXPECT_DOUBLE_EQ(e->status.balance, 49600);
    EXPECT_EQ(e->status.tradingDays, 2);
    ASSERT_EQ(e->status.steps.size(), 3u);
    EXPECT_DOUBLE_EQ(e->status.steps[1].result, 200);
    // The account's first day row, 27 February, even though the rules count only from 2 March; an
    // unknown id gives no date.
    EXPECT_EQ(bm::firstDayOfAccount(db, a), QDate(2026, 2, 27));
    EXPECT_FALSE(bm::firstDayOfAccount(db, 99));
    EXPECT_EQ(bm::accountName(db, b), QString("Live"));
    EXPECT_FALSE(bm::accountName(db, 99));
    // Account b has days but no rules, so there is nothing to evaluate.
    EXPECT_FALSE(bm::evaluateAccount(db, b, QDate(2026, 3, 31)));
}

// Calling ensureAccountRulesTable when the table already exists must leave its rows as they are.
TEST_F(RulesJournal, TheTableIsMadeOnceAndKeepsItsRows) {
    bm::ensureAccountRulesTable(db);
    bm::saveAccountRules(db, rulesOf(a));
    bm::ensureAccountRulesTable(db);  // again, as at every start: the rules stay
    EXPECT_TRUE(bm::loadAccountRules(db, a));
}

// Root may write to any file: this runs as an unprivileged user in CI.
TEST(AccountRulesTable, AWriteProtectedJournalIsLeftWithoutOne) {
    // No fixture here: the journal is made, closed and made read-only before any rules code opens
    // it.
    TempDocuments docs;
    const QString path = makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        // Puts SQLite in rollback-journal mode, where no write-ahead log files stay beside the
        // database; the inner scope closes this connection before the permissions change.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // Read permission only, for owner, group and others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "the file system lets this user write anyway";
    bm::Database ro;
    ro.setPath(path);
    // On a journal it cannot write, ensureAccountRulesTable neither throws nor makes the table,
    // and loading rules then finds none.
    EXPECT_NO_THROW(bm::ensureAccountRulesTable(ro));
    EXPECT_FALSE(bm::hasAccountRulesTable(ro));
    EXPECT_FALSE(bm::loadAccountRules(ro, 1));
    // Storing rules there says why it cannot, in the engine's words, not that a table is missing.
    bm::AccountRules r;
    r.accountId = 1;
    r.start = 50000;
    r.from = QDate(2025, 1, 2);
    try {
        bm::saveAccountRules(ro, r);
        // ADD_FAILURE lets the test carry on, unlike FAIL.
        ADD_FAILURE() << "rules stored in a write-protected journal";
    } catch (const bm::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("readonly"))) << e.text().toStdString();
    }
}

}  // namespace
