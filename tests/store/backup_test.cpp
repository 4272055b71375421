/*
 * Tests backupJournal, which copies a journal file to a given path. The first test keeps a
 * connection open in WAL mode, with its rows still in the -wal file. It checks that the copy holds
 * every row and has no -wal or .part file beside it, and that it passes SQLite's quick_check on
 * its own. The second test checks that a source which is missing or is not a journal raises an
 * error and leaves an existing backup byte for byte intact, and that a real backup then replaces
 * it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "store/backup.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/store_test_util.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

QString quickCheck(const QString& path) {
    bm::Database db;
    db.setPath(path);
    bm::DataSet q(db, "check");
    q.setSql("PRAGMA quick_check");
    q.open();
    return q.asString("quick_check");
}

TEST(JournalBackup, CopyWhileTheJournalIsOpenHoldsEveryCommittedRow) {
    bmtest::TempDocuments docs;
    const QString journal = bmtest::makeJournal(docs);
    bm::Database db;  // stays open in WAL mode, as the program keeps it
    db.setPath(journal);
    const int day = bmtest::addDay(db, QDate(2025, 2, 27), "Thursday", 12.5);
    for (int i = 0; i < 50; ++i) bmtest::addTrade(db, day, "ES", 0.25);
    bmtest::addChart(db, day, "open", QByteArray(100000, 'x'));
    ASSERT_TRUE(QFile::exists(journal + "-wal"));  // the rows are still in the write-ahead log

    const QString copy = docs.documents() + "/copy.db";
    // Only a positive return value is required here.
    EXPECT_GT(bm::backupJournal(journal, copy), 0);

    // No write-ahead log and no .part file may be left beside the copy, so the copy is complete as
    // a single file.
    EXPECT_FALSE(QFile::exists(copy + "-wal"));
    EXPECT_FALSE(QFile::exists(copy + ".part"));
    EXPECT_EQ(quickCheck(copy), "ok");
    bm::Database c;
    c.setPath(copy);
    EXPECT_EQ(bmtest::countRows(c, "days"), 1);
    EXPECT_EQ(bmtest::countRows(c, "Trades"), 50);
    EXPECT_EQ(bmtest::countRows(c, "DayCharts"), 1);
}

TEST(JournalBackup, ReplacesAnOlderBackupAndKeepsItWhenTheCopyFails) {
    bmtest::TempDocuments docs;
    const QString journal = bmtest::makeJournal(docs);
    const QString copy = docs.documents() + "/copy.db";
    {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's backup");
    }
    // A source that is not a journal fails; the old backup stays whole.
    docs.write("notajournal.db", QByteArray(4096, 'z'));
    // errorOf gives the thrown error's text, or "<no error>". For the non-journal source only the
    // fact that it fails is checked; the missing source must give the exact message with its path.
    EXPECT_NE(bmtest::errorOf([&] { bm::backupJournal(docs.file("notajournal.db"), copy); }), "<no error>");
    EXPECT_EQ(bmtest::errorOf([&] { bm::backupJournal(docs.file("missing.db"), copy); }),
              "No journal at " + docs.file("missing.db"));
    {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("yesterday's backup"));
    }

    // After the failed attempts, a real backup overwrites the old text with a journal that passes
    // quick_check.
    bm::backupJournal(journal, copy);
    EXPECT_EQ(quickCheck(copy), "ok");
}

}  // namespace
