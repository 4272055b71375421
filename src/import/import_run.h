#pragma once
// The skeleton every importer runs in: progress, messages, the missing-market question, the day
// of a trade and the writing of a trade with its day's sum. The window and the command line each
// give it a sink of their own; the importers are the same code for both.
#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "import/import_summary.h"

struct sqlite3_stmt;

namespace bm {
class Database;
class ImportRecorder;
}

namespace bm::imp {

enum class Platform { NinjaTrader, Tradovate, Rithmic };

class ImportSink {
public:
    virtual ~ImportSink() = default;
    // Called before every row; a window repaints its bar only now and then.
    virtual void progress(qint64 position, qint64 maximum) = 0;
    virtual void processEvents() = 0;
    // Called now and then while the file is read before anything is written (the look-up for
    // trades already in the journal), where no row moves the bar: a window lets events through.
    virtual void reading() {}
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual bool confirmOkCancel(const QString& text) = 0;  // true on OK
    // Yes, No or Cancel (nothing); a sink that cannot ask answers Cancel.
    virtual std::optional<bool> confirmYesNoCancel(const QString&) { return std::nullopt; }
    // The run ended (completed or stopped): show the new days and sums.
    virtual void finished() = 0;
    // The run completed: its message, and what it stored for a sink that tells more.
    virtual void completed(const QString& text, const ImportSummary&) { information(text); }
};

enum class Outcome { Completed, Stopped };

// Called with the identity of every trade of a file, in file order.
using EachIdentity = std::function<void(quint64)>;

// The columns an importer writes; a column left empty stays NULL.
struct ImportedTrade {
    QString market;
    double priceEntry = 0;
    std::optional<double> priceTargetScalp;
    double sumTotal = 0;
    bool isLong = false;
    qint64 ticks = 0;
    qint64 contracts = 0;
    std::optional<double> sumFees;
    // Kept beside the trade in the import history: who it is in the export, and what the export
    // says of it that the journal's columns do not hold.
    quint64 identity = 0;
    QString entryTime, exitTime;
    std::optional<double> mae, mfe;
};

// When the trades stored so far are committed: after this many trades or this much time, whichever
// comes first, and always before a message box and at the end of a run.
struct ChunkLimits {
    int trades = 1000;
    qint64 ms = 100;
};

class ImportRun {
public:
    ImportRun(Database& db, int account, ImportSink& sink, ChunkLimits limits = {})
        : db_(db), account_(account), sink_(sink), boxes_(*this), limits_(limits) {}
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    struct TickSize {
        bool stop = false;   // the trader cancelled at the question
        bool found = false;  // the market has a row
        double size = 0;
    };
    // The market's tick size; a missing market asks once per run whether to go on.
    TickSize LookUpTickSize(const QString& code, const QString& notFoundText);
    // Writes the trade, with its day when the day is new, into the open chunk, and adds its result
    // to the day's sum, which the chunk writes before it commits: a trade that fails is undone
    // alone (the chunk before it is written again), and no crash can leave a sum without its trade
    // or a trade outside its sum. Commits when the chunk is full.
    void StoreImportedTrade(const QDate& date, const ImportedTrade& trade);
    // Commits the trades stored since the last commit; nothing when none are pending. A failed
    // commit throws with the engine's message and leaves the chunk's trades out of the journal.
    void CommitChunk();

    // The day list's sort, which decides among several days of one date (descending by default).
    void setDayListAscending(bool on) { dayListAscending_ = on; }
    // Where the run's trades and new days are recorded, in the transaction that writes them.
    void setRecorder(ImportRecorder* recorder) { recorder_ = recorder; }
    // Per identity, how many of its first trades in the file are not written again.
    void skipDuplicates(const QHash<quint64, qint64>& inJournal) { skip_ = inJournal; }

