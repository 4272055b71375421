#include "store/import_history_schema.h"

#include "store/database.h"

namespace bm {

QStringList importHistorySchema() {
    return {
        // Started: local time as ISO 8601. Stored and Total grow with every trade the run writes,
        // in the same transaction. Status: "completed", "stopped" or "cancelled".
        "CREATE TABLE IF NOT EXISTS ImportRuns (IdNoImportRun INTEGER PRIMARY KEY, Started TEXT NOT NULL, "
        "Platform TEXT NOT NULL, FileName TEXT NOT NULL, IdNoAccount INTEGER NOT NULL, "
        "Stored INTEGER NOT NULL DEFAULT 0, Total REAL NOT NULL DEFAULT 0, Status TEXT NOT NULL, "
        "Message TEXT NOT NULL DEFAULT '', Undone TEXT)",
        // One row per trade a run stored, under the trade's own id; its day is kept too, so an id
        // that SQLite hands out again after a delete does not pass for the imported trade.
        // Identity: a 64-bit digest of the platform and the export's columns that name the trade.
        "CREATE TABLE IF NOT EXISTS ImportedTrades (IdNoTrade INTEGER PRIMARY KEY, "
        "IdNoImportRun INTEGER NOT NULL, IdNoDays INTEGER NOT NULL, IdNoAccount INTEGER NOT NULL, "
        "Identity INTEGER NOT NULL, EntryTime TEXT, ExitTime TEXT, MAE REAL, MFE REAL)",
        "CREATE INDEX IF NOT EXISTS importedtrades_by_run ON ImportedTrades (IdNoImportRun)",
        "CREATE INDEX IF NOT EXISTS importedtrades_by_identity ON ImportedTrades (IdNoAccount, Identity)",
        "CREATE INDEX IF NOT EXISTS importedtrades_by_day ON ImportedTrades (IdNoDays)",
        // The days a run created, with the description it gave them: undoing the run removes such
        // a day only while nothing else is on it.
        "CREATE TABLE IF NOT EXISTS ImportRunDays (IdNoImportRun INTEGER NOT NULL, IdNoDays INTEGER NOT NULL, "
        "Description TEXT, PRIMARY KEY (IdNoImportRun, IdNoDays))",
    };
}

void ensureImportHistorySchema(Database& db) {
    // A write-protected journal is browsed as it is; its first import reports the engine's error.
    if (hasImportHistory(db) || db.isReadOnly()) return;
    createImportHistorySchema(db);
}

void createImportHistorySchema(Database& db) {
    if (hasImportHistory(db)) return;
    Database::Transaction tx(db);
    for (const QString& sql : importHistorySchema()) db.exec(sql);
    tx.commit();
}

bool hasImportHistory(Database& db) {
    Statement q(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                   "('ImportRuns', 'ImportedTrades', 'ImportRunDays')"));
    return q.step() && columnValue(q.handle(), 0).toInt() == 3;
}

}  // namespace bm
