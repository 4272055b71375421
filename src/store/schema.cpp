/*
 * Holds the CREATE TABLE statements for a journal: the six tables of a new journal, and the older
 * form without the account columns. The four tables that stayed unchanged are shared by both
 * lists, so the two forms cannot drift apart in those tables.
 */
#include "store/schema.h"

namespace bm {
namespace {

// IdNoAccount is nullable in trades, while days has it NOT NULL with a default of 0 in the newer
// form.
const char* const kTrades =
    "CREATE TABLE trades (IdNoTrade INTEGER PRIMARY KEY, IdNoDays INTEGER NOT NULL, IdNoMarket INTEGER, "
    "IdNoAccount INTEGER, ContScalp INTEGER, ContRunner INTEGER, TicksScalp INTEGER, TicksRunner INTEGER, "
    "SumFees REAL, SumScalp REAL, SumRunner REAL, SumTotal REAL, LongOrShort BOOLEAN, Tags VARCHAR(100), "
    "Description VARCHAR(50), TradeNote BLOB, PriceEntry REAL, PriceTargetRunner REAL, PriceTargetScalp REAL, "
    "Market VARCHAR(20), TradeSetup VARCHAR(30))";
const char* const kCharts =
    "CREATE TABLE DayCharts (IdNoDayChart INTEGER PRIMARY KEY, IdNoDays INTEGER NOT NULL, "
    "Description VARCHAR(50), DayChart BLOB)";
const char* const kMarkets =
    "CREATE TABLE markets (IdNoMarket INTEGER PRIMARY KEY, MarketName VARCHAR(30), TickValue REAL NOT NULL, "
    "TickSize REAL NOT NULL, TickId VARCHAR(10) NOT NULL, Cost REAL)";
// Setups has no INTEGER PRIMARY KEY, so only the engine's rowid tells two rows apart.
const char* const kSetups = "CREATE TABLE Setups (SetupName VARCHAR(25), Description VARCHAR(100))";

}  // namespace

QStringList journalSchema() {
    return {
        "CREATE TABLE days (IdNoDays INTEGER PRIMARY KEY, DayNo INTEGER, MonthNo INTEGER, YearNo INTEGER, "
        "Date DATE NOT NULL, Tags VARCHAR(100), Description VARCHAR(100), Notes BLOB, SumTrades REAL, "
        "IdNoAccount INTEGER NOT NULL DEFAULT 0)",
        kTrades,
        kCharts,
        kMarkets,
        kSetups,
        "CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, Description VARCHAR(50), IdNoAcType INTEGER, "
        "AcType VARCHAR(20), isActive INTEGER NOT NULL DEFAULT 1)",
    };
}

// Days lacks IdNoAccount and Accounts lacks isActive here; the migrations add them with the same
// defaults that journalSchema gives them.
QStringList legacyJournalSchema() {
    return {
        "CREATE TABLE days (IdNoDays INTEGER PRIMARY KEY, DayNo INTEGER, MonthNo INTEGER, YearNo INTEGER, "
        "Date DATE NOT NULL, Tags VARCHAR(100), Description VARCHAR(100), Notes BLOB, SumTrades REAL)",
        kTrades,
        kCharts,
        kMarkets,
        kSetups,
        "CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, Description VARCHAR(50), IdNoAcType INTEGER, "
        "AcType VARCHAR(20))",
    };
}


}  // namespace bm