    // The trader's sink, committing before every box: no box waits while the run holds the
    // journal's write lock, and what was stored before a stop is in the journal when it shows.
    ImportSink& sink() { return boxes_; }
    int account() const { return account_; }

private:
    class CommittingSink final : public ImportSink {
    public:
        explicit CommittingSink(ImportRun& run) : run_(run) {}
        void progress(qint64 position, qint64 maximum) override { run_.sink_.progress(position, maximum); }
        void processEvents() override { run_.sink_.processEvents(); }
        void reading() override { run_.sink_.reading(); }
        void information(const QString& text) override {
            run_.CommitChunk();
            run_.sink_.information(text);
        }
        void warning(const QString& text) override {
            run_.CommitChunk();
            run_.sink_.warning(text);
        }
        void error(const QString& text) override {
            run_.CommitChunk();
            run_.sink_.error(text);
        }
        bool confirmOkCancel(const QString& text) override {
            run_.CommitChunk();
            return run_.sink_.confirmOkCancel(text);
        }
        void finished() override { run_.sink_.finished(); }

    private:
        ImportRun& run_;
    };

    sqlite3_stmt* statement(sqlite3_stmt*& kept, const char* sql);
    // The chunk's day of the date, found or made once per chunk: between chunks the write lock is
    // let go and another program may have deleted or moved the day.
    struct ChunkDay {
        qint64 id = 0;
        double sum = 0;  // what the chunk adds to it
    };
    ChunkDay& dayOf(const QDate& date);
    ChunkDay findOrCreate(const QDate& date);
    void beginChunk();
    // Writes the trade (and its day when new) and tells which of the chunk's days it went to.
    size_t storeTrade(const QDate& date, const ImportedTrade& trade);
    void counted(size_t day, double amount);  // a stored trade's result, for its day and its run
    void writeSums();
    void dropChunk();  // the engine's transaction is gone or must go: forget what the chunk wrote
    void undoTrade();  // after a failure while the trade was written
    void storeChunkAgain();

    Database& db_;
    int account_;
    ImportSink& sink_;
    CommittingSink boxes_;
    ChunkLimits limits_;
    bool inChunk_ = false;
    // The chunk's stored trades, to be written again when a failed trade takes the chunk back.
    std::vector<std::pair<QDate, ImportedTrade>> chunk_;
    QElapsedTimer chunkAge_;
    bool continueWithoutMarket_ = false;
    bool dayListAscending_ = false;
    ImportRecorder* recorder_ = nullptr;
    QHash<quint64, qint64> skip_;
    // A run writes thousands of trades into a handful of days and markets: what it looked up
    // once it keeps, and its statements stay prepared for the whole run.
    QHash<QString, TickSize> tickSizes_;
    QString lastTickCode_;  // most exports hold one market: the line before's answer is this one's
    TickSize lastTick_;
    QString lastMarket_;
    QByteArray lastMarketText_;
    // The chunk's days in the order it met them, with what its trades add to each day's sum:
    // written once a day just before the commit, in the same transaction as the trades.
    std::vector<std::pair<QDate, ChunkDay>> chunkDays_;
    qsizetype lastChunkDay_ = -1;
    qint64 ownChanges_ = 0;  // the connection's change count after the run's last write
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* insertTrade_ = nullptr;
    sqlite3_stmt* findDay_ = nullptr;
    sqlite3_stmt* setSum_ = nullptr;
};

// Reads the file with the platform's importer: the rows, the stop or completion message, and
// FinishImport at the end in every case. An error no importer rule catches ends the run like a
// stop, with its own text; the trades stored before it stay in the journal. Of several days of
// one date, the first in the day list's order (its sort ascending or descending) takes the trades.
//
// Every run is recorded with the trades it stores. Before writing, a run looks for the file's
// trades among those the account imported before; when there are some, `duplicates` answers the
// question whether to import them again, or the sink is asked (Yes: all, No: the others, Cancel:
// none, and the run is recorded as cancelled with nothing stored).
enum class Duplicates { Ask, Skip, Again };
struct ImportOptions {
    QString dateFormat;
    int account = 0;
    bool dayListAscending = false;
    Duplicates duplicates = Duplicates::Ask;
    ChunkLimits limits;
    ImportSummary* summary = nullptr;  // filled with what the run left in the journal
};
Outcome runImport(Platform platform, const QString& path, const ImportOptions& options, Database& db, ImportSink& sink);
Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink, ChunkLimits limits = {});
// "ninjatrader", "tradovate", "rithmic": the platform's name in the history.
QString platformKey(Platform platform);

}  // namespace bm::imp
