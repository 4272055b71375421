// Every write path of the journal against injected faults: each write, sync or truncate in turn
// fails (an I/O error, a full disk), and the program is "killed" after each write in turn. After
// every fault the files are read through the engine's own file layer: the journal is sound, every
// day's sum is its trades' sum, the change is whole or absent (an import: whole trades from the
// start of the file), and success was never reported for a change that is not in the file. A path
// that reports a failure keeps what was typed, so the trader can save again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <climits>
#include <functional>
#include <map>

#include "import/import_test_util.h"
#include "journal/trade_writes.h"
#include "platform/error.h"
#include "settings/accounts.h"
#include "settings/db_maintenance.h"
#include "store/backup.h"
#include "store/p_dbmodule.h"
#include "support/fault_vfs.h"
#include "support/journal_fixture.h"
#include "support/temp_dir.h"

namespace {

using bmtest::FaultVfs;

// The journal through the engine's own layer, opened afresh.
class StockReader {
public:
    explicit StockReader(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, FaultVfs::stockName()) != SQLITE_OK)
            error_ = sqlite3_errmsg(db_);
    }
    ~StockReader() { sqlite3_close(db_); }
    // The first column of every row, or the engine's message.
    QStringList rows(const QString& sql) {
        if (!error_.isEmpty()) return {"error: " + error_};
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + sqlite3_errmsg(db_)};
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) out << QStringLiteral("error: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }
    // Every row of every table, in rowid order: the journal's whole content as one text.
    QString content() {
        QString all;
        // The journal's tables; the import history, which records how a run ended and when, is
        // checked for its agreement with them in faults().
        for (const QString& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                                         "('ImportRuns', 'ImportedTrades', 'ImportRunDays') ORDER BY name")) {
            const QStringList cols = rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
            QStringList quoted;
            for (const QString& c : cols) quoted << QStringLiteral("quote(\"%1\")").arg(c);
            all += table + ":" +
                   rows(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(" || '|' || "), table))
                       .join('\n') +
                   "\n";
        }
        return all;
    }
    // What no fault may leave behind; empty when the journal is sound.
    QStringList faults() {
        QStringList out;
        const QStringList check = rows("PRAGMA integrity_check");
        if (check != QStringList{"ok"}) out << "integrity: " + check.join("; ");
        const QStringList sums = rows(
            "SELECT d.Date || ': ' || IFNULL(d.SumTrades, 0) || ' vs ' || t.total FROM days d JOIN (SELECT d2.IdNoDays "
            "AS id, (SELECT TOTAL(SumTotal) FROM trades WHERE IdNoDays = d2.IdNoDays) AS total FROM days d2) t ON "
            "t.id = d.IdNoDays WHERE ABS(IFNULL(d.SumTrades, 0) - t.total) > 1e-6");
        if (!sums.isEmpty()) out << "day sums: " + sums.join("; ");
        const QStringList orphans = rows(
            "SELECT 'trade ' || IdNoTrade FROM trades WHERE IdNoDays NOT IN (SELECT IdNoDays FROM days) UNION ALL "
            "SELECT 'chart ' || IdNoDayChart FROM DayCharts WHERE IdNoDays NOT IN (SELECT IdNoDays FROM days)");
        if (!orphans.isEmpty()) out << "rows of a deleted day: " + orphans.join("; ");
        if (!rows("SELECT name FROM sqlite_master WHERE name = 'ImportedTrades'").isEmpty()) {
            // Every trade a run recorded is in the journal, and every run counts what it recorded.
            const QStringList history = rows(
                "SELECT 'recorded trade ' || IdNoTrade FROM ImportedTrades WHERE IdNoTrade NOT IN (SELECT IdNoTrade "
                "FROM trades) UNION ALL SELECT 'run ' || r.IdNoImportRun FROM ImportRuns r WHERE r.Stored <> "
                "(SELECT COUNT(*) FROM ImportedTrades i WHERE i.IdNoImportRun = r.IdNoImportRun)");
            if (!history.isEmpty()) out << "import history: " + history.join("; ");
        }
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

// The program's side of one run: the data module on the journal with a day current, its trades and
// charts listed, as the main window has them.
struct World {
    TdbModule dm;
    bmtest::RecordingSink sink;
    QString path;
    QString backupTarget;
    int day = 0, accountA = 0;  // the current day; the first account
    QStringList kept;           // what was typed and is gone after a reported failure

    explicit World(const QString& journal, const QString& backup) : path(journal), backupTarget(backup) {
        dm.qryDays.setSql(QStringLiteral("SELECT * FROM days ORDER BY Date"));
        dm.qryDays.open();
        dm.reopenDetails();
        dm.qryAccounts.open();
        accountA = firstAccount();
        day = dm.qryDays.asInteger("IdNoDays");
    }
    int firstAccount() {
        bm::Statement q(dm.conBrindlemark, QStringLiteral("SELECT MIN(IdNoAccount) FROM Accounts"));
        return q.step() ? bm::columnValue(q.handle(), 0).toInt() : 0;
    }
    // After a reported failure the data set still holds the typed values, in edit.
    void expectTyped(bm::DataSet& ds, const std::map<QString, QVariant>& typed) {
        if (!ds.isEditing()) kept << ds.objectName() + " left edit";
        for (const auto& [field, value] : typed)
            if (ds.value(field) != value) kept << ds.objectName() + "." + field + " lost";
    }
};

struct WritePath {
    const char* name;
    // Does the write; true when the program reported success. After a reported failure it checks
    // what the window would still show.
    std::function<bool(World&)> act;
    bool isImport = false;
    bool changesJournal = true;  // the sweep and the backup leave the content as it was
};

bool reported(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const bm::Error&) {
        return false;
    }
}

