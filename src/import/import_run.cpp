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
    for (sqlite3_stmt* stmt : {begin_, commit_, insertTrade_, findDay_, setSum_}) sqlite3_finalize(stmt);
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

ImportRun::ChunkDay ImportRun::findOrCreate(const QDate& date) {
    sqlite3_stmt* stmt = statement(findDay_, "SELECT IdNoDays, Tags FROM days WHERE Date = ?1 AND IdNoAccount = ?2");
    const QByteArray dateText = DayDateText(date).toLatin1();
    sqlite3_bind_text(stmt, 1, dateText.constData(), int(dateText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, account_);
    // Several rows only when a date was entered twice for the account: the first in the day
    // list's order wins. The list sorts by date, account and tags, all ascending or all
    // descending; tags compare as the list compares text (letter case first ignored), an empty
    // column before any text. Equal rows keep the order of their ids.
    ChunkDay best{-1, 0};
    QString bestTags;
    bool bestHasTags = false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(stmt, 0);
        const bool hasTags = sqlite3_column_type(stmt, 1) != SQLITE_NULL;
        const QString tags = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                               sqlite3_column_bytes(stmt, 1));
        int c = hasTags == bestHasTags ? 0 : (hasTags ? 1 : -1);
        if (c == 0 && hasTags) {
            c = QString::compare(tags, bestTags, Qt::CaseInsensitive);
            if (c == 0) c = QString::compare(tags, bestTags, Qt::CaseSensitive);
        }
        const bool better = best.id < 0 || (c != 0 && (dayListAscending_ ? c < 0 : c > 0)) || (c == 0 && id < best.id);
        if (better) {
            best = {id, 0};
            bestTags = tags;
            bestHasTags = hasTags;
        }
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) db_.fail();
    if (best.id >= 0) return best;
    NewDayRow day;
    day.date = date;
    day.accountId = account_;
    day.description = QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
    const qint64 id = insertDay(db_, day);
    if (recorder_) recorder_->recordCreatedDay(id, day.description);
    return {id, 0};
}

ImportRun::ChunkDay& ImportRun::dayOf(const QDate& date) {
    // Exports list a day's trades together: the day of the trade before is most often this one's.
    if (lastChunkDay_ >= 0 && chunkDays_[size_t(lastChunkDay_)].first == date)
        return chunkDays_[size_t(lastChunkDay_)].second;
    for (size_t i = 0; i < chunkDays_.size(); ++i) {
        if (chunkDays_[i].first == date) {
            lastChunkDay_ = qsizetype(i);
            return chunkDays_[i].second;
        }
    }
    const ChunkDay day = findOrCreate(date);
    chunkDays_.emplace_back(date, day);
    lastChunkDay_ = qsizetype(chunkDays_.size() - 1);
    return chunkDays_.back().second;
}

void ImportRun::beginChunk() {
    db_.run(statement(begin_, "BEGIN IMMEDIATE"));
    inChunk_ = true;
    chunk_.clear();
    chunkDays_.clear();
    lastChunkDay_ = -1;
    chunkAge_.start();
    ownChanges_ = sqlite3_total_changes64(db_.handle());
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
    // Something else wrote through this connection since the trade before (a window posting a row
    // while the run lets events through): it is committed now, so that undoing a failed trade,
    // which takes back the whole chunk, can never take it with it; and a day may have moved.
    if (inChunk_ && sqlite3_total_changes64(db_.handle()) != ownChanges_) CommitChunk();
    if (!inChunk_) beginChunk();
    size_t day;
    try {
        day = storeTrade(date, t);
    } catch (...) {
        undoTrade();
        throw;
    }
    counted(day, t.sumTotal);
    ownChanges_ = sqlite3_total_changes64(db_.handle());
    chunk_.emplace_back(date, t);
    if (int(chunk_.size()) >= limits_.trades || chunkAge_.elapsed() >= limits_.ms) CommitChunk();
}

size_t ImportRun::storeTrade(const QDate& date, const ImportedTrade& t) {
    dayOf(date);
    const size_t day = size_t(lastChunkDay_);
    const qint64 dayId = chunkDays_[day].second.id;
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
        recorder_->recordTrade({db_.lastInsertRowId(), dayId, t.identity, t.entryTime, t.exitTime, t.mae, t.mfe});
    return day;
}

void ImportRun::counted(size_t day, double amount) {
    chunkDays_[day].second.sum += amount;
    if (recorder_) recorder_->addToRun(amount);
}

void ImportRun::writeSums() {
    sqlite3_stmt* stmt =
        statement(setSum_, "UPDATE days SET SumTrades = IFNULL(SumTrades, 0) + ?1 WHERE IdNoDays = ?2");
    for (const auto& [date, day] : chunkDays_) {
        sqlite3_bind_double(stmt, 1, day.sum);
        sqlite3_bind_int64(stmt, 2, day.id);
        db_.run(stmt);
    }
    if (recorder_) recorder_->writeTotals();
}

void ImportRun::dropChunk() {
    inChunk_ = false;
    chunkDays_.clear();
    lastChunkDay_ = -1;
    if (recorder_) recorder_->dropPending();
    if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) {
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void ImportRun::undoTrade() {
    // The chunk is taken back whole and its trades before this one written again: the failure is
    // rare, and a savepoint around every trade would cost the import about a fifth of its time.
    // The engine may have dropped the transaction already (a full disk, an I/O error).
    dropChunk();
    storeChunkAgain();
}

void ImportRun::storeChunkAgain() {
    // The trades of the chunk before the failed one were stored and stay, as after a stop, when
    // the journal takes them again. If it does not, the first error is the one the trader reads
    // and the chunk is not in the journal.
    if (chunk_.empty()) return;
    const auto trades = std::move(chunk_);
    try {
        beginChunk();
        for (const auto& [date, trade] : trades) counted(storeTrade(date, trade), trade.sumTotal);
        ownChanges_ = sqlite3_total_changes64(db_.handle());
        chunk_ = trades;
    } catch (...) {
        dropChunk();
        chunk_.clear();
    }
}

void ImportRun::CommitChunk() {
    if (!inChunk_) return;
    try {
        writeSums();
        db_.run(statement(commit_, "COMMIT"));
    } catch (...) {
        dropChunk();
        throw;
    }
    inChunk_ = false;
    chunkDays_.clear();
    lastChunkDay_ = -1;
    if (recorder_) recorder_->pendingWritten();
}

namespace {

// Passes everything on and keeps what the run's record needs: its last message, and the question
// the trader cancelled at.
class RememberingSink final : public ImportSink {
public:
    explicit RememberingSink(ImportSink& inner) : inner_(inner) {}
    void progress(qint64 position, qint64 maximum) override { inner_.progress(position, maximum); }
    void processEvents() override { inner_.processEvents(); }
    void reading() override { inner_.reading(); }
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
        const DuplicateScan scan =
            scanDuplicates(platform, path, dateFormat, recorder, options.account, [&] { sink.reading(); });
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
    // The log is folded back by the trader's next commit or when the journal closes, not by the
    // run's own last one: the trader sees the imported days without waiting for maintenance.
    if (restoreCheckpoint) sqlite3_wal_autocheckpoint(db.handle(), kDefaultCheckpointPages);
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
