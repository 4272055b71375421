/*
 * Upgrades an older journal in place by adding a column missing from the days or accounts table
 * and creating the secondary indexes the views seek by. Each column upgrade clears its flag in the
 * startup file, reads the table's column list, and alters the table only when the column is
 * absent. Index creation asks the catalogue about each name in turn through the one scratch data
 * set, closing it before every new statement.
 */
#include "store/maintenance.h"

#include "platform/profile.h"
#include "store/database.h"
#include "store/dataset.h"

namespace bm {
namespace {

void restructure(Database& db, const QString& startupIni, const QString& section, const QString& table,
                 const QString& column, const QString& alter) {
    profileWrite(startupIni, section, QStringLiteral("Restructure"), QStringLiteral("False"));
    DataSet info(db, QStringLiteral("qryInfo"));
    info.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    info.open();
    bool found = false;
    for (info.first(); !info.eof(); info.next()) {
        // Column names are compared without case, as the engine treats them, so a column spelled
        // "idnoaccount" counts as present.
        if (info.asString(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    info.close();
    // Only an absent column is added, since adding a column that already exists makes the ALTER
    // statement fail.
    if (!found) db.exec(alter);
}

struct IndexDef {
    const char* name;
    const char* sql;
};

// Each name matches the index its statement creates, so indexExists and IF NOT EXISTS test the
// same index.
const IndexDef kIndexes[] = {
    {"idx_days_monthno_yearno", "CREATE INDEX IF NOT EXISTS idx_days_monthno_yearno ON DAYS (MONTHNO, YEARNO)"},
    {"idx_days_idnoaccount", "CREATE INDEX IF NOT EXISTS idx_days_idnoaccount ON DAYS (IdNoAccount)"},
    {"idx_trades_idnodays", "CREATE INDEX IF NOT EXISTS idx_trades_idnodays ON TRADES (IdNoDays)"},
    {"idx_trades_tradesetup", "CREATE INDEX IF NOT EXISTS idx_trades_tradesetup ON TRADES (TradeSetup)"},
    {"idx_daycharts_idnodays", "CREATE INDEX IF NOT EXISTS idx_daycharts_idnodays ON DayCharts (IdNoDays)"},
    // The year view's statement names the year alone, which the month-first index cannot seek:
    // without this one every year switch reads the whole days table.
    {"idx_days_yearno_monthno", "CREATE INDEX IF NOT EXISTS idx_days_yearno_monthno ON DAYS (YEARNO, MONTHNO)"},
};

}  // namespace

void restructureDaysDatabase(Database& db, const QString& startupIni) {
    restructure(db, startupIni, QStringLiteral("DAYS"), QStringLiteral("days"), QStringLiteral("IdNoAccount"),
                QStringLiteral("ALTER TABLE days ADD COLUMN IdNoAccount INTEGER NOT NULL DEFAULT 0"));
}

void restructureAccountsDatabase(Database& db, const QString& startupIni) {
    restructure(db, startupIni, QStringLiteral("ACCOUNTS"), QStringLiteral("accounts"), QStringLiteral("isActive"),
                QStringLiteral("ALTER TABLE accounts ADD COLUMN isActive INTEGER NOT NULL DEFAULT 1"));
}

bool indexExists(DataSet& qryTemp, const QString& indexName) {
    // The scratch set may still be open from its last user, and a new statement can be set only on
    // a closed set.
    qryTemp.close();
    qryTemp.setSql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :IndexName"));
    qryTemp.setParam(QStringLiteral("IndexName"), indexName);
    qryTemp.open();
    // COUNT(*) always yields one row, so a missing index reads 0; hasCurrent guards the value read
    // all the same.
    const bool exists = qryTemp.hasCurrent() && qryTemp.value(0).toLongLong() > 0;
    qryTemp.close();
    return exists;
}

void initializeIndexes(DataSet& qryTemp) {
    for (const IndexDef& ix : kIndexes) {
        if (indexExists(qryTemp, QString::fromLatin1(ix.name))) continue;
        qryTemp.close();
        qryTemp.setSql(QString::fromLatin1(ix.sql));
        qryTemp.execSql();
    }
}

}  // namespace bm
