#pragma once
#include <QString>

namespace bm {

class Database;
class DataSet;

// One-shot migrations: the flag in Startup.ini is written "False" first, so a migration that
// fails is not tried again at the next start.
void restructureDaysDatabase(Database& db, const QString& startupIni);
void restructureAccountsDatabase(Database& db, const QString& startupIni);

bool indexExists(DataSet& qryTemp, const QString& indexName);
// Creates the five secondary indexes that are missing, in their fixed order.
void initializeIndexes(DataSet& qryTemp);

}  // namespace bm
