#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include "store/database.h"
#include "support/temp_dir.h"

namespace bmtest {

// Creates <docs.home()>/SQBrindlemark.db with the six tables (legacy: days without IdNoAccount,
// Accounts without isActive). Returns the file's path.
QString makeJournal(const TempDocuments& docs, bool legacy = false);

// Each insert returns the new row's id (the rowid for Setups). Empty texts and blobs are stored
// as NULL, as the journal's own writers leave them.
int addAccount(bm::Database& db, const QString& name, int isActive = 1);
int addMarket(bm::Database& db, const QString& tickId, double tickValue, double cost, const QString& name = {},
              double tickSize = 0.25);
int addSetup(bm::Database& db, const QString& name, const QString& description = {});
int addDay(bm::Database& db, const QDate& date, const QString& description = {}, double sum = 0, int account = 0,
           const QString& tags = {}, const QByteArray& notes = {});
int addTrade(bm::Database& db, int dayId, const QString& market, double total, double fees = 0, int contScalp = 1,
             int ticksScalp = 0, int contRunner = 0, int ticksRunner = 0, bool isLong = true,
             const QString& setup = {});
int addChart(bm::Database& db, int dayId, const QString& description, const QByteArray& image = {});
int countRows(bm::Database& db, const QString& table, const QString& where = {});

}  // namespace bmtest
