// The data module: where its connection looks for the journal, and the accounts default.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "store/p_dbmodule.h"
#include "store_test_util.h"
#include "support/journal_fixture.h"

using bmtest::countRows;

namespace {

// The connection is built while the second documents folder is current, yet its first open follows
// an override set afterwards, so the journal path is resolved when the connection opens, not when
// the module is made.
TEST(DbModuleTest, ConnectionLooksForTheJournalWhenItOpens) {
    bmtest::TempDocuments first;
    bm::Database seed;
    // Only this first journal gets a day, so a count of 1 later shows which journal the query
    // reached.
    seed.setPath(bmtest::makeJournal(first));
    bmtest::addDay(seed, QDate(2024, 3, 5));
    seed.close();

    bmtest::TempDocuments second;  // now the documents folder
    bmtest::makeJournal(second);
    TdbModule m;  // created while `second` is current, connected later

    bm::setDocumentsFolderOverride(first.documents());
    m.qryTemp.setSql(QStringLiteral("SELECT COUNT(*) FROM days"));
    m.qryTemp.open();  // opens the closed connection by itself
    EXPECT_EQ(m.conBrindlemark.path(), first.file(QStringLiteral("SQBrindlemark.db")));
    // A count of 1 matches the single day added through `seed`; the second journal has none.
    EXPECT_EQ(m.qryTemp.value(0).toInt(), 1);
    m.qryTemp.close();

    // The connection is closed first so the next open resolves the path again under the new
    // override.
    m.conBrindlemark.close();
    bm::setDocumentsFolderOverride(second.documents());
    m.conBrindlemark.open();
    EXPECT_EQ(m.conBrindlemark.path(), second.file(QStringLiteral("SQBrindlemark.db")));
    // The second journal was made without days, so 0 proves the reopen switched files.
    EXPECT_EQ(countRows(m.conBrindlemark, QStringLiteral("days")), 0);
}

TEST(DbModuleTest, DatabasePathFollowsTheDocumentsFolder) {
    bmtest::TempDocuments docs;
    // No journal is created here: the path is built from the documents folder alone.
    EXPECT_EQ(TdbModule::databasePath(), docs.documents() + "/Brindlemark/SQBrindlemark.db");
}

// Both a null and an empty isActive are stored as 1, while 0 and 2 are kept as given, so the
// default fills in only a missing value.
TEST(DbModuleTest, NewAccountIsActiveUnlessItsFlagWasSet) {
    bmtest::TempDocuments docs;
    bmtest::makeJournal(docs);
    TdbModule m;
    m.qryAccounts.open();
    struct Case {
        const char* name;
        QString isActiveText;  // null: left alone
        int stored;
    } cases[] = {{"left empty", {}, 1}, {"cleared", QStringLiteral(""), 1}, {"set 0", QStringLiteral("0"), 0},
                 {"set 2", QStringLiteral("2"), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.qryAccounts.append();
        m.qryAccounts.setValue(QStringLiteral("Description"), QString::fromLatin1(c.name));
        // A null text means the field is never touched, which differs from setting it to empty
        // text.
        if (!c.isActiveText.isNull()) m.qryAccounts.setAsText(QStringLiteral("isActive"), c.isActiveText);
        m.qryAccounts.post();
        EXPECT_EQ(m.qryAccounts.asInteger(QStringLiteral("isActive")), c.stored);
        // Counting through the connection checks the stored row, not just the dataset's current
        // values.
        EXPECT_EQ(countRows(m.conBrindlemark, QStringLiteral("Accounts"),
                            QStringLiteral("Description = '%1' AND isActive = %2")
                                .arg(QLatin1String(c.name))
                                .arg(c.stored)),
                  1);
    }

    // An emptied flag on an existing account is filled in as well.
    m.qryAccounts.first();
    m.qryAccounts.edit();
    m.qryAccounts.setAsText(QStringLiteral("isActive"), QString());
    m.qryAccounts.post();
    EXPECT_EQ(m.qryAccounts.asInteger(QStringLiteral("isActive")), 1);

    // A new row nobody filled in is not written when the list moves on.
    m.qryAccounts.append();
    m.qryAccounts.first();
    // Only the four rows from the loop exist: the unfilled appended row was dropped when `first()`
    // moved off it.
    EXPECT_EQ(countRows(m.conBrindlemark, QStringLiteral("Accounts")), 4);
}

TEST(DbModuleTest, LegacyAccountsArePostedWithoutTheFlag) {
    bmtest::TempDocuments docs;
    // The `true` argument builds the journal the test treats as legacy; a post with only a
    // Description must still write one row.
    bmtest::makeJournal(docs, true);
    TdbModule m;
    m.qryAccounts.open();
    m.qryAccounts.append();
    m.qryAccounts.setValue(QStringLiteral("Description"), QStringLiteral("Old"));
    m.qryAccounts.post();
    EXPECT_EQ(countRows(m.conBrindlemark, QStringLiteral("Accounts"), QStringLiteral("Description = 'Old'")), 1);
}

TEST(DbModuleTest, CloseAllClosesTheDataSetsAndTheConnection) {
    bmtest::TempDocuments docs;
    bm::Database seed;
    seed.setPath(bmtest::makeJournal(docs));
    bmtest::addDay(seed, QDate(2024, 3, 5));
    TdbModule m;
    m.qryDays.setSql(QStringLiteral("SELECT * FROM DAYS WHERE 1=1"));
    m.qryDays.open();
    m.qryTrades.open();
    m.qryMarket.open();
    // This edit is still pending when `closeAll` runs.
    m.qryDays.edit();
    m.qryDays.setValue(QStringLiteral("Description"), QStringLiteral("unsaved"));
    m.closeAll();
    EXPECT_FALSE(m.qryDays.isActive());
    EXPECT_FALSE(m.qryTrades.isActive());
    EXPECT_FALSE(m.qryMarket.isActive());
    EXPECT_FALSE(m.conBrindlemark.isOpen());
    // The day's Description is still NULL, so `closeAll` dropped the pending edit instead of
    // posting it.
    EXPECT_EQ(countRows(seed, QStringLiteral("days"), QStringLiteral("Description IS NULL")), 1);
}

}  // namespace
