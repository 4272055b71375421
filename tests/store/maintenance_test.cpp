// Start-up maintenance on real journal files: the two migrations with their flags, the
// integrity check and the secondary indexes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/profile.h"
#include "store/dataset.h"
#include "store/integrity_check.h"
#include "store/maintenance.h"
#include "store_test_util.h"
#include "support/journal_fixture.h"

using bm::DataSet;
using bmtest::countRows;
using bmtest::errorOf;

namespace {

// Reads the Restructure key of the given ini section, with "unset" when the key is absent, so a
// written False can be told apart from a flag never written.
QString flag(const QString& ini, const char* section) {
    return bm::profileRead(ini, QString::fromLatin1(section), QStringLiteral("Restructure"), QStringLiteral("unset"));
}

QStringList columnsOf(bm::Database& db, const QString& table) {
    DataSet q(db, QStringLiteral("qryInfo"));
    q.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.asString(QStringLiteral("name"));
    return names;
}

// ini is set from docs in its initializer, which works because docs is declared first; db starts
// with no path, and each test sets one.
class MaintenanceTest : public ::testing::Test {
protected:
    bmtest::TempDocuments docs;
    QString ini = docs.file(QStringLiteral("Startup.ini"));
    bm::Database db;
};

TEST_F(MaintenanceTest, LegacyJournalGetsBothColumnsWithTheirValues) {
    // After both migrations, the two existing days carry IdNoAccount 0, both accounts have
    // isActive 1, and each migration has left its flag at False.
    db.setPath(bmtest::makeJournal(docs, true));
    bmtest::addDay(db, QDate(2024, 3, 5));
    bmtest::addDay(db, QDate(2024, 3, 6));
    bmtest::addAccount(db, QStringLiteral("Apex"));
    bmtest::addAccount(db, QStringLiteral("IB"));

    bm::restructureDaysDatabase(db, ini);
    bm::restructureAccountsDatabase(db, ini);
    EXPECT_EQ(countRows(db, QStringLiteral("days"), QStringLiteral("IdNoAccount = 0")), 2);
    EXPECT_EQ(countRows(db, QStringLiteral("Accounts"), QStringLiteral("isActive = 1")), 2);
    EXPECT_EQ(flag(ini, "DAYS"), QStringLiteral("False"));
    EXPECT_EQ(flag(ini, "ACCOUNTS"), QStringLiteral("False"));

    // Run again (both flags lost): the columns are found, nothing is altered.
    const QStringList dayCols = columnsOf(db, QStringLiteral("days"));
    EXPECT_EQ(errorOf([&] { bm::restructureDaysDatabase(db, ini); }), QStringLiteral("<no error>"));
    EXPECT_EQ(errorOf([&] { bm::restructureAccountsDatabase(db, ini); }), QStringLiteral("<no error>"));
    EXPECT_EQ(columnsOf(db, QStringLiteral("days")), dayCols);
}

TEST_F(MaintenanceTest, ColumnInOtherLetterCaseIsNotAddedAgain) {
    db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
    // SQLite matches column names without regard to letter case, so these columns must count as
    // the ones the migrations look for.
    db.exec(QStringLiteral("CREATE TABLE days (IdNoDays INTEGER PRIMARY KEY, Date DATE, IDNOACCOUNT INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, isactive INTEGER)"));
    // An ALTER here would fail with "duplicate column name"; no error means none was run.
    EXPECT_EQ(errorOf([&] { bm::restructureDaysDatabase(db, ini); }), QStringLiteral("<no error>"));
    EXPECT_EQ(errorOf([&] { bm::restructureAccountsDatabase(db, ini); }), QStringLiteral("<no error>"));
    EXPECT_EQ(columnsOf(db, QStringLiteral("days")), (QStringList{"IdNoDays", "Date", "IDNOACCOUNT"}));
    EXPECT_EQ(columnsOf(db, QStringLiteral("Accounts")), (QStringList{"IdNoAccount", "isactive"}));
    EXPECT_EQ(flag(ini, "DAYS"), QStringLiteral("False"));
    EXPECT_EQ(flag(ini, "ACCOUNTS"), QStringLiteral("False"));
}

// Each migration writes its flag before it touches the tables, so the days flag is False even
// though the migration then fails with the engine's own message; the accounts flag stays unset
// until its own migration runs.
TEST_F(MaintenanceTest, MissingDatabaseFileFailsWithTheEngineErrorAfterTheFlagIsWritten) {
    const QString file = docs.file(QStringLiteral("SQBrindlemark.db"));
    db.setPath(file);
    EXPECT_EQ(errorOf([&] { bm::restructureDaysDatabase(db, ini); }), QStringLiteral("no such table: days"));
    EXPECT_EQ(flag(ini, "DAYS"), QStringLiteral("False"));
    EXPECT_EQ(flag(ini, "ACCOUNTS"), QStringLiteral("unset"));
    EXPECT_TRUE(QFileInfo::exists(file));  // the connection made an empty one

    EXPECT_EQ(errorOf([&] { bm::restructureAccountsDatabase(db, ini); }), QStringLiteral("no such table: accounts"));
    EXPECT_EQ(flag(ini, "ACCOUNTS"), QStringLiteral("False"));
}

TEST(MaintenanceNoFolderTest, MissingDataFolderCannotTakeTheFlag) {
    // With false the home folder is not created, and neither migration creates it: each one fails
    // on the ini write, naming Startup.ini under home.
    bmtest::TempDocuments docs(false);
    const QString ini = docs.file(QStringLiteral("Startup.ini"));
    bm::Database db;
    db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
    // Both migrations in one table, each with a trace name, so the same expectation is checked for
    // each.
    const std::pair<const char*, void (*)(bm::Database&, const QString&)> migrations[] = {
        {"days", &bm::restructureDaysDatabase}, {"accounts", &bm::restructureAccountsDatabase}};
    for (const auto& [name, migrate] : migrations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { migrate(db, ini); }), "Unable to write to " + docs.home() + "/Startup.ini");
    }
    EXPECT_FALSE(QDir(docs.home()).exists());
    EXPECT_FALSE(db.isOpen());  // the flag comes first: the database was never touched
}

