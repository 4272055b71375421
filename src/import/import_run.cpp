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
    explicit WriteTransaction(Database& db) : db_(db) { db_.exec(QStringLiteral("BEGIN IMMEDIATE")); }
    ~WriteTransaction() {
        if (done_) return;
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    void commit() {
        db_.exec(QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace

ImportRun::TickSize ImportRun::LookUpTickSize(const QString& code, const QString& notFoundText) {
    sqlite3_stmt* stmt = db_.prepare(QStringLiteral("SELECT * FROM markets WHERE TickId = :TickId"));
    bindText(db_, stmt, ":TickId", code);
    const int rc = sqlite3_step(stmt);
    TickSize r;
    if (rc == SQLITE_ROW) {
        r.found = true;
        r.size = sqlite3_column_double(stmt, columnIndex(stmt, "TickSize"));
        sqlite3_reset(stmt);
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
    return insertDay(db_, day);
}

void ImportRun::StoreImportedTrade(const QDate& date, const ImportedTrade& t) {
    WriteTransaction tx(db_);
    const qint64 dayId = FindOrCreateDay(date);
    db_.exec(QStringLiteral("INSERT INTO trades (IdNoDays, Market, PriceEntry, PriceTargetScalp, SumTotal, "
                            "LongOrShort, TicksScalp, ContScalp, SumFees) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {dayId, t.market, t.priceEntry, t.priceTargetScalp ? QVariant(*t.priceTargetScalp) : QVariant(),
              t.sumTotal, t.isLong, t.ticks, t.contracts, t.sumFees ? QVariant(*t.sumFees) : QVariant()});
    db_.exec(QStringLiteral("UPDATE days SET SumTrades = IFNULL(SumTrades, 0) + ? WHERE IdNoDays = ?"),
             {t.sumTotal, dayId});
    tx.commit();
}

Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink) {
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
    if (restoreCheckpoint) {
        sqlite3_wal_autocheckpoint(db.handle(), kDefaultCheckpointPages);
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // FinishImport
    sink.progress(size, size);
    sink.finished();
    if (!failure.isEmpty()) {
        sink.error(failure);
        return Outcome::Stopped;
    }
    if (outcome == Outcome::Completed)
        sink.information(platform == Platform::Rithmic ? QStringLiteral("Rithmic import complete")
                                                       : QStringLiteral("Import complete"));
    return outcome;
}

}  // namespace bm::imp
