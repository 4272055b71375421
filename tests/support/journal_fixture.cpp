/*
 * Creates a journal file from the engine's schema statements and fills it through small helpers,
 * each of which runs one parameterised INSERT on a bm::Database and returns the connection's last
 * insert row id. The account and day helpers look up the table's columns before each insert, so
 * the same test code fills both the current and the legacy layout. countRows opens a dataset on a
 * COUNT query so tests can check what a write left behind.
 */
#include "support/journal_fixture.h"


#include "store/dataset.h"
#include "store/schema.h"

namespace bmtest {
namespace {

// A default-constructed QVariant binds as NULL, so an empty string or byte array never reaches the
// column as an empty value.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant bytesOrNull(const QByteArray& b) { return b.isEmpty() ? QVariant() : QVariant(b); }

// A legacy journal lacks the account columns; the helpers then leave them out.
bool hasColumn(bm::Database& db, const QString& table, const QString& column) {
    // The lookup ignores case, so a schema that spells the column differently still counts as
    // having it; it is run again on every insert.
    return db.tableColumns(table).contains(column, Qt::CaseInsensitive);
}

// The rowid is narrowed to int; the helpers return it to tests as the new row's id.
int insert(bm::Database& db, const QString& sql, const QVariantList& args) {
    db.exec(sql, args);
    return int(db.lastInsertRowId());
}

}  // namespace

// The Database here is local; the file stays on disk after it goes, and tests reopen it through
// the returned path.
QString makeJournal(const TempDocuments& docs, bool legacy) {
    const QString path = docs.file(QStringLiteral("SQBrindlemark.db"));
    bm::Database db;
    db.setPath(path);
    for (const QString& sql : legacy ? bm::legacyJournalSchema() : bm::journalSchema()) db.exec(sql);
    return path;
}

// On a legacy Accounts table isActive is not stored at all, whatever the caller passes.
int addAccount(bm::Database& db, const QString& name, int isActive) {
    if (!hasColumn(db, QStringLiteral("Accounts"), QStringLiteral("isActive")))
        return insert(db, QStringLiteral("INSERT INTO Accounts (Description) VALUES (?)"), {textOrNull(name)});
    return insert(db, QStringLiteral("INSERT INTO Accounts (Description, isActive) VALUES (?, ?)"),
                  {textOrNull(name), isActive});
}

int addMarket(bm::Database& db, const QString& tickId, double tickValue, double cost, const QString& name,
              double tickSize) {
    return insert(db,
                  QStringLiteral("INSERT INTO markets (MarketName, TickValue, TickSize, TickId, Cost) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {textOrNull(name), tickValue, tickSize, tickId, cost});
}

int addSetup(bm::Database& db, const QString& name, const QString& description) {
    return insert(db, QStringLiteral("INSERT INTO Setups (SetupName, Description) VALUES (?, ?)"),
                  {textOrNull(name), textOrNull(description)});
}

// The date is stored four ways; 2024-03-05 becomes 5, 3, 2024 and "2024-03-05". The argument order
// must match the column list below.
int addDay(bm::Database& db, const QDate& date, const QString& description, double sum, int account,
           const QString& tags, const QByteArray& notes) {
    QVariantList args{date.day(),          date.month(),       date.year(),        date.toString(Qt::ISODate),
                      textOrNull(tags),    textOrNull(description), bytesOrNull(notes), sum};
    if (!hasColumn(db, QStringLiteral("days"), QStringLiteral("IdNoAccount")))
        return insert(db,
                      QStringLiteral("INSERT INTO days (DayNo, MonthNo, YearNo, Date, Tags, Description, Notes, "
                                     "SumTrades) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      args);
    // The account id is appended last, matching IdNoAccount's place at the end of the column list;
    // legacy days never get it.
    args << account;
    return insert(db,
                  QStringLiteral("INSERT INTO days (DayNo, MonthNo, YearNo, Date, Tags, Description, Notes, "
                                 "SumTrades, IdNoAccount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  args);
}

// isLong is stored in LongOrShort as 1 or 0.
int addTrade(bm::Database& db, int dayId, const QString& market, double total, double fees, int contScalp,
             int ticksScalp, int contRunner, int ticksRunner, bool isLong, const QString& setup) {
    return insert(db,
                  QStringLiteral("INSERT INTO trades (IdNoDays, Market, SumTotal, SumFees, ContScalp, TicksScalp, "
                                 "ContRunner, TicksRunner, LongOrShort, TradeSetup) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {dayId, textOrNull(market), total, fees, contScalp, ticksScalp, contRunner, ticksRunner,
                   isLong ? 1 : 0, textOrNull(setup)});
}

int addChart(bm::Database& db, int dayId, const QString& description, const QByteArray& image) {
    return insert(db, QStringLiteral("INSERT INTO DayCharts (IdNoDays, Description, DayChart) VALUES (?, ?, ?)"),
                  {dayId, textOrNull(description), bytesOrNull(image)});
}

// where is pasted into the SQL text as given; countRows(db, "trades", "IdNoDays = 3") runs "SELECT
// COUNT(*) FROM trades WHERE IdNoDays = 3", and an empty where leaves the WHERE clause out.
int countRows(bm::Database& db, const QString& table, const QString& where) {
    bm::DataSet q(db, QStringLiteral("qryCount"));
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                 .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    q.open();
    const int n = int(q.value(0).toLongLong());
    q.close();
    return n;
}

}  // namespace bmtest
