/*
 * Tests checkDatabaseFile, which runs an integrity check on a journal file and returns ok with a
 * list of problem lines. It also tests sweepDatabaseFile, which shrinks the file by giving back
 * the space of deleted data. Both take a path rather than the journal's connection. Both throw
 * bm::Error for a missing file instead of creating one. A sweep kept out by another connection's
 * exclusive transaction fails with an error that mentions the lock.
 */
#include "settings/db_maintenance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/error.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace bmtest;

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

TEST(DatabaseCheck, AHealthyJournalIsSound) {
    TempDocuments docs;
    const QString path = makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        addDay(db, QDate(2025, 3, 3), "day");
    }
    // The check opens the file only after the writing connection has closed at the end of its
    // block.
    const bm::DatabaseCheck r = bm::checkDatabaseFile(path);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.problems.isEmpty());
}

TEST(DatabaseCheck, ADamagedIndexFailsWithItsProblemRows) {
    TempDocuments docs;
    const QString path = makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        db.exec("CREATE INDEX ix_days_desc ON days (Description)");
        for (int i = 0; i < 20; ++i) addDay(db, QDate(2025, 3, 1).addDays(i), QStringLiteral("day %1").arg(i));
        // The index was built over Description; make the catalogue claim it covers another column.
        db.exec("PRAGMA writable_schema = ON");
        db.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX ix_days_desc ON days (Tags)' WHERE name = 'ix_days_desc'");
        db.exec("PRAGMA writable_schema = OFF");
    }
    const bm::DatabaseCheck r = bm::checkDatabaseFile(path);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.problems.isEmpty());
    EXPECT_TRUE(r.problems.join("\n").contains("ix_days_desc")) << r.problems.join("\n").toStdString();
}

TEST(DatabaseCheck, AMissingFileIsAnErrorAndIsNotCreated) {
    TempDocuments docs;
    const QString path = docs.file("SQBrindlemark.db");
    EXPECT_THROW(bm::checkDatabaseFile(path), bm::Error);
    EXPECT_THROW(bm::sweepDatabaseFile(path), bm::Error);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DatabaseSweep, GivesBackTheSpaceOfDeletedImages) {
    TempDocuments docs;
    const QString path = makeJournal(docs);
    bm::Database db;  // stays open beside the sweep, as the journal's own connection does
    db.setPath(path);
    const int day = addDay(db, QDate(2025, 3, 3), "charts");
    // Twenty images of 100 KiB each, about 2000 KiB in all, each made of different bytes.
    for (int i = 0; i < 20; ++i) addChart(db, day, QStringLiteral("c%1").arg(i), QByteArray(100 * 1024, char('a' + i)));
    // The checkpoints move the written pages, and then the freed ones, into the main file, so its
    // size still reflects the images after they are deleted.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.exec("DELETE FROM DayCharts");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 before = fileSize(path);
    ASSERT_GT(before, 1500 * 1024);  // the twenty images are in the file
    bm::sweepDatabaseFile(path);
    // The sweep must give back most of the space: the file ends below a tenth of its former size.
    EXPECT_LT(fileSize(path), before / 10);
    EXPECT_TRUE(bm::checkDatabaseFile(path).ok);
    EXPECT_EQ(countRows(db, "days"), 1);  // the journal's connection goes on
}

TEST(DatabaseSweep, AJournalHeldByAnotherConnectionIsAnErrorAndStaysWhole) {
    TempDocuments docs;
    const QString path = makeJournal(docs);
    bm::Database db;
    db.setPath(path);
    addDay(db, QDate(2025, 3, 3), "kept");
    // An exclusive transaction on the journal's own connection keeps the sweep from getting the
    // file.
    db.exec("BEGIN EXCLUSIVE");
    try {
        bm::sweepDatabaseFile(path, 50);
        FAIL() << "the sweep went through";
    } catch (const bm::Error& e) {
        EXPECT_TRUE(e.text().contains("locked")) << e.text().toStdString();
    }
    // Once the transaction ends, the row is still there and the file checks sound.
    db.exec("COMMIT");
    EXPECT_EQ(countRows(db, "days"), 1);
    EXPECT_TRUE(bm::checkDatabaseFile(path).ok);
}

}  // namespace