const char* const kTradovateHeader =
    "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
    "boughtTimestamp,soldTimestamp,duration\r\n";

QByteArray importFile() {
    QByteArray f = kTradovateHeader;
    // Two trades into an existing day of the import account (none), then new days.
    for (int i = 0; i < 6; ++i)
        f += QStringLiteral(
                 "MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$%1.25,03/%2/2025 09:31:04,03/%2/2025 09:35:10,4m\r\n")
                 .arg(i * 3 - 7)
                 .arg(3 + i / 2, 2, 10, QLatin1Char('0'))
                 .toUtf8();
    return f;
}

QString importPath(const World& w) { return QFileInfo(w.path).absolutePath() + "/export.csv"; }

bool runImportPath(World& w, bm::imp::ChunkLimits limits) {
    const auto outcome = bm::imp::runImport(bm::imp::Platform::Tradovate, importPath(w), "DD.MM.YYYY",
                                            w.dm.conBrindlemark, 0, w.sink, limits);
    // Success is "Import complete"; a run that did not end says why.
    const bool ok =
        outcome == bm::imp::Outcome::Completed && w.sink.shown == QStringList{"information: Import complete"};
    if (!ok && (w.sink.shown.size() != 1 || !w.sink.shown[0].startsWith("error: ")))
        w.kept << "the import ended without its error: " + w.sink.shown.join("; ");
    return ok;
}

const std::vector<WritePath>& paths() {
    static const std::vector<WritePath> all = {
        {"new trade with its day sum",
         [](World& w) {
             bm::DataSet& t = w.dm.qryTrades;
             t.append();
             t.setValue("Market", "ES");
             t.setValue("SumTotal", 37.5);
             t.setValue("Description", "typed");
             const bool ok = reported([&] { bm::saveTradeWithDaySum(w.dm.conBrindlemark, w.dm.qryDays, t); });
             if (!ok) w.expectTyped(t, {{"SumTotal", 37.5}, {"Description", "typed"}});
             return ok;
         }},
        {"edited trade",
         [](World& w) {
             bm::DataSet& t = w.dm.qryTrades;
             t.first();
             t.edit();
             t.setValue("SumTotal", -99.5);
             t.setValue("Description", "edited");
             const bool ok = reported([&] { bm::saveTradeWithDaySum(w.dm.conBrindlemark, w.dm.qryDays, t); });
             if (!ok) w.expectTyped(t, {{"SumTotal", -99.5}, {"Description", "edited"}});
             return ok;
         }},
        {"deleted trade",
         [](World& w) {
             return reported([&] { bm::deleteTradeWithDaySum(w.dm.conBrindlemark, w.dm.qryDays, w.dm.qryTrades); });
         }},
        {"all trades of a day",
         [](World& w) {
             return reported([&] { bm::deleteAllTradesWithDaySum(w.dm.conBrindlemark, w.dm.qryDays, w.dm.qryTrades); });
         }},
        {"day with its trades and charts",
         [](World& w) {
             return reported([&] {
                 bm::deleteDayWithDetails(w.dm.conBrindlemark, w.dm.qryDays, {&w.dm.qryTrades, &w.dm.qryCharts});
             });
         }},
        {"account with its days",
         [](World& w) { return reported([&] { bm::deleteAccountCascade(w.dm.conBrindlemark, w.accountA); }); }},
        {"import in one chunk",
         [](World& w) {
             return runImportPath(w, {1000, 1000000});
         },
         true},
        {"import in three chunks",
         [](World& w) {
             return runImportPath(w, {2, 1000000});
         },
         true},
        {"chart image",
         [](World& w) {
             bm::DataSet& c = w.dm.qryChartImage;
             c.setSql(QStringLiteral("SELECT * FROM DayCharts WHERE IdNoDayChart = :IdNoDayChart"));
             c.open();
             c.append();
             c.setValue("IdNoDays", w.day);
             c.setValue("Description", "typed chart");
             QByteArray png(20000, '\0');
             for (int i = 0; i < png.size(); ++i) png[i] = char(i * 7 + i / 13);
             c.setValue("DayChart", png);
             const bool ok = reported([&] { c.post(); });
             if (!ok) w.expectTyped(c, {{"Description", "typed chart"}, {"DayChart", png}});
             return ok;
         }},
        {"day note",
         [](World& w) {
             bm::DataSet& d = w.dm.qryDays;
             d.edit();
             const QByteArray note = "{\\rtf1\\ansi typed note " + QByteArray(3000, 'n') + "}";
             d.setValue("Notes", note);
             const bool ok = reported([&] { d.post(); });
             if (!ok) w.expectTyped(d, {{"Notes", note}});
             return ok;
         }},
        {"settings grid row",
         [](World& w) {
             bm::DataSet& m = w.dm.qryMarket;
             m.append();
             m.setValue("TickId", "CL");
             m.setValue("MarketName", "Crude oil");
             m.setValue("TickValue", 10.0);
             m.setValue("Cost", 4.5);
             m.setValue("TickSize", 0.01);
             const bool ok = reported([&] { m.post(); });
             if (!ok) w.expectTyped(m, {{"TickId", "CL"}, {"MarketName", "Crude oil"}});
             return ok;
         }},
        {"sweep", [](World& w) { return reported([&] { bm::sweepDatabaseFile(w.path); }); }, false, false},
        {"backup", [](World& w) { return reported([&] { bm::backupJournal(w.path, w.backupTarget); }); }, false, false},
    };
    return all;
}

