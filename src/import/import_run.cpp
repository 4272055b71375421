#include "import/import_run.h"

#include <sqlite3.h>

#include <QLocale>

#include "import/fields.h"
#include "import/nt8.h"
#include "import/rithmic.h"
#include "import/text_lines.h"
#include "import/tradovate.h"
#include "journal/day_writer.h"
#include "platform/error.h"
#include "store/database.h"

namespace bm::imp {

namespace {

constexpr int kImportCheckpointPages = 20000;  // about 80 MB of log at most
constexpr int kDefaultCheckpointPages = 1000;  // SQLite's own

int columnIndex(sqlite3_stmt* stmt, const char* name) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        if (sqlite3_stricmp(sqlite3_column_name(stmt, c), name) == 0) return c;
    throw Error(QStringLiteral("Field '%1' not found").arg(QLatin1String(name)));
}

void bindText(Database& db, sqlite3_stmt* stmt, const char* name, const QString& value) {
    const QByteArray t = value.toUtf8();
    const int i = sqlite3_bind_parameter_index(stmt, name);
    if (i == 0 || sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT) != SQLITE_OK) db.fail();
}

// Rolls back unless committed: a trade and its day's sum are written together or not at all.
class WriteTransaction {
public:
    WriteTransaction(Database& db, sqlite3_stmt* begin) : db_(db) { db_.run(begin); }
    ~WriteTransaction() {
        if (done_) return;
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    void commit(sqlite3_stmt* commit) {
        db_.run(commit);
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

void bindOptional(sqlite3_stmt* stmt, int index, const std::optional<double>& value) {
    if (value)
        sqlite3_bind_double(stmt, index, *value);
    else
        sqlite3_bind_null(stmt, index);
}

}  // namespace

ImportRun::~ImportRun() {
    for (sqlite3_stmt* stmt : {begin_, commit_, insertTrade_, addToSum_, addToCheckedSum_}) sqlite3_finalize(stmt);
}

sqlite3_stmt* ImportRun::statement(sqlite3_stmt*& kept, const char* sql) {
    if (!kept && sqlite3_prepare_v3(db_.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK)
        db_.fail();
    return kept;
}

ImportRun::TickSize ImportRun::LookUpTickSize(const QString& code, const QString& notFoundText) {
    if (code == lastTickCode_ && !lastTickCode_.isNull()) return lastTick_;
    if (const auto known = tickSizes_.constFind(code); known != tickSizes_.constEnd()) {
        lastTickCode_ = code;
        lastTick_ = *known;
        return *known;
    }
    sqlite3_stmt* stmt = db_.prepare(QStringLiteral("SELECT * FROM markets WHERE TickId = :TickId"));
    bindText(db_, stmt, ":TickId", code);
    const int rc = sqlite3_step(stmt);
    TickSize r;
    if (rc == SQLITE_ROW) {
        r.found = true;
        r.size = sqlite3_column_double(stmt, columnIndex(stmt, "TickSize"));
        sqlite3_reset(stmt);
        tickSizes_.insert(code, r);
        return r;
    }
    if (rc != SQLITE_DONE) db_.fail();
    sqlite3_reset(stmt);
    if (!continueWithoutMarket_) {
        if (!sink_.confirmOkCancel(code + notFoundText + QStringLiteral("\r\nDo you want to continue import?"))) {
            r.stop = true;
            return r;
        }
        continueWithoutMarket_ = true;
    }
    tickSizes_.insert(code, r);
    return r;
}

qint64 ImportRun::FindOrCreateDay(const QDate& date) {
    sqlite3_stmt* stmt =
        db_.prepare(QStringLiteral("SELECT * FROM days WHERE date = :DateValue AND IdNoAccount = :IdNoAccount"));
    bindText(db_, stmt, ":DateValue", DayDateText(date));
    bindText(db_, stmt, ":IdNoAccount", QString::number(account_));
    // Several rows only when a date was entered twice for the account: the first in the day
    // list's order (date, account, tags; descending) wins.
    qint64 best = -1;
    QByteArray bestTags;
    bool bestHasTags = false;
    int rc;
    int idCol = -1, tagsCol = -1;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (idCol < 0) {
            idCol = columnIndex(stmt, "IdNoDays");
            tagsCol = columnIndex(stmt, "Tags");
        }
        const qint64 id = sqlite3_column_int64(stmt, idCol);
        const bool hasTags = sqlite3_column_type(stmt, tagsCol) != SQLITE_NULL;
        const QByteArray tags(reinterpret_cast<const char*>(sqlite3_column_text(stmt, tagsCol)),
                              sqlite3_column_bytes(stmt, tagsCol));
        const bool better = best < 0 || (hasTags && !bestHasTags) ||
                            (hasTags == bestHasTags && (tags > bestTags || (tags == bestTags && id < best)));
        if (better) {
            best = id;
            bestTags = tags;
            bestHasTags = hasTags;
        }
    }
    if (rc != SQLITE_DONE) db_.fail();
    sqlite3_reset(stmt);
    if (best >= 0) return best;
    NewDayRow day;
    day.date = date;
    day.accountId = account_;
    day.description = QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
    const qint64 id = insertDay(db_, day);
    summary_.dayCreated(id);
    return id;
}

bool ImportRun::addToDaySum(qint64 dayId, const QByteArray& dateText, double amount) {
    sqlite3_stmt* stmt;
    if (!dateText.isEmpty()) {
        stmt = statement(addToCheckedSum_,
                         "UPDATE days SET SumTrades = IFNULL(SumTrades, 0) + ?1 "
                         "WHERE IdNoDays = ?2 AND Date = ?3 AND IdNoAccount = ?4");
        sqlite3_bind_text(stmt, 3, dateText.constData(), int(dateText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 4, account_);
    } else {
        stmt = statement(addToSum_, "UPDATE days SET SumTrades = IFNULL(SumTrades, 0) + ?1 WHERE IdNoDays = ?2");
    }
    sqlite3_bind_double(stmt, 1, amount);
    sqlite3_bind_int64(stmt, 2, dayId);
    db_.run(stmt);
    return sqlite3_changes(db_.handle()) > 0;
}

void ImportRun::StoreImportedTrade(const QDate& date, const ImportedTrade& t) {
    WriteTransaction tx(db_, statement(begin_, "BEGIN IMMEDIATE"));
    // Exports list a day's trades together: the day of the trade before is most often this one's.
    qint64 dayId = date == lastDate_ ? lastDayId_ : -1;
    if (dayId < 0 || !addToDaySum(dayId, lastDateText_, t.sumTotal)) {
        lastDayId_ = -1;
        dayId = FindOrCreateDay(date);
        addToDaySum(dayId, QByteArray(), t.sumTotal);
    }
    sqlite3_stmt* ins = statement(insertTrade_,
                                  "INSERT INTO trades (IdNoDays, Market, PriceEntry, PriceTargetScalp, SumTotal, "
                                  "LongOrShort, TicksScalp, ContScalp, SumFees) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (t.market != lastMarket_ || lastMarket_.isNull()) {
        lastMarket_ = t.market;
        lastMarketText_ = t.market.toUtf8();
    }
    sqlite3_bind_int64(ins, 1, dayId);
    sqlite3_bind_text(ins, 2, lastMarketText_.constData(), int(lastMarketText_.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, t.priceEntry);
    bindOptional(ins, 4, t.priceTargetScalp);
    sqlite3_bind_double(ins, 5, t.sumTotal);
    sqlite3_bind_int(ins, 6, t.isLong ? 1 : 0);
    sqlite3_bind_int64(ins, 7, t.ticks);
    sqlite3_bind_int64(ins, 8, t.contracts);
    bindOptional(ins, 9, t.sumFees);
    db_.run(ins);
    tx.commit(statement(commit_, "COMMIT"));
    summary_.tradeStored(dayId, date, t.sumTotal);
    if (date != lastDate_) {
        lastDate_ = date;
        lastDateText_ = DayDateText(date).toLatin1();
    }
    lastDayId_ = dayId;
}

Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink, ImportSummary* summary) {
    ImportRun run(db, account, sink);
    Outcome outcome = Outcome::Stopped;
    QString failure;
    qint64 size = 0;
    bool restoreCheckpoint = false;
    try {
        TextLines lines(path);
        size = lines.size();
        // The day of every trade is looked up by date and account; without an index each look-up
        // reads every day of the account, notes and all, and a long journal imports at a crawl.
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_days_date_idnoaccount ON days (Date, IdNoAccount)"));
        // Every trade is its own commit; folding the log back into the file after every few
        // hundred of them would cost more than the trades. Each commit stays as durable as before.
        sqlite3_wal_autocheckpoint(db.handle(), kImportCheckpointPages);
        restoreCheckpoint = true;
        sink.progress(0, size);
        switch (platform) {
            case Platform::NinjaTrader:
                outcome = ImportNT8(run, lines, dateFormat);
                break;
            case Platform::Tradovate:
                outcome = ImportTradovate(run, lines);
                break;
            case Platform::Rithmic:
                outcome = ImportRithmic(run, lines);
                break;
        }
    } catch (const Error& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The log is folded back by the next commit or when the journal closes, not here: the trader
    // sees the imported days without waiting for maintenance.
    if (restoreCheckpoint) sqlite3_wal_autocheckpoint(db.handle(), kDefaultCheckpointPages);
    // FinishImport
    sink.progress(size, size);
    sink.finished();
    if (summary) *summary = run.summary();
    if (!failure.isEmpty()) {
        sink.error(failure);
        return Outcome::Stopped;
    }
    if (outcome == Outcome::Completed)
        sink.completed(platform == Platform::Rithmic ? QStringLiteral("Rithmic import complete")
                                                     : QStringLiteral("Import complete"),
                       run.summary());
    return outcome;
}

}  // namespace bm::imp
