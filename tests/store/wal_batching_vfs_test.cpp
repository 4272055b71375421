#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <string>

#include "store/wal_batching_vfs.h"

namespace {

struct Connection {
    sqlite3* db = nullptr;
    Connection(const QString& path, const char* vfs) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs),
                  SQLITE_OK);
    }
    ~Connection() { sqlite3_close(db); }
    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        std::string out = "<no row>";
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "NULL";
        else if (rc != SQLITE_DONE)
            out = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return out;
    }
};

// The shapes of transaction the engine writes to its log in different ways: a one-page commit,
// several pages at once, more than one batch holds, and pages spilled from a small cache and
// changed again before the commit (their frames are overwritten and their checksums rewritten).
struct Shape {
    const char* name;
    const char* sql;  // %d: the round
};

class WalBatching : public ::testing::TestWithParam<Shape> {};

TEST_P(WalBatching, EveryCommitIsInTheLogBeforeAnotherConnectionCanSeeIt) {
    ASSERT_NE(bm::walBatchingVfs(), nullptr);
    QTemporaryDir dir;
    const QString path = dir.path() + "/j.db";
    Connection writer(path, bm::walBatchingVfs());
    ASSERT_EQ(writer.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=20;"
                          "CREATE TABLE t (k INTEGER PRIMARY KEY, round INTEGER, v BLOB);"
                          "CREATE INDEX t_round ON t (round);"
                          "CREATE TABLE p (round INTEGER); INSERT INTO p VALUES (0);"),
              SQLITE_OK);
    // Another connection of the engine's own file layer reads what the writer's commits put in
    // the log file, not what the writer still holds in memory.
    Connection reader(path, nullptr);
    const std::string sql = GetParam().sql;
    for (int round = 1; round <= 40; ++round) {
        char text[600];
        std::snprintf(text, sizeof text, sql.c_str(), round, round, round, round);
        ASSERT_EQ(writer.exec(text), SQLITE_OK) << sqlite3_errmsg(writer.db) << " in round " << round;
        ASSERT_EQ(reader.text("SELECT round FROM p"), std::to_string(round));
        ASSERT_EQ(reader.text("SELECT COUNT(*) FROM t WHERE round > " + std::to_string(round)), "0");
        if (round % 10 == 0) {
            ASSERT_EQ(reader.text("PRAGMA integrity_check"), "ok") << "round " << round;
        }
    }
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(writer.text("PRAGMA integrity_check"), "ok");
    const std::string rows = reader.text("SELECT COUNT(*) || '/' || SUM(LENGTH(v)) FROM t");
    // Folded back into the file and opened afresh, nothing is missing.
    EXPECT_EQ(writer.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    Connection again(path, nullptr);
    EXPECT_EQ(again.text("SELECT COUNT(*) || '/' || SUM(LENGTH(v)) FROM t"), rows);
    EXPECT_EQ(again.text("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WalBatching,
    ::testing::Values(
        Shape{"OnePage", "UPDATE p SET round = %d"},
        Shape{"RowAndIndex",
              "BEGIN; INSERT INTO t (round, v) VALUES (%d, randomblob(300)); UPDATE p SET round = %d; COMMIT"},
        Shape{
            "LongerThanOneBatch",
            "BEGIN; INSERT INTO t (round, v) SELECT %d, randomblob(3000) FROM (WITH RECURSIVE c(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 60) SELECT x FROM c); UPDATE p SET round = %d; COMMIT"},
        Shape{"SpilledAndChangedAgain",
              "BEGIN; INSERT INTO t (round, v) SELECT %d, randomblob(2000) FROM (WITH RECURSIVE c(x) AS "
              "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 80) SELECT x FROM c); "
              "UPDATE t SET v = randomblob(1500) WHERE round = %d; "
              "DELETE FROM t WHERE round = %d AND k %% 3 = 0; UPDATE p SET round = %d; COMMIT"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write the system refuses (here the file may not grow) reaches the statement that commits,
// through the batching layer as through the engine's own, and the journal stays as it was.
struct Layer {
    const char* name;
    bool batching;
};

class WalBatchingFailure : public ::testing::TestWithParam<Layer> {};

TEST_P(WalBatchingFailure, ARefusedWriteFailsTheCommitAndLeavesTheJournalAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/j.db";
    Connection writer(path, GetParam().batching ? bm::walBatchingVfs() : nullptr);
    ASSERT_EQ(writer.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB);"
                          "INSERT INTO t (v) VALUES (randomblob(100));"),
              SQLITE_OK);
    sqlite3_wal_autocheckpoint(writer.db, 0);  // the log only grows

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = rlim_t(QFileInfo(path + "-wal").size() + 5000);  // one more frame, not two
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = writer.exec("INSERT INTO t (v) VALUES (randomblob(20000))");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(rc, SQLITE_OK);
    Connection reader(path, nullptr);
    EXPECT_EQ(reader.text("SELECT COUNT(*) FROM t"), "1");
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
    // With room again the same connection writes on.
    EXPECT_EQ(writer.exec("INSERT INTO t (v) VALUES (randomblob(20000))"), SQLITE_OK) << sqlite3_errmsg(writer.db);
    EXPECT_EQ(reader.text("SELECT COUNT(*) FROM t"), "2");
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Layers, WalBatchingFailure,
                         ::testing::Values(Layer{"EnginesOwn", false}, Layer{"Batching", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
