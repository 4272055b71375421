#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <utility>
#include <vector>

#include "cli/journal_setup.h"
#include "platform/error.h"
#include "platform/profile.h"
#include "store/database.h"
#include "store/dataset.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST(JournalSetup, MakesAFolderReadyForTheFirstStart) {
    bmtest::TempDocuments docs(false);
    const QString home = docs.home();
    const QStringList created = bm::initDataFolder(home);
    EXPECT_EQ(created, QStringList({home, home + "/SQBrindlemark.db", home + "/pos.tag", home + "/neu.tag",
                                    home + "/neg.tag", home + "/daynotetemplate.rtf"}));

    bm::Database db;
    db.setPath(home + "/SQBrindlemark.db");
    // The journal's six tables, and beside them the import history's own.
    EXPECT_EQ(bmtest::countRows(db, "sqlite_master",
                                "type = 'table' AND name IN ('days', 'trades', 'DayCharts', "
                                "'markets', 'Setups', 'Accounts')"),
              6);
    EXPECT_EQ(bmtest::countRows(db, "sqlite_master",
                                "type = 'table' AND name IN ('ImportRuns', "
                                "'ImportedTrades', 'ImportRunDays')"),
              3);
    // Beside them, empty: the table of account rules.
    EXPECT_EQ(bmtest::countRows(db, "AccountRules"), 0);
    EXPECT_EQ(bmtest::countRows(db, "days"), 0);
    EXPECT_EQ(bmtest::countRows(db, "Accounts"), 0);
    // Instruments come with their tick values, so the first trade computes at once.
    bm::DataSet es(db, "es");
    es.setSql("SELECT * FROM markets WHERE TickId = 'ES'");
    es.open();
    ASSERT_TRUE(es.hasCurrent());
    EXPECT_DOUBLE_EQ(es.asFloat("TickValue"), 12.5);
    EXPECT_DOUBLE_EQ(es.asFloat("TickSize"), 0.25);
    EXPECT_GT(es.asFloat("Cost"), 0.0);
    EXPECT_GE(bmtest::countRows(db, "markets"), 10);

    EXPECT_TRUE(docs.read("pos.tag").endsWith("\r\n"));
    EXPECT_TRUE(docs.read("neg.tag").contains("FOMO\r\n"));
    EXPECT_TRUE(docs.read("daynotetemplate.rtf").startsWith("{\\rtf1"));
}

TEST(JournalSetup, NeverOverwritesWhatExists) {
    bmtest::TempDocuments docs;
    docs.write("neg.tag", "My own tag\r\n");
    const QString dbPath = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(dbPath);
        bmtest::addDay(db, QDate(2025, 3, 5), "kept");
    }
    const QStringList created = bm::initDataFolder(docs.home());
    EXPECT_EQ(created, QStringList({docs.file("pos.tag"), docs.file("neu.tag"), docs.file("daynotetemplate.rtf")}));
    EXPECT_EQ(docs.read("neg.tag"), "My own tag\r\n");
    bm::Database db;
    db.setPath(dbPath);
    EXPECT_EQ(bmtest::countRows(db, "days"), 1);
    EXPECT_EQ(bmtest::countRows(db, "markets"), 0);  // an existing journal is not touched

    EXPECT_TRUE(bm::initDataFolder(docs.home()).isEmpty());
}

// Starting the journal before the setup step, with the data folder present, leaves a database
// file without tables behind (the connection creates it). It holds nothing to overwrite: the
// setup step makes it a journal instead of reporting that a journal is there.
TEST(JournalSetup, ADatabaseFileWithoutTablesIsMadeAJournal) {
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> leftovers = {
        {"file of no bytes", [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"database opened by a start", [](const QString& path) {
             bm::Database db;
             db.setPath(path);
             db.open();
         }},
    };
    for (const auto& [name, leave] : leftovers) {
        SCOPED_TRACE(name);
        bmtest::TempDocuments docs;
        const QString dbPath = docs.file("SQBrindlemark.db");
        leave(dbPath);
        ASSERT_TRUE(QFileInfo::exists(dbPath));
        EXPECT_TRUE(bm::initDataFolder(docs.home()).contains(dbPath));
        bm::Database db;
        db.setPath(dbPath);
        EXPECT_EQ(bmtest::countRows(db, "sqlite_master",
                                    "type = 'table' AND name IN ('days', 'trades', "
                                    "'DayCharts', 'markets', 'Setups', 'Accounts')"),
                  6);
        EXPECT_EQ(bmtest::countRows(db, "sqlite_master", "type = 'table' AND name = 'AccountRules'"), 1);
        EXPECT_GE(bmtest::countRows(db, "markets"), 10);
    }
}

TEST(JournalSetup, AFolderThatCannotBeMadeIsReported) {
    bmtest::TempDocuments docs(false);
    // A file where the folder's parent should be.
    QFile blocker(docs.documents() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        bm::initDataFolder(docs.documents() + "/blocked/Brindlemark");
        FAIL() << "expected an error";
    } catch (const bm::Error& e) {
        EXPECT_EQ(e.text(), "Unable to create the folder " + docs.documents() + "/blocked/Brindlemark");
    }
}

}  // namespace
