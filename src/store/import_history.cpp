/*
 * Reads and rewrites the import history tables. readRuns builds each run's record with a live
 * count of its trades still in the journal. undoImportRun removes a run's surviving trades and
 * then recomputes or drops the days it touched, all inside one transaction, and the forget
 * functions prune records when trades, days or accounts are deleted by hand. ImportRecorder writes
 * a single run as an import goes on: beginRun must come first, because recordTrade, writeTotals,
 * recordCreatedDay and finishRun all use the run id it stores.
 */
#include "store/import_history.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>

#include "platform/error.h"
#include "store/database.h"
#include "store/import_history_schema.h"

namespace bm {

namespace {

// Seconds precision with no zone: the local-time form that the Started and Undone columns hold.
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

// A recorded trade counts while a trade of its id is on its day: an id handed out again for a
// trade elsewhere is not it.
const char* const kRemainingOfRun =
    "(SELECT COUNT(*) FROM ImportedTrades i JOIN trades t ON t.IdNoTrade = i.IdNoTrade AND t.IdNoDays = i.IdNoDays "
    "WHERE i.IdNoImportRun = r.IdNoImportRun)";

// `where` is spliced in as %2 between the join and the ORDER BY, so it must be empty or a whole
// WHERE clause whose ? placeholders match `args` in order; kRemainingOfRun goes in as %1 and
// refers to the alias r.
QList<ImportRunRecord> readRuns(Database& db, const QString& where, const QVariantList& args) {
    Statement q(db, QStringLiteral("SELECT r.IdNoImportRun, r.Started, r.Platform, r.FileName, r.IdNoAccount, "
                                   "a.Description, r.Stored, %1, r.Total, r.Status, r.Message, r.Undone "
                                   "FROM ImportRuns r LEFT JOIN Accounts a ON a.IdNoAccount = r.IdNoAccount %2 "
                                   "ORDER BY r.IdNoImportRun")
                        .arg(QLatin1String(kRemainingOfRun), where));
    q.bind(args);
    QList<ImportRunRecord> out;
    // Column indexes follow the SELECT list, with 7 being the remaining-count subquery. An account
    // with no Accounts row yields a null Description, so accountName comes out empty.
    while (q.step()) {
        sqlite3_stmt* s = q.handle();
        ImportRunRecord r;
        r.id = sqlite3_column_int64(s, 0);
        r.started = columnValue(s, 1).toString();
        r.platform = columnValue(s, 2).toString();
        r.file = columnValue(s, 3).toString();
        r.account = sqlite3_column_int(s, 4);
        r.accountName = columnValue(s, 5).toString();
        r.stored = sqlite3_column_int64(s, 6);
        r.remaining = sqlite3_column_int64(s, 7);
        r.total = sqlite3_column_double(s, 8);
        r.status = columnValue(s, 9).toString();
        r.message = columnValue(s, 10).toString();
        r.undone = columnValue(s, 11).toString();
        out << r;
    }
    return out;
}

}  // namespace

QList<ImportRunRecord> listImportRuns(Database& db) {
    // A journal lacking any of the three tables has no history: the result is empty rather than a
    // failing query.
    if (!hasImportHistory(db)) return {};
    return readRuns(db, QString(), {});
}

std::optional<ImportRunRecord> findImportRun(Database& db, qint64 id) {
    if (!hasImportHistory(db)) return std::nullopt;
    const QList<ImportRunRecord> runs = readRuns(db, QStringLiteral("WHERE r.IdNoImportRun = ?"), {id});
    if (runs.isEmpty()) return std::nullopt;
    return runs.first();
}

UndoSummary undoImportRun(Database& db, qint64 id, bool apply) {
    // Checked before the transaction opens, so a missing run throws without touching any table.
    if (!findImportRun(db, id)) throw Error(QStringLiteral("There is no import with the number %1").arg(id));
    UndoSummary sum;
    // With `apply` false, commit is skipped and the transaction's end discards every step below,
    // while `sum` still reports what would have happened.
    Database::Transaction tx(db);
    const QVariantList run{id};
    // The days whose sums change: those of the trades that go, and those the run created.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS UndoDays (IdNoDays INTEGER PRIMARY KEY)"));
    // The temp table can survive an earlier call on the same connection, so it is emptied before
    // use.
    db.exec(QStringLiteral("DELETE FROM temp.UndoDays"));
    // The days must be collected before the delete below, since afterwards the join finds none of
    // the run's trades.
    db.exec(QStringLiteral("INSERT OR IGNORE INTO temp.UndoDays SELECT i.IdNoDays FROM ImportedTrades i JOIN trades t "
                           "ON t.IdNoTrade = i.IdNoTrade AND t.IdNoDays = i.IdNoDays WHERE i.IdNoImportRun = ?"),
            run);
    db.exec(QStringLiteral("INSERT OR IGNORE INTO temp.UndoDays SELECT IdNoDays FROM ImportRunDays "
                           "WHERE IdNoImportRun = ?"),
            run);
    // Joining on the day as well keeps a reused trade id on another day from being deleted.
    // changes() is read right after, so it counts only this delete.
    db.exec(QStringLiteral("DELETE FROM trades WHERE IdNoTrade IN (SELECT i.IdNoTrade FROM ImportedTrades i JOIN "
                           "trades t ON t.IdNoTrade = i.IdNoTrade AND t.IdNoDays = i.IdNoDays "
                           "WHERE i.IdNoImportRun = ?)"),
            run);
    sum.trades = db.changes();
    // Also drops the records of the run's trades that were already gone.
    db.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoImportRun = ?"), run);
    // As the trade commands do: the day's sum is the sum of the trades it keeps.
    db.exec(
        QStringLiteral("UPDATE days SET SumTrades = (SELECT TOTAL(SumTotal) FROM trades t "
                       "WHERE t.IdNoDays = days.IdNoDays) WHERE IdNoDays IN (SELECT IdNoDays FROM temp.UndoDays)"));
    // ?1 binds the single id twice. IS also matches NULL, so a day created with no description
    // still qualifies. Example: if the run created day 12 as "Imported" and a note was later
    // added, day 12 stays but its SumTrades is rewritten from its remaining trades.
    db.exec(QStringLiteral(
                "DELETE FROM days WHERE IdNoDays IN (SELECT IdNoDays FROM ImportRunDays WHERE IdNoImportRun = ?1) "
                "AND NOT EXISTS (SELECT 1 FROM trades t WHERE t.IdNoDays = days.IdNoDays) "
                "AND NOT EXISTS (SELECT 1 FROM DayCharts c WHERE c.IdNoDays = days.IdNoDays) "
                "AND (Notes IS NULL OR LENGTH(Notes) = 0) AND (Tags IS NULL OR Tags = '') "
                "AND Description IS (SELECT d.Description FROM ImportRunDays d WHERE d.IdNoImportRun = ?1 "
                "AND d.IdNoDays = days.IdNoDays)"),
            run);
    sum.daysRemoved = db.changes();
    {
        // Counted after the removal, so if 5 days were affected and 2 removed, daysKept is 3.
        Statement kept(db, QStringLiteral("SELECT COUNT(*) FROM days WHERE IdNoDays IN "
                                          "(SELECT IdNoDays FROM temp.UndoDays)"));
        if (kept.step()) sum.daysKept = sqlite3_column_int64(kept.handle(), 0);
    }
    db.exec(QStringLiteral("DELETE FROM ImportRunDays WHERE IdNoImportRun = ?"), run);
    // The run stays listed, now stamped with the time it was undone.
    db.exec(QStringLiteral("UPDATE ImportRuns SET Undone = ? WHERE IdNoImportRun = ?"), {nowText(), id});
    // Emptied again so the temp table carries nothing between calls.
    db.exec(QStringLiteral("DELETE FROM temp.UndoDays"));
    if (apply) tx.commit();
    return sum;
}

// Drops the records of trades this day no longer holds; the run-day link goes only once the day
// itself no longer exists.
void forgetDeletedImportedTrades(Database& db, qint64 dayId) {
    if (!hasImportHistory(db)) return;
    db.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoDays = ?1 AND IdNoTrade NOT IN "
                           "(SELECT IdNoTrade FROM trades WHERE IdNoDays = ?1)"),
            {dayId});
    db.exec(QStringLiteral("DELETE FROM ImportRunDays WHERE IdNoDays = ?1 AND NOT EXISTS "
                           "(SELECT 1 FROM days WHERE IdNoDays = ?1)"),
            {dayId});
}