TEST_F(MaintenanceTest, IntegrityCheckPassesOnlyOnOk) {
    const QString file = bmtest::makeJournal(docs);
    db.setPath(file);
    // Twenty days give the index entries that integrity_check compares against the index
    // definition once that definition is altered.
    for (int d = 1; d <= 20; ++d) bmtest::addDay(db, QDate(2024, 3, d));
    db.exec(QStringLiteral("CREATE INDEX idx_days_monthno_yearno ON days (MonthNo, YearNo)"));
    // The check the window runs beside itself at start-up.
    auto integrityOk = [&] {
        bm::BackgroundIntegrityCheck check;
        bool result = false;
        QString error;
        QObject::connect(&check, &bm::BackgroundIntegrityCheck::finished, [&](bool ok, const QString& e) {
            result = ok;
            error = e;
        });
        check.start(file);
        check.wait();
        EXPECT_EQ(error, QString());
        return result;
    };
    EXPECT_TRUE(integrityOk());

    // Damage the file: the index's definition no longer matches what it holds.
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db.exec(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX idx_days_monthno_yearno ON days (DayNo, "
                           "YearNo)' WHERE name = 'idx_days_monthno_yearno'"));
    // Closing makes the next open read the altered schema from disk, not from the connection's
    // cached copy.
    db.close();
    DataSet check(db, QStringLiteral("check"));
    check.setSql(QStringLiteral("PRAGMA integrity_check"));
    check.open();
    ASSERT_TRUE(check.hasCurrent());
    EXPECT_NE(check.asString(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    check.close();
    EXPECT_FALSE(integrityOk());
}

// The order in which initializeIndexes is expected to create the indexes; indexes() lists
// sqlite_master by rowid, which follows creation order.
const char* const kIndexNames[] = {"idx_days_monthno_yearno", "idx_days_idnoaccount", "idx_trades_idnodays",
                                   "idx_trades_tradesetup", "idx_daycharts_idnodays", "idx_days_yearno_monthno"};

QStringList indexes(bm::Database& db) {
    DataSet q(db, QStringLiteral("q"));
    q.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY rowid"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.asString(QStringLiteral("name"));
    return names;
}

// None of the six exist in a fresh journal; afterwards all exist in the listed order, an
// upper-case name is not found, and qryTemp is left closed.
TEST_F(MaintenanceTest, InitializeIndexesCreatesAllInTheirOrder) {
    db.setPath(bmtest::makeJournal(docs));
    DataSet qryTemp(db, QStringLiteral("qryTemp"));
    for (const char* name : kIndexNames) EXPECT_FALSE(bm::indexExists(qryTemp, QString::fromLatin1(name))) << name;
    bm::initializeIndexes(qryTemp);
    QStringList expected;
    for (const char* name : kIndexNames) {
        EXPECT_TRUE(bm::indexExists(qryTemp, QString::fromLatin1(name))) << name;
        expected << QString::fromLatin1(name);
    }
    EXPECT_EQ(indexes(db), expected);
    // The database compares names as they are.
    EXPECT_FALSE(bm::indexExists(qryTemp, QStringLiteral("IDX_DAYS_IDNOACCOUNT")));
    EXPECT_FALSE(qryTemp.isActive());
}

// An index created earlier under one of the names but on another column is kept as it was, while a
// dropped one is created again; the total stays at six.
TEST_F(MaintenanceTest, DroppedIndexIsCreatedAgainAndASameNamedOneIsLeftAlone) {
    db.setPath(bmtest::makeJournal(docs));
    DataSet qryTemp(db, QStringLiteral("qryTemp"));
    db.exec(QStringLiteral("CREATE INDEX idx_days_idnoaccount ON days (Tags)"));
    bm::initializeIndexes(qryTemp);
    db.exec(QStringLiteral("DROP INDEX idx_trades_tradesetup"));
    EXPECT_FALSE(bm::indexExists(qryTemp, QStringLiteral("idx_trades_tradesetup")));
    bm::initializeIndexes(qryTemp);
    EXPECT_TRUE(bm::indexExists(qryTemp, QStringLiteral("idx_trades_tradesetup")));
    EXPECT_EQ(indexes(db).size(), 6);
    EXPECT_EQ(countRows(db, QStringLiteral("sqlite_master"),
                        QStringLiteral("name = 'idx_days_idnoaccount' AND sql = "
                                       "'CREATE INDEX idx_days_idnoaccount ON days (Tags)'")),
              1);
}

// The background check waits before it reads the file; asking for its result starts it at once,
// and a window closed meanwhile stops it without a report.
TEST_F(MaintenanceTest, DelayedIntegrityCheckStartsOnWaitAndStopsUnreportedOnCancel) {
    db.setPath(bmtest::makeJournal(docs));
    for (int d = 1; d <= 5; ++d) bmtest::addDay(db, QDate(2024, 3, d));
    const QString path = db.path();
    db.close();
    bm::BackgroundIntegrityCheck check;
    QStringList reports;
    QObject::connect(&check, &bm::BackgroundIntegrityCheck::finished, [&](bool ok, const QString& error) {
        reports << (ok ? QStringLiteral("ok") : QStringLiteral("failed: ") + error);
    });
    // A day-long delay means the check can only run in time if wait() starts it.
    const auto never = std::chrono::hours(24);

    check.start(path, never);
    check.wait();  // would block for a day if waiting did not start the check
    EXPECT_EQ(reports, QStringList({"ok"}));
    EXPECT_FALSE(check.running());

    reports.clear();
    // Cancelled during its delay, the check stops; processEvents delivers any queued signal, so an
    // empty list means no report was sent.
    check.start(path, never);
    EXPECT_TRUE(check.running());
    check.cancel();
    EXPECT_FALSE(check.running());
    check.wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList());
}

}  // namespace
