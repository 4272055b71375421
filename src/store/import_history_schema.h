#pragma once
// The tables that keep the history of imports beside the journal's own: the runs, the trades each
// run stored with their identity in the export, and the days a run created. The journal's tables
// stay as they are, so any version still reads the file.
#include <QStringList>

namespace bm {

class Database;

// CREATE TABLE / INDEX IF NOT EXISTS: safe on every start and on a journal of any age.
QStringList importHistorySchema();
// At start-up and in the setup step; leaves a write-protected journal alone.
void ensureImportHistorySchema(Database& db);
// Before an import: a journal that refuses writes says so with the engine's message.
void createImportHistorySchema(Database& db);
// The journal has the tables (an older file may not, until the next start-up).
bool hasImportHistory(Database& db);

}  // namespace bm
