/*
 * Tests how a write behaves while another connection holds the journal's write lock. OtherProgram
 * opens the file through the raw SQLite API, takes the lock with BEGIN IMMEDIATE, and gives it up
 * with COMMIT. The fixture gives its connection a 400 ms busy timeout and opens a writable set
 * over days. A lock released after 150 ms lets the post succeed. A lock held throughout makes the
 * post fail with the engine's text, while the typed row stays in insert mode so a later post can
 * still write it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <chrono>
#include <thread>

#include "store/database.h"
#include "store/dataset.h"
#include "store/store_test_util.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

// Another program holding the journal's write lock, as a backup tool or sqlite3 does.
class OtherProgram {
public:
    // The file is opened read-write without create. BEGIN IMMEDIATE takes the write lock at once,
    // so any other writer must wait or fail.
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // release() commits before closing, so the lock is gone once the object is destroyed; if
    // release() already ran, the second COMMIT finds no transaction and its result is ignored.
    ~OtherProgram() {
        release();
        sqlite3_close(db_);
    }
    void release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

struct BusyJournal : ::testing::Test {
    bmtest::TempDocuments docs;
    QString path = bmtest::makeJournal(docs);
    bm::Database db;
    bm::DataSet days{db, "qryDays"};

    void SetUp() override {
        db.setPath(path);
        // For 400 ms a post retries while the lock is held, then gives up with SQLITE_BUSY.
        db.setBusyTimeout(400);
        days.setSql("SELECT * FROM days");
        days.setUpdateTable("days");
        days.open();
    }
    void typeADay() {
        days.append();
        days.setValue("Date", QDate(2025, 2, 27));
        days.setValue("Description", "typed while the journal was busy");
        days.setValue("SumTrades", 0.0);
    }
};

TEST_F(BusyJournal, WriteWaitsForAShortLockAndSucceeds) {
    auto other = std::make_unique<OtherProgram>(path);
    // The lock is released after 150 ms, well inside the 400 ms window. join() comes after the
    // post, so the OtherProgram object outlives the thread's use of it.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other->release();
    });
    typeADay();
    EXPECT_EQ(bmtest::errorOf([&] { days.post(); }), "<no error>");
    releaser.join();
    EXPECT_EQ(bmtest::countRows(db, "days"), 1);
}

TEST_F(BusyJournal, LongLockReportsTheEngineErrorAndKeepsTheTypedRowForTheNextSave) {
    auto other = std::make_unique<OtherProgram>(path);
    typeADay();
    // "database is locked" is SQLite's own text for a busy failure.
    EXPECT_EQ(bmtest::errorOf([&] { days.post(); }), "database is locked");
    // Nothing typed is lost: the row is still being inserted, with its values.
    EXPECT_TRUE(days.isEditing());
    EXPECT_EQ(days.asString("Description"), "typed while the journal was busy");

    // Destroying OtherProgram commits and closes its connection, so the next post finds the file
    // free.
    other.reset();
    EXPECT_EQ(bmtest::errorOf([&] { days.post(); }), "<no error>");
    EXPECT_EQ(bmtest::countRows(db, "days", "Description = 'typed while the journal was busy'"), 1);
}

}  // namespace