void forgetImportedTradesOfAccount(Database& db, int accountId) {
    if (!hasImportHistory(db)) return;
    // Finds the account's days through the days table, so it must run while those days still
    // exist.
    const QString ofAccount = QStringLiteral("IdNoDays IN (SELECT IdNoDays FROM days WHERE IdNoAccount = ?)");
    db.exec(QStringLiteral("DELETE FROM ImportedTrades WHERE ") + ofAccount, {accountId});
    db.exec(QStringLiteral("DELETE FROM ImportRunDays WHERE ") + ofAccount, {accountId});
}

// ---------------------------------------------------------------------------- recorder

ImportRecorder::~ImportRecorder() {
    // SQLite accepts finalizing a null handle, so slots never prepared need no check.
    for (sqlite3_stmt* s : {insertTrade_, addToRun_, recorded_, count_}) sqlite3_finalize(s);
}

// Each slot is prepared on first use and kept for later calls; a failed prepare goes to
// db_.fail().
sqlite3_stmt* ImportRecorder::statement(sqlite3_stmt*& kept, const char* sql) {
    if (!kept && sqlite3_prepare_v3(db_.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK)
        db_.fail();
    return kept;
}

qint64 ImportRecorder::beginRun(const QString& platform, const QString& file, int account) {
    // Stores only the file's name, not its folder; the status stays 'stopped' until finishRun
    // changes it.
    db_.exec(QStringLiteral("INSERT INTO ImportRuns (Started, Platform, FileName, IdNoAccount, Stored, Total, Status, "
                            "Message) VALUES (?, ?, ?, ?, 0, 0, 'stopped', '')"),
             {nowText(), platform, QFileInfo(file).fileName(), account});
    run_ = db_.lastInsertRowId();
    account_ = account;
    return run_;
}

// The statement is reused, so every call binds all nine parameters and nothing carries over from
// the previous trade.
void ImportRecorder::recordTrade(const Trade& t) {
    sqlite3_stmt* ins = statement(insertTrade_,
                                  "INSERT INTO ImportedTrades (IdNoTrade, IdNoImportRun, IdNoDays, IdNoAccount, "
                                  "Identity, EntryTime, ExitTime, MAE, MFE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                  // A record left by a trade whose id the journal handed out again.
                                  "ON CONFLICT (IdNoTrade) DO UPDATE SET IdNoImportRun = excluded.IdNoImportRun, "
                                  "IdNoDays = excluded.IdNoDays, IdNoAccount = excluded.IdNoAccount, "
                                  "Identity = excluded.Identity, EntryTime = excluded.EntryTime, "
                                  "ExitTime = excluded.ExitTime, MAE = excluded.MAE, MFE = excluded.MFE");
    sqlite3_bind_int64(ins, 1, t.tradeId);
    sqlite3_bind_int64(ins, 2, run_);
    sqlite3_bind_int64(ins, 3, t.dayId);
    sqlite3_bind_int64(ins, 4, account_);
    // Identities at or above 2^63 are stored as negative values; countInJournal applies the same
    // cast, so the values still match.
    sqlite3_bind_int64(ins, 5, qint64(t.identity));
    // A null QString binds NULL while an empty one binds empty text; SQLITE_TRANSIENT makes SQLite
    // copy the bytes because `u` dies when the lambda returns.
    auto text = [&](int i, const QString& v) {
        if (v.isNull()) {
            sqlite3_bind_null(ins, i);
            return;
        }
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(ins, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    auto number = [&](int i, const std::optional<double>& v) {
        if (v)
            sqlite3_bind_double(ins, i, *v);
        else
            sqlite3_bind_null(ins, i);
    };
    text(6, t.entryTime);
    text(7, t.exitTime);
    number(8, t.mae);
    number(9, t.mfe);
    db_.run(ins);
}

void ImportRecorder::writeTotals() {
    // Skips the write when nothing was added since the last commit, e.g. written_ is (3, 120.5)
    // and no trade has been stored since.
    if (std::pair(stored_, total_) == written_) return;
    sqlite3_stmt* set = statement(addToRun_, "UPDATE ImportRuns SET Stored = ?1, Total = ?2 WHERE IdNoImportRun = ?3");
    sqlite3_bind_int64(set, 1, stored_);
    sqlite3_bind_double(set, 2, total_);
    sqlite3_bind_int64(set, 3, run_);
    db_.run(set);
}

// REPLACE keeps only the last description when the same day is recorded twice in one run.
void ImportRecorder::recordCreatedDay(qint64 dayId, const QString& description) {
    db_.exec(QStringLiteral("INSERT OR REPLACE INTO ImportRunDays (IdNoImportRun, IdNoDays, Description) "
                            "VALUES (?, ?, ?)"),
             {run_, dayId, description});
}

void ImportRecorder::finishRun(const QString& status, const QString& message) {
    db_.exec(QStringLiteral("UPDATE ImportRuns SET Status = ?, Message = ? WHERE IdNoImportRun = ?"),
             {status, message, run_});
}

// True as soon as one record of the account exists.
bool ImportRecorder::anyRecorded(int account) {
    Statement q(db_, QStringLiteral("SELECT 1 FROM ImportedTrades WHERE IdNoAccount = ? LIMIT 1"));
    q.bind({account});
    return q.step();
}

qint64 ImportRecorder::countInJournal(int account, quint64 identity) {
    auto count = [&](sqlite3_stmt* q) {
        sqlite3_bind_int64(q, 1, account);
        sqlite3_bind_int64(q, 2, qint64(identity));
        qint64 n = 0;
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_ROW) n = sqlite3_column_int64(q, 0);
        // Reset comes before fail so the kept statement can be used again even after an error.
        sqlite3_reset(q);
        if (rc != SQLITE_ROW) db_.fail();
        return n;
    };
    // Most trades of a file are new: the index alone tells, and only a trade it knows is checked
    // against the trades still in the journal.
    if (count(statement(recorded_, "SELECT COUNT(*) FROM ImportedTrades WHERE IdNoAccount = ?1 AND Identity = ?2")) ==
        0)
        return 0;
    // Only a known identity reaches this join, which counts the trades whose id is still on the
    // recorded day.
    return count(statement(count_,
                           "SELECT COUNT(*) FROM ImportedTrades i JOIN trades t ON t.IdNoTrade = i.IdNoTrade "
                           "AND t.IdNoDays = i.IdNoDays WHERE i.IdNoAccount = ?1 AND i.Identity = ?2"));
}

}  // namespace bm
