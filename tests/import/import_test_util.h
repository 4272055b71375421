#pragma once
// A temporary journal, export files written into its folder, and a sink that records what an
// import showed and answers the missing-market question from a queue.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>

#include "import/import_run.h"
#include "store/database.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace bmtest {

// The bytes of a fixture export file of tests/import/fixtures.
inline QByteArray importFixture(const char* name) {
    QFile f(QStringLiteral(BM_IMPORT_FIXTURES "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

class RecordingSink final : public bm::imp::ImportSink {
public:
    QStringList shown;             // "warning: ...", "information: ...", "error: ...", "okcancel: ..."
    std::deque<bool> answers;      // OK / Cancel; Cancel when empty
    std::deque<std::optional<bool>> choices;  // Yes / No / Cancel (nothing); Cancel when empty
    int finishedCalls = 0;
    qint64 lastPosition = -1, lastMaximum = -1;
    int progressCalls = 0;
    std::function<void(int call)> onProgress;  // what happens beside the run, before a row
    int readingCalls = 0;                      // turns given while the file is read before writing

    void progress(qint64 p, qint64 m) override {
        lastPosition = p, lastMaximum = m;
        ++progressCalls;
        if (onProgress) onProgress(progressCalls);
    }
    void processEvents() override {}
    void reading() override { ++readingCalls; }
    void information(const QString& t) override { shown << "information: " + t; }
    void warning(const QString& t) override { shown << "warning: " + t; }
    void error(const QString& t) override { shown << "error: " + t; }
    bool confirmOkCancel(const QString& t) override {
        shown << "okcancel: " + t;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<bool> confirmYesNoCancel(const QString& t) override {
        shown << "yesnocancel: " + t;
        if (choices.empty()) return std::nullopt;
        const std::optional<bool> c = choices.front();
        choices.pop_front();
        return c;
    }
    void finished() override { ++finishedCalls; }
};

// Days whose sum differs from the sum of their trades ("date: sum vs trades").
inline QStringList wrongSumsOf(bm::Database& db) {
    QStringList out;
    bm::Statement s(
        db, QStringLiteral("SELECT d.Date, d.SumTrades, (SELECT TOTAL(SumTotal) FROM trades t WHERE t.IdNoDays = "
                           "d.IdNoDays) FROM days d WHERE ABS(IFNULL(d.SumTrades, 0) - (SELECT TOTAL(SumTotal) FROM "
                           "trades t WHERE t.IdNoDays = d.IdNoDays)) > 1e-9"));
    while (s.step())
        out << bm::columnValue(s.handle(), 0).toString() + ": " + bm::columnValue(s.handle(), 1).toString() + " vs " +
                   bm::columnValue(s.handle(), 2).toString();
    return out;
}

struct ImportJournal {
    TempDocuments docs;
    bm::Database db;
    RecordingSink sink;

    ImportJournal() {
        db.setPath(makeJournal(docs));
        addMarket(db, QStringLiteral("MES"), 1.25, 0.74, QStringLiteral("Micro E-mini S&P"), 0.25);
        addMarket(db, QStringLiteral("GC"), 10, 4.5, QStringLiteral("Gold"), 0.1);
        addMarket(db, QStringLiteral("ZERO"), 1, 0, QStringLiteral("No tick"), 0);
    }

    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("export.csv")) {
        docs.write(name, bytes);
        return docs.file(name);
    }
    bm::imp::Outcome run(bm::imp::Platform p, const QByteArray& bytes, const QString& format = "DD.MM.YYYY",
                         int account = 0) {
        return bm::imp::runImport(p, write(bytes), format, db, account, sink);
    }

    // One text per trade in id order: "date|market|entry|target|total|long|ticks|cont|fees".
    QStringList trades() {
        QStringList out;
        sqlite3_stmt* s = db.prepare(
            "SELECT d.Date, t.Market, t.PriceEntry, t.PriceTargetScalp, t.SumTotal, t.LongOrShort, t.TicksScalp, "
            "t.ContScalp, t.SumFees, d.IdNoAccount FROM trades t JOIN days d ON d.IdNoDays = t.IdNoDays "
            "ORDER BY t.IdNoTrade");
        while (stepRow(s)) {
            QStringList cols;
            for (int c = 0; c < 9; ++c) cols << bm::columnValue(s, c).toString();
            out << cols.join('|');
        }
        return out;
    }
    // Days whose sum differs from the sum of their trades ("date: sum vs trades").
    QStringList wrongSums() { return wrongSumsOf(db); }
    double daySum(const QString& date, int account = 0) {
        sqlite3_stmt* s = db.prepare("SELECT SumTrades FROM days WHERE Date = ? AND IdNoAccount = ?");
        bm::bindValue(s, 1, date);
        bm::bindValue(s, 2, account);
        const double v = stepRow(s) ? bm::columnValue(s, 0).toDouble() : -1e9;
        sqlite3_reset(s);
        return v;
    }

private:
    static bool stepRow(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        sqlite3_reset(s);
        return false;
    }
};

}  // namespace bmtest