// A small journal of two accounts: days with trades, charts and notes.
QByteArray buildTemplate(const bmtest::TempDocuments& docs) {
    const QString path = bmtest::makeJournal(docs);
    {
        bm::Database db;
        db.setPath(path);
        bmtest::addMarket(db, "ES", 12.5, 4.5, "E-mini S&P");
        bmtest::addMarket(db, "MES", 1.25, 0.74, "Micro E-mini S&P");
        const int a = bmtest::addAccount(db, "A"), b = bmtest::addAccount(db, "B");
        for (int d = 0; d < 5; ++d) {
            const double results[] = {12.5 * (d + 1), -7.25, 3.0 + d};
            double sum = 0;
            for (double r : results) sum += r;
            const int day = bmtest::addDay(db, QDate(2025, 2, 24).addDays(d), QStringLiteral("day %1").arg(d), sum,
                                           d < 3 ? a : b, "\"tag one\",two", "{\\rtf1 note}");
            for (double r : results) bmtest::addTrade(db, day, "ES", r);
            bmtest::addChart(db, day, "chart", QByteArray(1500, char('a' + d)));
        }
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct Tally {
    int runs = 0, reportedOk = 0, reportedFailure = 0, inconsistent = 0, failedButStored = 0;
};

class FaultSweep : public ::testing::Test {
protected:
    bmtest::TempDocuments docs;
    QByteArray journal;
    QString path, backup;

    void SetUp() override {
        journal = buildTemplate(docs);
        path = docs.file("SQBrindlemark.db");
        backup = docs.file("backup.db");
        docs.write("export.csv", importFile());
    }
    void reset() {
        for (const QString& f : {path, path + "-wal", path + "-shm", path + "-journal", backup, backup + ".part",
                                 backup + ".part-journal"})
            QFile::remove(f);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
    }

    struct Run {
        bool ok = false;
        QStringList kept;
        QString content;
        QStringList faults;
        QString backupContent;
        QStringList backupFaults;
    };
    // One run of the path with the layer armed as given, then the files read afresh.
    Run run(FaultVfs& vfs, const WritePath& p, FaultVfs::Mode mode, int n, int code, int* calls = nullptr) {
        reset();
        Run r;
        {
            World w(path, backup);
            vfs.arm(mode, n, code);
            r.ok = p.act(w);
            r.kept = w.kept;
            // The connection closes still under the fault: a crash drops what closing writes too.
        }
        if (calls) *calls = vfs.calls();
        vfs.disarm();
        StockReader reader(path);
        r.content = reader.content();
        r.faults = reader.faults();
        if (QFile::exists(backup)) {
            StockReader copy(backup);
            r.backupContent = copy.content();
            r.backupFaults = copy.faults();
        }
        return r;
    }
};

TEST_F(FaultSweep, EveryWritePathIsWholeOrAbsentAfterEveryFault) {
    FaultVfs vfs;
    struct Kind {
        const char* name;
        FaultVfs::Mode mode;
        int code;
    };
    const Kind kinds[] = {{"I/O error", FaultVfs::Mode::Fail, SQLITE_IOERR_WRITE},
                          {"disk full", FaultVfs::Mode::Fail, SQLITE_FULL},
                          {"stays full", FaultVfs::Mode::FailOnward, SQLITE_FULL},
                          {"kill", FaultVfs::Mode::Crash, 0}};
    reset();
    QString before;
    {
        StockReader reader(path);
        before = reader.content();
    }
    int points = 0, inconsistent = 0;
    std::map<QString, Tally> byKind;
    for (const WritePath& p : paths()) {
        SCOPED_TRACE(p.name);
        // The states a run may leave: as before, as after; for an import every whole-trade prefix,
        // taken from a run that commits each trade alone.
        QStringList allowed{before};
        int writes = 0, ops = 0;
        Run clean = run(vfs, p, FaultVfs::Mode::Crash, INT_MAX, 0, &writes);
        ASSERT_TRUE(clean.ok) << clean.kept.join("; ").toStdString();
        ASSERT_EQ(clean.faults, QStringList());
        run(vfs, p, FaultVfs::Mode::Fail, INT_MAX, 0, &ops);
        const QString after = clean.content;
        if (p.changesJournal) {
            ASSERT_TRUE(after != before);
        }
        if (p.isImport) {
            WritePath each = p;
            each.act = [&](World& w) {
                // Before each row every trade before it is committed, and at the end all of them.
                struct PrefixSink final : bm::imp::ImportSink {
                    QString path;
                    QStringList* out;
                    void look() { out->append(StockReader(path).content()); }
                    void progress(qint64, qint64) override {}
                    void processEvents() override { look(); }
                    void information(const QString&) override {}
                    void warning(const QString&) override {}
                    void error(const QString&) override {}
                    bool confirmOkCancel(const QString&) override { return false; }
                    void finished() override { look(); }
                } sink;
                sink.path = w.path;
                sink.out = &allowed;
                return bm::imp::runImport(bm::imp::Platform::Tradovate, importPath(w), "DD.MM.YYYY",
                                          w.dm.conBrindlemark, 0, sink, {1, 1000000}) == bm::imp::Outcome::Completed;
            };
            ASSERT_TRUE(run(vfs, each, FaultVfs::Mode::Off, 0, 0).ok);
        }
        allowed << after;
        for (const Kind& k : kinds) {
            Tally& t = byKind[k.name];
            const bool crash = k.mode == FaultVfs::Mode::Crash;
            const int last = crash ? writes : ops + 1;
            for (int n = crash ? 0 : 1; n <= last; ++n) {
                SCOPED_TRACE(QStringLiteral("%1 at %2").arg(k.name).arg(n).toStdString());
                const Run r = run(vfs, p, k.mode, n, k.code);
                ++points;
                ++t.runs;
                r.ok ? ++t.reportedOk : ++t.reportedFailure;
                QStringList wrong = r.faults;
                if (!allowed.contains(r.content)) wrong << "neither the journal before nor after the change";
                // A kill ends the program: what it would have said after the kill is not checked.
                if (!crash && r.ok && r.content != after) wrong << "success reported for a change not in the file";
                if (!crash && !r.ok) wrong << r.kept;
                // A killed backup never gets to put its copy in place; a failed one must not either.
                if (!crash && QFile::exists(backup) &&
                    (!r.ok || r.backupContent != before || !r.backupFaults.isEmpty()))
                    wrong << "a backup in place that is not a whole copy of the journal";
                if (!crash && !r.ok && r.content == after && p.changesJournal) ++t.failedButStored;
                if (!wrong.isEmpty()) {
                    ++inconsistent;
                    ++t.inconsistent;
                    ADD_FAILURE() << wrong.join("\n").toStdString();
                }
            }
        }
    }
    std::printf("fault sweep: %d write paths x fault points = %d runs, %d inconsistent\n", int(paths().size()), points,
                inconsistent);
    for (const auto& [kind, t] : byKind)
        std::printf(
            "  %-9s %5d runs: %d reported done, %d reported failed (%d of those stored all the same), "
            "%d inconsistent\n",
            qPrintable(kind), t.runs, t.reportedOk, t.reportedFailure, t.failedButStored, t.inconsistent);
    EXPECT_EQ(inconsistent, 0);
}

}  // namespace
