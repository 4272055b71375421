// Kills a real process at random moments while it saves trades, deletes days or deletes accounts
// through the functions the windows use: whatever was written is a sound journal whose day sums
// equal their trades and which holds nothing of a deleted day or account.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <functional>

#include "store/database.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

qint64 scalar(bm::Database& db, const QString& sql) {
    bm::Statement q(db, sql);
    EXPECT_TRUE(q.step()) << sql.toStdString();
    return bm::columnValue(q.handle(), 0).toLongLong();
}

// What a kill must never leave behind.
void expectSoundJournal(const QString& path) {
    bm::Database db;
    db.setPath(path);
    {
        bm::Statement check(db, QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.step());
        EXPECT_EQ(bm::columnValue(check.handle(), 0).toString(), "ok");
    }
    const struct {
        const char* what;
        const char* sql;
    } faults[] = {
        {"day sums that are not the sum of their trades",
         "SELECT COUNT(*) FROM days d LEFT JOIN (SELECT IdNoDays, TOTAL(SumTotal) AS total FROM trades GROUP BY "
         "IdNoDays) t ON t.IdNoDays = d.IdNoDays WHERE ABS(IFNULL(d.SumTrades, 0) - IFNULL(t.total, 0)) > 1e-6"},
        {"trades of a deleted day", "SELECT COUNT(*) FROM trades WHERE IdNoDays NOT IN (SELECT IdNoDays FROM days)"},
        {"charts of a deleted day", "SELECT COUNT(*) FROM DayCharts WHERE IdNoDays NOT IN (SELECT IdNoDays FROM days)"},
        {"days of a deleted account",
         "SELECT COUNT(*) FROM days WHERE IdNoAccount <> 0 AND IdNoAccount NOT IN (SELECT IdNoAccount FROM Accounts)"},
    };
    for (const auto& f : faults) EXPECT_EQ(scalar(db, QString::fromLatin1(f.sql)), 0) << f.what;
}

// Each seeded day carries its trades' sum, as the program keeps it.
void seedDays(bm::Database& db, int days, int account, int trades, int charts) {
    for (int d = 0; d < days; ++d) {
        QList<double> results;
        double sum = 0;
        for (int t = 0; t < trades; ++t) sum += results.emplace_back((t + d) % 2 ? -7.5 : 12.5);
        const int day = bmtest::addDay(db, QDate(2020, 1, 1).addDays(d), QStringLiteral("day %1").arg(d), sum, account);
        for (double r : results) bmtest::addTrade(db, day, "ES", r);
        for (int c = 0; c < charts; ++c) bmtest::addChart(db, day, "chart", QByteArray(64, char('a' + c)));
    }
}

struct KillCase {
    const char* mode;
    std::function<void(bm::Database&)> seed;
    // A figure that moves with every committed write of this kind.
    const char* progressSql;
    // The writer commits in chunks: the kill comes this much later, so that one was committed.
    int settleMs = 0;
    // How many of the writes the writer reported a kill may lose (-1: none is checked). The last
    // line the writer printed is then how many trades it has stored, committed or not.
    int mayLose = -1;
};

class KilledWritesTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWritesTest, EveryKillLeavesASoundJournal) {
    const KillCase& c = GetParam();
    bmtest::TempDocuments docs;
    const QString path = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        bm::Database::Transaction tx(db);
        c.seed(db);
        tx.commit();
    }
    expectSoundJournal(path);

    auto progressOf = [&] {
        bm::Database db;
        db.setPath(path);
        bm::Statement q(db, QString::fromLatin1(c.progressSql));
        q.step();
        return bm::columnValue(q.handle(), 0).toString();
    };
    auto tradeCount = [&] {
        bm::Database db;
        db.setPath(path);
        return bmtest::countRows(db, "trades");
    };
    QRandomGenerator rng(4242);
    const int rounds = 8;
    int killedRunning = 0, moved = 0, writes = 0, lost = 0;
    QString before = progressOf();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // Counted before the writer starts: by the time its first line is read it may have
        // committed a chunk already.
        const int tradesBefore = tradeCount();
        QProcess p;
        p.start(QStringLiteral(BM_JOURNAL_WRITER_PATH), {path, QString::fromLatin1(c.mode)});
        ASSERT_TRUE(p.waitForStarted());
        // The first line says one write is committed; the kill falls somewhere after it.
        p.setReadChannel(QProcess::StandardError);
        ASSERT_TRUE(p.waitForReadyRead(20000)) << p.readAllStandardError().toStdString();
        QThread::msleep(c.settleMs + rng.bounded(30));
        // Then just after a fresh commit, so the kill lands inside the next write more often than
        // in the list work between writes.
        QByteArray out = p.readAllStandardError();
        p.waitForReadyRead(5000);
        QThread::usleep(rng.bounded(3000));
        if (p.state() == QProcess::Running) ++killedRunning;
        p.kill();
        p.waitForFinished();
        out += p.readAllStandardError();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        writes += lines.last().toInt();
        expectSoundJournal(path);
        if (c.mayLose >= 0) {
            const int stored = lines.last().toInt(), committed = tradeCount() - tradesBefore;
            EXPECT_GE(committed, stored - c.mayLose) << stored << " trades stored";
            EXPECT_LE(committed, stored + 1);
            lost = std::max(lost, stored - committed);
        }
        const QString after = progressOf();
        if (after != before) ++moved;
        before = after;
    }
    std::printf("killed %s: %d of %d kills hit a running writer, %d committed writes reported\n", c.mode,
                killedRunning, rounds, writes);
    if (c.mayLose >= 0) std::printf("killed %s: at most %d stored trades lost by a kill\n", c.mode, lost);
    EXPECT_EQ(moved, rounds);           // every run wrote before it was killed
    EXPECT_EQ(killedRunning, rounds);   // the seed is big enough that no run got to its end
}

INSTANTIATE_TEST_SUITE_P(
    Writes, KilledWritesTest,
    ::testing::Values(KillCase{"save", [](bm::Database& db) { seedDays(db, 12, 0, 2, 0); },
                               "SELECT COUNT(*) || '/' || TOTAL(SumTotal) || '/' || MAX(IdNoTrade) FROM trades"},
                      KillCase{"delete-day", [](bm::Database& db) { seedDays(db, 1500, 0, 6, 2); },
                               "SELECT COUNT(*) FROM days"},
                      KillCase{"delete-account",
                               [](bm::Database& db) {
                                   for (int a = 0; a < 2500; ++a)
                                       seedDays(db, 1, bmtest::addAccount(db, QStringLiteral("acc %1").arg(a)), 2, 1);
                               },
                               "SELECT COUNT(*) FROM Accounts"},
                      // Whole trades from the start of the file, each with its day sum; a kill loses at most the
                      // chunk of up to 1,000 trades not yet committed.
                      KillCase{"import", [](bm::Database& db) { seedDays(db, 3, 0, 2, 0); },
                               "SELECT COUNT(*) FROM trades", 150, 1000}),
    [](const ::testing::TestParamInfo<KillCase>& info) {
        QString name = QString::fromLatin1(info.param.mode);
        return name.remove('-').toStdString();
    });

}  // namespace
