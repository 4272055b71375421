#pragma once
// The history of imports: each run with what it stored, the trades it stored with their identity
// in the export, and the one-step undo of a run.
#include <QList>
#include <QString>
#include <optional>
#include <tuple>
#include <utility>

struct sqlite3_stmt;

namespace bm {

class Database;

struct ImportRunRecord {
    qint64 id = 0;
    QString started;   // local time, ISO 8601 (2026-03-02T14:05:09)
    QString platform;  // "ninjatrader", "tradovate", "rithmic"
    QString file;      // the export's name, without its folder
    int account = 0;   // the import account; 0: no account
    QString accountName;
    qint64 stored = 0;     // trades the run wrote
    qint64 remaining = 0;  // of those, the ones still in the journal
    double total = 0;      // the sum of the results it wrote
    QString status;        // "completed", "stopped", "cancelled"
    QString message;       // the run's last message
    QString undone;        // when it was undone; empty while not
};

// Every run, oldest first.
QList<ImportRunRecord> listImportRuns(Database& db);
std::optional<ImportRunRecord> findImportRun(Database& db, qint64 id);

struct UndoSummary {
    qint64 trades = 0;       // removed
    qint64 daysRemoved = 0;  // days the run created and nothing else was on
    qint64 daysKept = 0;     // days whose sum was corrected and that stay
};
// Removes the run's trades that still exist, writes every affected day's sum afresh from the trades
// it keeps, and removes each day the run created that is left with nothing of its own (trades,
// charts, note, tags, and another description than the run wrote). One transaction. With `apply`
// false the work is rolled back: the summary says what the undo would do. Throws Error when there
// is no run with that id.
UndoSummary undoImportRun(Database& db, qint64 id, bool apply = true);

// Trades of a day were deleted by hand, or the day itself: their records are forgotten, so an id
// SQLite hands out again to a new trade is never taken for an imported one.
void forgetDeletedImportedTrades(Database& db, qint64 dayId);
// An account goes with its days and trades: call before they are deleted.
void forgetImportedTradesOfAccount(Database& db, int accountId);

// Writes a run's history inside the run's own transactions; the caller commits.
class ImportRecorder {
public:
    explicit ImportRecorder(Database& db) : db_(db) {}
    ~ImportRecorder();
    ImportRecorder(const ImportRecorder&) = delete;
    ImportRecorder& operator=(const ImportRecorder&) = delete;

    // A new run, "stopped" until it says otherwise: a run the program never finished stays so.
    qint64 beginRun(const QString& platform, const QString& file, int account);
    qint64 runId() const { return run_; }
    struct Trade {
        qint64 tradeId = 0, dayId = 0;
        quint64 identity = 0;
        QString entryTime, exitTime;
        std::optional<double> mae, mfe;
    };
    void recordTrade(const Trade& t);
    // The run's count and total grow in memory with every trade stored and reach its row with
    // writeTotals, in the transaction that holds the trades.
    void addToRun(double total) {
        ++stored_;
        total_ += total;
    }
    void writeTotals();
    void pendingWritten() { written_ = {stored_, total_}; }       // the transaction committed
    void dropPending() { std::tie(stored_, total_) = written_; }  // it was rolled back
    void recordCreatedDay(qint64 dayId, const QString& description);
    void finishRun(const QString& status, const QString& message);

    // The journal holds trades this account imported (a quick test before any look-up).
    bool anyRecorded(int account);
    // How many trades with this identity the account imported that are still in the journal.
    qint64 countInJournal(int account, quint64 identity);

private:
    sqlite3_stmt* statement(sqlite3_stmt*& kept, const char* sql);

    Database& db_;
    qint64 run_ = 0;
    int account_ = 0;
    sqlite3_stmt* insertTrade_ = nullptr;
    sqlite3_stmt* addToRun_ = nullptr;
    qint64 stored_ = 0;
    double total_ = 0;
    std::pair<qint64, double> written_{0, 0};
    sqlite3_stmt* recorded_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
};

}  // namespace bm
