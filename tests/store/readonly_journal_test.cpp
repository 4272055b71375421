// A journal on a write-protected file (a backup copy, a read-only share): it is browsed, and a
// write reports the engine's error instead of the journal not opening at all. Root may write to
// any file, so these run as an unprivileged user in CI (scripts/run-tests.sh).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "store/database.h"
#include "store/dataset.h"
#include "store_test_util.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

void writeProtect(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST(ReadOnlyJournal, OpensForBrowsingAndAWriteShowsTheEnginesError) {
    bmtest::TempDocuments docs;
    const QString path = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        bmtest::addDay(db, QDate(2025, 3, 10), QStringLiteral("kept"));
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));  // as a journal copied from elsewhere
    }
    writeProtect(path);
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "the file system lets this user write anyway";

    bm::Database db;
    db.setPath(path);
    bm::DataSet days(db, QStringLiteral("days"));
    days.setUpdateTable(QStringLiteral("days"), QStringLiteral("IdNoDays"));
    days.setSql(QStringLiteral("SELECT * FROM days"));
    ASSERT_EQ(bmtest::errorOf([&] { days.open(); }), QStringLiteral("<no error>"));
    EXPECT_TRUE(db.isReadOnly());
    ASSERT_EQ(days.recordCount(), 1);
    EXPECT_EQ(days.asString(QStringLiteral("Description")), QStringLiteral("kept"));

    days.edit();
    days.setValue(QStringLiteral("Description"), QStringLiteral("changed"));
    EXPECT_EQ(bmtest::errorOf([&] { days.post(); }), QStringLiteral("attempt to write a readonly database"));
    EXPECT_TRUE(days.isEditing());  // kept for the trader, as any failed write is
    days.cancel();
    days.close();
    db.close();
    bm::Database check;
    check.setPath(path);
    EXPECT_EQ(bmtest::countRows(check, QStringLiteral("days"), QStringLiteral("Description = 'kept'")), 1);
}

TEST(ReadOnlyJournal, AWriteProtectedFileThatIsNoDatabaseStillFailsToOpen) {
    bmtest::TempDocuments docs;
    docs.write(QStringLiteral("SQBrindlemark.db"), QByteArray("these are not the pages of a database, ").repeated(40));
    const QString path = docs.file(QStringLiteral("SQBrindlemark.db"));
    writeProtect(path);
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "the file system lets this user write anyway";
    bm::Database db;
    db.setPath(path);
    EXPECT_EQ(bmtest::errorOf([&] { db.open(); }), QStringLiteral("file is not a database"));
    EXPECT_FALSE(db.isOpen());
}

}  // namespace
