#include "import/import_run.h"

#include <sqlite3.h>

#include <QLocale>

#include "import/duplicates.h"
#include "import/fields.h"
#include "import/nt8.h"
#include "import/rithmic.h"
#include "import/text_lines.h"
#include "import/tradovate.h"
#include "journal/day_writer.h"
#include "platform/error.h"
#include "store/database.h"
#include "store/import_history.h"
#include "store/import_history_schema.h"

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

void bindOptional(sqlite3_stmt* stmt, int index, const std::optional<double>& value) {
    if (value)
        sqlite3_bind_double(stmt, index, *value);
    else
        sqlite3_bind_null(stmt, index);
}

}  // namespace

ImportRun::~ImportRun() {
    // Only an error that escaped the run leaves a chunk open: what it holds was never reported
    // as imported.
    if (inChunk_ && db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) {
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    for (sqlite3_stmt* stmt :
         {begin_, commit_, savepoint_, release_, rollbackTo_, insertTrade_, addToSum_, addToCheckedSum_})
        sqlite3_finalize(stmt);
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
        if (!sink().confirmOkCancel(code + notFoundText + QStringLiteral("\r\nDo you want to continue import?"))) {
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
    // list's order wins. The list sorts by date, account and tags, all ascending or all
    // descending; tags compare as the list compares text (letter case first ignored), an empty
    // column before any text. Equal rows keep the order of their ids.
    qint64 best = -1;
    QString bestTags;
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
        const QString tags = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, tagsCol)),
                                               sqlite3_column_bytes(stmt, tagsCol));
        int c = hasTags == bestHasTags ? 0 : (hasTags ? 1 : -1);
        if (c == 0 && hasTags) {
            c = QString::compare(tags, bestTags, Qt::CaseInsensitive);
            if (c == 0) c = QString::compare(tags, bestTags, Qt::CaseSensitive);
        }
        const bool better = best < 0 || (c != 0 && (dayListAscending_ ? c < 0 : c > 0)) || (c == 0 && id < best);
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
    if (recorder_) recorder_->recordCreatedDay(id, day.description);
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
    if (!skip_.isEmpty()) {
        // The trader chose to leave out what the journal holds: the first lines of an identity
        // are the trades recorded before, the ones after them are new.
        const auto held = skip_.find(t.identity);
        if (held != skip_.end()) {
            if (--held.value() == 0) skip_.erase(held);
            return;
        }
    }
    if (!inChunk_) {
        db_.run(statement(begin_, "BEGIN IMMEDIATE"));
        inChunk_ = true;
        chunk_.clear();
        chunkAge_.start();
    }
    db_.run(statement(savepoint_, "SAVEPOINT import_trade"));
    try {
        storeTrade(date, t);
        db_.run(statement(release_, "RELEASE import_trade"));
    } catch (...) {
        undoTrade();
        throw;
    }
    if (date != lastDate_) {
        lastDate_ = date;
        lastDateText_ = DayDateText(date).toLatin1();
    }
    chunk_.emplace_back(date, t);
    if (int(chunk_.size()) >= limits_.trades || chunkAge_.elapsed() >= limits_.ms) CommitChunk();
}

void ImportRun::storeTrade(const QDate& date, const ImportedTrade& t) {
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
    if (recorder_)
        recorder_->recordTrade(
            {db_.lastInsertRowId(), dayId, t.identity, t.entryTime, t.exitTime, t.mae, t.mfe, t.sumTotal});
    lastDayId_ = dayId;
}

void ImportRun::undoTrade() {
    // A day made for this trade may be gone with it.
    lastDayId_ = -1;
    lastDate_ = QDate();
    if (sqlite3_get_autocommit(db_.handle())) {
        inChunk_ = false;
        storeChunkAgain();
        return;
    }
    try {
        db_.run(statement(rollbackTo_, "ROLLBACK TO import_trade"));
        db_.run(statement(release_, "RELEASE import_trade"));
    } catch (...) {
        // Without its savepoint the trade cannot be told from the chunk: drop them together.
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        inChunk_ = false;
        storeChunkAgain();
    }
}

