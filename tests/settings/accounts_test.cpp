/*
 * Tests deleteAccountCascade, which removes an account together with its days, the trades and
 * charts of those days, and its account rules. All of it happens in one transaction, and the
 * result gives how many days, trades and charts went. Triggers that abort a delete show that a
 * failure at a later step rolls back every earlier step and leaves the connection usable.
 * isUsableAccountName is tested on its own.
 */
#include "settings/accounts.h"

#include <gtest/gtest.h>

#include "journal/account_rules_store.h"
#include "platform/error.h"
#include "store/account_rules_schema.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace bmtest;

// Account A with three days, five trades and two charts; account B with one of each, and one
// trade of B's day that names A.
class AccountCascade : public ::testing::Test {
protected:
    // A gets trades 2, 2 and 1 on its three days and charts on two of them; B gets one day with
    // two trades and one chart.
    void SetUp() override {
        db.setPath(makeJournal(docs));
        a = addAccount(db, "Account A");
        b = addAccount(db, "Account B");
        const int d1 = addDay(db, QDate(2025, 3, 3), {}, 0, a);
        const int d2 = addDay(db, QDate(2025, 3, 4), {}, 0, a);
        const int d3 = addDay(db, QDate(2025, 3, 5), {}, 0, a);
        for (int d : {d1, d1, d2, d2, d3}) addTrade(db, d, "ES", 10);
        addChart(db, d1, "open", QByteArray(100, 'x'));
        addChart(db, d3, "close", QByteArray(100, 'y'));
        bDay = addDay(db, QDate(2025, 3, 3), {}, 0, b);
        addTrade(db, bDay, "NQ", 20);
        const int named = addTrade(db, bDay, "NQ", 30);
        // One trade on B's day is set to name A, to show that trades go with their day, not with
        // the account they name.
        db.exec("UPDATE trades SET IdNoAccount = ? WHERE IdNoTrade = ?", {a, named});
        addChart(db, bDay, "b chart");
    }
    // Row counts in the order Accounts, days, trades, DayCharts.
    std::vector<int> counts() {
        return {countRows(db, "Accounts"), countRows(db, "days"), countRows(db, "trades"), countRows(db, "DayCharts")};
    }

    TempDocuments docs;
    bm::Database db;
    int a = 0, b = 0, bDay = 0;
};

TEST_F(AccountCascade, DeletesTheAccountWithItsDaysTradesAndChartsOnly) {
    const bm::AccountDeletion n = bm::deleteAccountCascade(db, a);
    EXPECT_EQ(n.days, 3);
    EXPECT_EQ(n.trades, 5);
    EXPECT_EQ(n.charts, 2);
    // Before the cascade there are 2, 4, 7 and 3 rows. Deleting A's one account, three days, five
    // trades and two charts leaves 1, 1, 2 and 1.
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 2, 1}));
    EXPECT_EQ(countRows(db, "Accounts", QStringLiteral("IdNoAccount = %1").arg(b)), 1);
    EXPECT_EQ(countRows(db, "days", QStringLiteral("IdNoAccount = %1").arg(b)), 1);
    // The trade naming A on B's day stays with its day.
    EXPECT_EQ(countRows(db, "trades", QStringLiteral("IdNoDays = %1").arg(bDay)), 2);
}

TEST_F(AccountCascade, AFailurePartWayDeletesNothing) {
    // Trades go first; the charts then refuse.
    db.exec("CREATE TRIGGER keep_charts BEFORE DELETE ON DayCharts BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    const std::vector<int> before = counts();
    try {
        bm::deleteAccountCascade(db, a);
        FAIL() << "the cascade went through";
    } catch (const bm::Error& e) {
        EXPECT_TRUE(e.text().contains("disk trouble")) << e.text().toStdString();
    }
    // Every count is back as before, trades included, so the deletes already done were rolled
    // back.
    EXPECT_EQ(counts(), before);
    // The connection is usable afterwards: no transaction was left open.
    db.exec("DROP TRIGGER keep_charts");
    // With the trigger gone, the same cascade succeeds on this connection.
    bm::deleteAccountCascade(db, a);
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 2, 1}));
}

TEST_F(AccountCascade, TheAccountsRulesGoInTheSameTransaction) {
    // The rules table is created and filled for both accounts, so the cascade has rules to delete.
    bm::ensureAccountRulesTable(db);
    for (int id : {a, b}) {
        bm::AccountRules r;
        r.accountId = id;
        r.start = 50000;
        r.from = QDate(2025, 3, 3);
        bm::saveAccountRules(db, r);
    }
    // The last step refuses: the rules, deleted just before it, come back with everything else.
    db.exec("CREATE TRIGGER keep_accounts BEFORE DELETE ON Accounts BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    EXPECT_THROW(bm::deleteAccountCascade(db, a), bm::Error);
    // A's rules survive the aborted cascade.
    EXPECT_TRUE(bm::loadAccountRules(db, a));
    db.exec("DROP TRIGGER keep_accounts");
    bm::deleteAccountCascade(db, a);
    // After a successful cascade only A's rules are gone.
    EXPECT_FALSE(bm::loadAccountRules(db, a));
    EXPECT_TRUE(bm::loadAccountRules(db, b));
}

TEST_F(AccountCascade, AJournalWithoutTheRulesTableStillDeletes) {
    // ensureAccountRulesTable is not called here, yet the cascade runs and deletes the rest.
    bm::deleteAccountCascade(db, a);
    EXPECT_EQ(counts(), std::vector<int>({1, 1, 2, 1}));
}

TEST(AccountName, BlanksOnlyIsNoName) {
    const struct {
        const char* name;
        bool usable;
    } cases[] = {{"Live", true}, {" Live ", true}, {"", false}, {"   ", false}, {"\t", false}};
    // Blanks around a name keep it usable; an empty name, or one of only spaces or a tab, is
    // refused.
    for (const auto& c : cases) EXPECT_EQ(bm::isUsableAccountName(c.name), c.usable) << c.name;
}

}  // namespace
