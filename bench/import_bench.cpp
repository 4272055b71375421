/*
 * Times the NinjaTrader import against a floor made of the same rows inserted directly. Each case
 * writes a generated semicolon export to a temporary folder and runs runImport through a sink that
 * collects any message. It then checks the trade count, reads the imported trades and their
 * records back with ImportedRows, and times reinserting them in one transaction, deleting the
 * copies after each timing. JournalRestore is built first in each case and saves the highest ids
 * and the day sums, so its destructor removes what the case wrote on every return. foldLog runs
 * before each timed part, and the first of runs+1 passes is dropped before the medians are taken.
 */
#include "import_bench.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "import/import_run.h"
#include "platform/error.h"
#include "store/database.h"
#include "store/import_history_schema.h"

namespace bench {

namespace {

// Lines per export: at twenty a day that is 500 weekdays of trades. Both cases compare the rows
// the import adds against this number.
constexpr int kTrades = 10000;

// Keeps every message the import shows except the closing notice, so a non-empty shown means the
// run met something. A confirmation is answered Cancel after its text is kept, which also fails
// the case.
class QuietSink final : public bm::imp::ImportSink {
public:
    QString shown;
    void progress(qint64, qint64) override {}
    void processEvents() override {}
    void information(const QString& t) override {
        if (t != QLatin1String("Import complete")) shown += t;
    }
    void warning(const QString& t) override { shown += t; }
    void error(const QString& t) override { shown += t; }
    bool confirmOkCancel(const QString& t) override {
        shown += t;
        return false;
    }
    void finished() override {}
};

// Steps sql once and returns the first column of the first row, or -1 when the query yields no
// row; the reset lets the statement run again.
qint64 count(bm::Database& db, const char* sql) {
    sqlite3_stmt* s = db.prepare(QString::fromLatin1(sql));
    const qint64 n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_reset(s);
    return n;
}

// Twenty trades a weekday from January 2025 on, in the European shape (";" and decimal commas).
// The platform's account column tells one export's trades from another's.
void writeExport(const QString& path, const QString& platformAccount = QStringLiteral("Sim101")) {
    QFile f(path);
    // On an open failure nothing is written and nothing is reported here; the checks after the
    // import are what catch it.
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(
        "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;Exit time;"
        "Entry name;Exit name;Profit;Cum. net profit;Commission;MAE;MFE;ETD;Bars;\r\n");
    QDate day(2025, 1, 1);
    for (int i = 0; i < kTrades; ++i) {
        // A new day every twenty trades, stepping past Saturday and Sunday. 1 January 2025 is a
        // Wednesday, so trades 1 to 20 fall on 2 January, 21 to 40 on 3 January and 41 to 60 on
        // Monday 6 January.
        if (i % 20 == 0) {
            day = day.addDays(1);
            while (day.dayOfWeek() > 5) day = day.addDays(1);
        }
        // ticks runs from -5 to 7, and the exit moves that many ticks in the position's favour, so
        // Profit is ticks × 1.25 × Qty. For i = 1: Long, Qty 2, ticks -4, entry 4500,50, exit
        // 4499,50 and profit -10,00.
        const int ticks = i % 13 - 5;
        const double entry = 4500.25 + (i % 40) * 0.25;
        // Each arg fills the lowest placeholder still left, so the account goes into %9 last; %7
        // is the minute i % 60, padded to two digits.
        const QString line =
            QStringLiteral(
                "%1;MES 03-25;%9;;%2;%3;%4;%5;%6 10:%7:04;%6 10:%7:59;Entry;Exit;%8 $;0 $;0,62 $;0 $;0 $;0 "
                "$;3;\r\n")
                .arg(i + 1)
                .arg(i % 2 ? QStringLiteral("Long") : QStringLiteral("Short"))
                .arg(1 + i % 3)
                .arg(QString::number(entry, 'f', 2).replace('.', ','))
                .arg(QString::number(entry + (i % 2 ? ticks : -ticks) * 0.25, 'f', 2).replace('.', ','))
                .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                .arg(i % 60, 2, 10, QLatin1Char('0'))
                .arg(QString::number(ticks * 1.25 * (1 + i % 3), 'f', 2).replace('.', ','))
                .arg(platformAccount);
        f.write(line.toUtf8());
    }
}

// The rows an import run wrote, read back: each trade with the columns the import writes, in its
// order, and the record that names it in the export.
class ImportedRows {
public:
    // Copies every column value of each trade above afterId and its import record, so the values
    // outlive the statement. values_ holds them row after row: kTradeCount trade values, then
    // kRecordCount record values per trade.
    ImportedRows(bm::Database& db, qint64 afterId) {
        sqlite3_stmt* s = db.prepare(QString::fromLatin1("SELECT %1, %2 FROM trades t JOIN ImportedTrades i "
                                                         "ON i.IdNoTrade = t.IdNoTrade WHERE t.IdNoTrade > ? "
                                                         "ORDER BY t.IdNoTrade")
                                         .arg(qualified("t.", kTradeColumns), qualified("i.", kRecordColumns)));
        sqlite3_bind_int64(s, 1, afterId);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < kTradeCount + kRecordCount; ++c)
                values_.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
        sqlite3_reset(s);
    }
    ~ImportedRows() {
        for (sqlite3_value* v : values_) sqlite3_value_free(v);
    }
    // Each instance frees the duplicated values it holds, so a copy would free them twice.
    ImportedRows(const ImportedRows&) = delete;
    ImportedRows& operator=(const ImportedRows&) = delete;