void ImportRun::storeChunkAgain() {
    // The engine rolled back the whole chunk for one failed trade; the trades before it were
    // stored and stay, as after a stop, when the journal takes them again. If it does not, the
    // first error is the one the trader reads and the chunk is not in the journal.
    if (chunk_.empty()) return;
    try {
        db_.run(statement(begin_, "BEGIN IMMEDIATE"));
        inChunk_ = true;
        for (const auto& [date, trade] : chunk_) {
            storeTrade(date, trade);
            lastDate_ = date;
            lastDateText_ = DayDateText(date).toLatin1();
        }
    } catch (...) {
        lastDayId_ = -1;
        lastDate_ = QDate();
        if (inChunk_ && db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) {
            try {
                db_.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        inChunk_ = false;
        chunk_.clear();
    }
}

void ImportRun::CommitChunk() {
    if (!inChunk_) return;
    inChunk_ = false;
    try {
        db_.run(statement(commit_, "COMMIT"));
    } catch (...) {
        lastDayId_ = -1;
        lastDate_ = QDate();
        if (!sqlite3_get_autocommit(db_.handle())) {
            try {
                db_.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
}

namespace {

// Passes everything on and keeps what the run's record needs: its last message, and the question
// the trader cancelled at.
class RememberingSink final : public ImportSink {
public:
    explicit RememberingSink(ImportSink& inner) : inner_(inner) {}
    void progress(qint64 position, qint64 maximum) override { inner_.progress(position, maximum); }
    void processEvents() override { inner_.processEvents(); }
    void information(const QString& t) override { inner_.information(last = t); }
    void warning(const QString& t) override { inner_.warning(last = t); }
    void error(const QString& t) override { inner_.error(last = t); }
    bool confirmOkCancel(const QString& t) override {
        const bool ok = inner_.confirmOkCancel(t);
        if (!ok) cancelledAt = t;
        return ok;
    }
    std::optional<bool> confirmYesNoCancel(const QString& t) override { return inner_.confirmYesNoCancel(t); }
    void finished() override { inner_.finished(); }
    void completed(const QString& t, const ImportSummary& s) override { inner_.completed(last = t, s); }

    QString last, cancelledAt;

private:
    ImportSink& inner_;
};

}  // namespace

QString platformKey(Platform platform) {
    switch (platform) {
        case Platform::NinjaTrader:
            return QStringLiteral("ninjatrader");
        case Platform::Tradovate:
            return QStringLiteral("tradovate");
        case Platform::Rithmic:
            return QStringLiteral("rithmic");
    }
    return QString();
}

Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink, ChunkLimits limits) {
    ImportOptions o;
    o.dateFormat = dateFormat;
    o.account = account;
    o.limits = limits;
    return runImport(platform, path, o, db, sink);
}

Outcome runImport(Platform platform, const QString& path, const ImportOptions& options, Database& db,
                  ImportSink& outerSink) {
    RememberingSink sink(outerSink);
    ImportRecorder recorder(db);
    ImportRun run(db, options.account, sink, options.limits);
    run.setDayListAscending(options.dayListAscending);
    const QString& dateFormat = options.dateFormat;
    Outcome outcome = Outcome::Stopped;
    QString failure, refusal;
    qint64 size = 0;
    bool restoreCheckpoint = false;
    try {
        TextLines lines(path);
        size = lines.lineCount();
        // The day of every trade is looked up by date and account; without an index each look-up
        // reads every day of the account, notes and all, and a long journal imports at a crawl.
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_days_date_idnoaccount ON days (Date, IdNoAccount)"));
        createImportHistorySchema(db);
        // Asked before anything is written, so that every answer leaves the journal whole.
        const DuplicateScan scan = scanDuplicates(platform, path, dateFormat, recorder, options.account);
        if (scan.duplicates > 0) {
            const QString question = duplicatesQuestion(scan);
            std::optional<bool> again;
            if (options.duplicates == Duplicates::Again)
                again = true;
            else if (options.duplicates == Duplicates::Skip)
                again = false;
            else
                again = sink.confirmYesNoCancel(question);
            if (!again)
                refusal = question;
            else if (!*again)
                run.skipDuplicates(scan.inJournal);
        }
        recorder.beginRun(platformKey(platform), path, options.account);
        if (refusal.isEmpty()) {
            run.setRecorder(&recorder);
            // Folding the log back into the file after every few chunks would cost more than the
            // trades. Each commit stays as durable as before.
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
            run.CommitChunk();
        }
    } catch (const Error& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        // The trades stored before the failure stay, as after a stop. The first error is the
        // one the trader reads.
        try {
            run.CommitChunk();
        } catch (...) {
        }
    }
    // The log is folded back by the next commit or when the journal closes, not here: the trader
    // sees the imported days without waiting for maintenance.
    if (restoreCheckpoint) sqlite3_wal_autocheckpoint(db.handle(), kDefaultCheckpointPages);
    const QString completion =
        platform == Platform::Rithmic ? QStringLiteral("Rithmic import complete") : QStringLiteral("Import complete");
    if (recorder.runId() > 0) {
        try {
            if (!failure.isEmpty())
                recorder.finishRun(QStringLiteral("stopped"), failure);
            else if (!refusal.isEmpty())
                recorder.finishRun(QStringLiteral("cancelled"), refusal);
            else if (outcome == Outcome::Completed)
                recorder.finishRun(QStringLiteral("completed"), completion);
            else if (!sink.cancelledAt.isEmpty())
                recorder.finishRun(QStringLiteral("cancelled"), sink.cancelledAt);
            else
                recorder.finishRun(QStringLiteral("stopped"), sink.last);
        } catch (const Error&) {
            // The journal refuses writes now; the run stays recorded as stopped.
        }
    }
    // FinishImport
    sink.progress(size, size);
    sink.finished();
    ImportSummary summary;
    if (recorder.runId() > 0) {
        try {
            summary = summarizeImportRun(db, recorder.runId());
        } catch (const Error&) {
            // A journal that refuses reads now: the message says less, the run stands.
        }
    }
    if (options.summary) *options.summary = summary;
    if (!failure.isEmpty()) {
        sink.error(failure);
        return Outcome::Stopped;
    }
    if (outcome == Outcome::Completed) sink.completed(completion, summary);
    return outcome;
}

}  // namespace bm::imp
