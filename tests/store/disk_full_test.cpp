#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <csignal>

#include "store/database.h"
#include "store/dataset.h"
#include "store/store_test_util.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

QString pragmaText(bm::Database& db, const QString& pragma) {
    bm::DataSet q(db, "pragma");
    q.setSql("PRAGMA " + pragma);
    q.open();
    return q.fieldCount() > 0 ? bm::DataSet::textOf(q.valueAt(0, 0)) : QString();
}

// A write that needs more room than the disk has: the engine's message, the journal as it was,
// and the row still in the window so the trader can save again once there is room.
struct DiskFullCase {
    const char* what;
    const char* sql;
    const char* table;
    const char* column;  // receives the large value
};

class DiskFull : public ::testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFull, WriteFailsCleanlyAndSucceedsOnceThereIsRoom) {
    const DiskFullCase& c = GetParam();
    bmtest::TempDocuments docs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    const int day = bmtest::addDay(db, QDate(2025, 2, 27), "Thursday", 0);
    bmtest::addTrade(db, day, "ES", 12.5);
    const int rowsBefore = bmtest::countRows(db, c.table);

    // The disk is full: the file may not grow by a single page.
    const QString pages = pragmaText(db, "page_count");
    db.exec("PRAGMA max_page_count = " + pages);

    bm::DataSet ds(db, "ds");
    ds.setSql(QString::fromLatin1(c.sql));
    ds.setUpdateTable(c.table);
    ds.open();
    const QByteArray big(512 * 1024, 'n');
    if (QLatin1String(c.table) == QLatin1String("days")) {
        ds.edit();
    } else {
        ds.append();
        ds.setValue("IdNoDays", day);
        ds.setValue("Description", "typed");
    }
    ds.setValue(c.column, big);

    EXPECT_EQ(bmtest::errorOf([&] { ds.post(); }), "database or disk is full") << c.what;
    EXPECT_TRUE(ds.isEditing()) << c.what;
    EXPECT_EQ(ds.value(c.column).toByteArray().size(), big.size()) << c.what;
    EXPECT_EQ(pragmaText(db, "integrity_check"), "ok") << c.what;
    EXPECT_EQ(bmtest::countRows(db, c.table), rowsBefore) << c.what;

    db.exec("PRAGMA max_page_count = 1073741823");  // room again
    EXPECT_EQ(bmtest::errorOf([&] { ds.post(); }), "<no error>") << c.what;
    EXPECT_EQ(pragmaText(db, "integrity_check"), "ok") << c.what;
    bm::DataSet back(db, "back");
    back.setSql(QStringLiteral("SELECT LENGTH(%1) AS n FROM %2 ORDER BY rowid DESC LIMIT 1")
                    .arg(QLatin1String(c.column), QLatin1String(c.table)));
    back.open();
    EXPECT_EQ(back.asInteger("n"), big.size()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, DiskFull,
    ::testing::Values(DiskFullCase{"trade with its note", "SELECT * FROM Trades", "Trades", "TradeNote"},
                      DiskFullCase{"day note", "SELECT * FROM days", "days", "Notes"},
                      DiskFullCase{"chart image", "SELECT * FROM DayCharts", "DayCharts", "DayChart"}),
    [](const auto& info) { return std::string(info.param.table); });

// The system refuses to let the log grow (the file-size limit, as a full disk refuses it): the
// commit itself fails with the engine's message, the journal reads as it was through a connection
// of its own, and the same connection writes on once there is room.
TEST(RefusedLogWrite, FailsTheCommitAndLeavesTheJournalAsItWas) {
    bmtest::TempDocuments docs;
    const QString path = bmtest::makeJournal(docs);
    bm::Database db;
    db.setPath(path);
    const int day = bmtest::addDay(db, QDate(2025, 2, 27), "Thursday", 0);
    bmtest::addChart(db, day, "first", QByteArray(100, 'a'));
    sqlite3_wal_autocheckpoint(db.handle(), 0);  // the log only grows

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = rlim_t(QFileInfo(path + "-wal").size() + 5000);  // one more frame, not two
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = bmtest::errorOf([&] { bmtest::addChart(db, day, "second", QByteArray(20000, 'b')); });
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error, "<no error>");
    bm::Database reader;
    reader.setPath(path);
    EXPECT_EQ(bmtest::countRows(reader, "DayCharts"), 1);
    EXPECT_EQ(pragmaText(reader, "integrity_check"), "ok");
    EXPECT_EQ(bmtest::errorOf([&] { bmtest::addChart(db, day, "second", QByteArray(20000, 'b')); }), "<no error>");
    EXPECT_EQ(bmtest::countRows(reader, "DayCharts"), 2);
    EXPECT_EQ(pragmaText(reader, "integrity_check"), "ok");
}

}  // namespace