    // The least work for the same rows: every trade and its record inserted with two prepared
    // statements in a single transaction, no day look-up, no day sum, nothing to parse. Without
    // the records: the trades alone, as a journal without an import history would take them.
    int insertAll(bm::Database& db, bool records = true) const {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_stmt* trade =
            db.prepare(QString::fromLatin1("INSERT INTO trades (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(kTradeColumns)));
        // The record's first column is the new trade's id, so the record values bind from position
        // 2.
        sqlite3_stmt* record = db.prepare(
            QString::fromLatin1("INSERT INTO ImportedTrades (IdNoTrade, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kRecordColumns)));
        int n = 0;
        // i steps over a whole row of values at a time; n counts rows, whether or not records are
        // written.
        for (size_t i = 0; i < values_.size(); i += kTradeCount + kRecordCount, ++n) {
            for (int c = 0; c < kTradeCount; ++c) sqlite3_bind_value(trade, c + 1, values_[i + size_t(c)]);
            db.run(trade);
            if (!records) continue;
            // The record points at the trade just inserted, so each copied record stays linked to
            // its copied trade and not to the row it was read from.
            sqlite3_bind_int64(record, 1, db.lastInsertRowId());
            for (int c = 0; c < kRecordCount; ++c)
                sqlite3_bind_value(record, c + 2, values_[i + size_t(kTradeCount + c)]);
            db.run(record);
        }
        db.exec(QStringLiteral("COMMIT"));
        return n;
    }

private:
    // Prefixes each name in a list split on exactly ", ": ("t.", "IdNoDays, Market") gives
    // "t.IdNoDays, t.Market".
    static QString qualified(const char* table, const char* columns) {
        QStringList out;
        for (const QString& c : QString::fromLatin1(columns).split(QStringLiteral(", ")))
            out << QLatin1String(table) + c;
        return out.join(QStringLiteral(", "));
    }
    // kTradeCount must equal the names here and the nine placeholders in insertAll. kRecordCount
    // must equal the names in kRecordColumns, which with IdNoTrade fill that insert's nine
    // placeholders.
    static constexpr const char* kTradeColumns =
        "IdNoDays, Market, PriceEntry, PriceTargetScalp, SumTotal, LongOrShort, TicksScalp, ContScalp, SumFees";
    static constexpr int kTradeCount = 9;
    static constexpr const char* kRecordColumns =
        "IdNoImportRun, IdNoDays, IdNoAccount, Identity, EntryTime, ExitTime, MAE, MFE";
    static constexpr int kRecordCount = 8;
    std::vector<sqlite3_value*> values_;
};

// Folds the log back into the file outside the timings, so that each timed part pays for its
// own writes only, as it would in a journal whose log was folded by the commits before.
void foldLog(bm::Database& db) {
    // A passive checkpoint copies what it can without waiting on other connections; its result is
    // not checked.
    sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace

namespace {

// The import case writes some 200,000 trades over its runs; the cases after it measure the
// journal as it was, not one of several times as many trades.
class JournalRestore {
public:
    explicit JournalRestore(bm::Database& db)
        : db_(db),
          maxTrade_(count(db, "SELECT IFNULL(MAX(IdNoTrade), 0) FROM trades")),
          maxDay_(count(db, "SELECT IFNULL(MAX(IdNoDays), 0) FROM days")) {
        // The import history tables are created before ImportRuns is read, so its maximum can be
        // taken on a journal that has none yet.
        bm::createImportHistorySchema(db_);
        maxRun_ = count(db_, "SELECT IFNULL(MAX(IdNoImportRun), 0) FROM ImportRuns");
        // Imports add to the sums of days that already existed, so the sums are saved. A table
        // left behind by an earlier case whose restore failed is dropped first, so that CREATE
        // does not fail.
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.bench_day_sums"));
        db_.exec(QStringLiteral("CREATE TEMP TABLE bench_day_sums AS SELECT IdNoDays, SumTrades FROM days"));
    }
    // Runs at every return of a case, failures included. Rows above the saved maxima go in one
    // transaction, so a failure leaves the journal as the case left it.
    ~JournalRestore() {
        try {
            bm::Database::Transaction tx(db_);
            db_.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade > ?"), {maxTrade_});
            db_.exec(QStringLiteral("DELETE FROM days WHERE IdNoDays > ?"), {maxDay_});
            db_.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoImportRun > ?"), {maxRun_});
            db_.exec(QStringLiteral("DELETE FROM ImportRunDays WHERE IdNoImportRun > ?"), {maxRun_});
            db_.exec(QStringLiteral("DELETE FROM ImportRuns WHERE IdNoImportRun > ?"), {maxRun_});
            // Only days whose sum changed are set back; IS NOT also counts NULL against a value as
            // a change. Days the case added were deleted above.
            db_.exec(
                QStringLiteral("UPDATE days SET SumTrades = (SELECT b.SumTrades FROM temp.bench_day_sums b "
                               "WHERE b.IdNoDays = days.IdNoDays) WHERE SumTrades IS NOT (SELECT b.SumTrades "
                               "FROM temp.bench_day_sums b WHERE b.IdNoDays = days.IdNoDays)"));
            tx.commit();
            db_.exec(QStringLiteral("DROP TABLE temp.bench_day_sums"));
            foldLog(db_);
        } catch (const bm::Error& e) {
            // The figures after this case would describe another journal: say so beside them.
            std::fprintf(stderr, "import_nt8: the journal could not be put back: %s\n", qPrintable(e.text()));
        }
    }

private:
    bm::Database& db_;
    // maxRun_ is read in the body, after the schema exists, unlike the two maxima set in the
    // initializer list.
    qint64 maxTrade_, maxDay_, maxRun_ = 0;
};

}  // namespace

// Pass 0 warms the caches and is dropped. Each pass times the import, then times reinserting the
// 10,000 trades it wrote, first with their records and then without. Both copies are deleted by
// id, so only the import's own rows stay until JournalRestore removes them.
ImportFigures measureImportNt8(bm::Database& db, int runs) {
    ImportFigures r;
    const JournalRestore restore(db);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/trades.csv");
    // The lowest account id, or 0 in a journal without accounts.
    const qint64 account = count(db, "SELECT IFNULL(MIN(IdNoAccount), 0) FROM Accounts");
    std::vector<double> ours, limit, tradesAlone;
    for (int i = 0; i <= runs; ++i) {
        // Each run a new export of the account, as a trader imports each day's: the look-up for
        // trades already in the journal runs, and finds none.
        writeExport(path, QStringLiteral("Sim%1").arg(101 + i));
        const qint64 before = count(db, "SELECT COUNT(*) FROM trades");
        QuietSink sink;
        foldLog(db);
        const double o = timeMs([&] {
            bm::imp::runImport(bm::imp::Platform::NinjaTrader, path, QStringLiteral("DD.MM.YYYY"), db, int(account),
                               sink);
        });
        const qint64 added = count(db, "SELECT COUNT(*) FROM trades") - before;
        // Any message, or any count other than 10,000, ends the case at once; the medians stay 0
        // and failure says why.
        if (!sink.shown.isEmpty() || added != kTrades) {
            r.failure =
                QStringLiteral("the import wrote %1 of %2 trades; shown: %3").arg(added).arg(kTrades).arg(sink.shown);
            return r;
        }
        const qint64 maxId = count(db, "SELECT MAX(IdNoTrade) FROM trades");
        // The import's trades are taken to be the 10,000 highest ids.
        const ImportedRows rows(db, maxId - kTrades);
        int got = 0;
        foldLog(db);
        const double l = timeMs([&] { got = rows.insertAll(db); });
        // The copies are removed before the next timing, so the trades-alone part starts from the
        // same journal.
        db.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoTrade > ?"), {maxId});
        db.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade > ?"), {maxId});
        foldLog(db);
        // Its count is not checked; got from the insert with records stands for both.
        const double t = timeMs([&] { rows.insertAll(db, false); });
        db.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade > ?"), {maxId});
        if (got != kTrades) {
            r.failure = QStringLiteral("the limit read %1 of %2 trades").arg(got).arg(kTrades);
            return r;
        }
        if (i == 0) continue;  // warm-up
        ours.push_back(o);
        limit.push_back(l);
        tradesAlone.push_back(t);
    }
    r.oursMs = median(ours);
    r.limitMs = median(limit);
    r.tradesAloneMs = median(tradesAlone);
    r.trades = kTrades;
    return r;
}

// The first import is untimed and writes the export under the account name Again; its rows become
// the limit's source. Each pass then imports the same file with Skip and must write nothing and
// show nothing. The limit times inserting the 10,000 rows the import left out, and tradesAloneMs
// stays -1.
ImportFigures measureImportDuplicates(bm::Database& db, int runs) {
    ImportFigures r;
    const JournalRestore restore(db);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/trades.csv");
    writeExport(path, QStringLiteral("Again"));
    const qint64 account = count(db, "SELECT IFNULL(MIN(IdNoAccount), 0) FROM Accounts");
    bm::imp::ImportOptions options;
    options.dateFormat = QStringLiteral("DD.MM.YYYY");
    options.account = int(account);
    QuietSink first;
    // Read before the first import, so ImportedRows picks up exactly that import's trades.
    const qint64 beforeFirst = count(db, "SELECT IFNULL(MAX(IdNoTrade), 0) FROM trades");
    bm::imp::runImport(bm::imp::Platform::NinjaTrader, path, options, db, first);
    if (!first.shown.isEmpty()) {
        r.failure = QStringLiteral("the first import showed: %1").arg(first.shown);
        return r;
    }
    const ImportedRows rows(db, beforeFirst);
    // The same file again: every trade is found, none is written (the trader's No).
    options.duplicates = bm::imp::Duplicates::Skip;
    std::vector<double> ours, limit;
    for (int i = 0; i <= runs; ++i) {
        const qint64 before = count(db, "SELECT COUNT(*) FROM trades");
        QuietSink sink;
        foldLog(db);
        const double o = timeMs([&] { bm::imp::runImport(bm::imp::Platform::NinjaTrader, path, options, db, sink); });
        if (!sink.shown.isEmpty() || count(db, "SELECT COUNT(*) FROM trades") != before) {
            r.failure = QStringLiteral("the second import wrote trades or showed: %1").arg(sink.shown);
            return r;
        }
        const qint64 maxId = count(db, "SELECT MAX(IdNoTrade) FROM trades");
        foldLog(db);
        const double l = timeMs([&] { rows.insertAll(db); });
        db.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoTrade > ?"), {maxId});
        db.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade > ?"), {maxId});
        if (i == 0) continue;  // warm-up
        ours.push_back(o);
        limit.push_back(l);
    }
    r.oursMs = median(ours);
    r.limitMs = median(limit);
    r.trades = kTrades;
    return r;
}

}  // namespace bench
