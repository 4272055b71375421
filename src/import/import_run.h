#pragma once
// The skeleton every importer runs in: progress, messages, the missing-market question, the day
// of a trade and the writing of a trade with its day's sum. The window and the command line each
// give it a sink of their own; the importers are the same code for both.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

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
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual bool confirmOkCancel(const QString& text) = 0;  // true on OK
    // Yes, No or Cancel (nothing); a sink that cannot ask answers Cancel.
    virtual std::optional<bool> confirmYesNoCancel(const QString&) { return std::nullopt; }
    // The run ended (completed or stopped): show the new days and sums.
    virtual void finished() = 0;
};

enum class Outcome { Completed, Stopped };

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

class ImportRun {
public:
    ImportRun(Database& db, int account, ImportSink& sink) : db_(db), account_(account), sink_(sink) {}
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
    // The day of the date in the import account, made when it does not exist.
    qint64 FindOrCreateDay(const QDate& date);
    // Writes the trade and adds its result to its day's sum, in one transaction with the day
    // itself, so no crash can leave a sum without its trade or a trade outside its sum.
    void StoreImportedTrade(const QDate& date, const ImportedTrade& trade);

    // The day list's sort, which decides among several days of one date (descending by default).
    void setDayListAscending(bool on) { dayListAscending_ = on; }
    // Where the run's trades and new days are recorded, in the transaction that writes them.
    void setRecorder(ImportRecorder* recorder) { recorder_ = recorder; }
    // Per identity, how many of its first trades in the file are not written again.
    void skipDuplicates(const QHash<quint64, qint64>& inJournal) { skip_ = inJournal; }

    ImportSink& sink() { return sink_; }
    int account() const { return account_; }

private:
    sqlite3_stmt* statement(sqlite3_stmt*& kept, const char* sql);
    // Adds to the day's sum; with a date text only while the day still is that date's day.
    bool addToDaySum(qint64 dayId, const QByteArray& dateText, double amount);

    Database& db_;
    int account_;
    ImportSink& sink_;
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
    QDate lastDate_;
    QByteArray lastDateText_;
    qint64 lastDayId_ = -1;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* insertTrade_ = nullptr;
    sqlite3_stmt* addToSum_ = nullptr;
    sqlite3_stmt* addToCheckedSum_ = nullptr;
};

// Reads the file with the platform's importer: the rows, the stop or completion message, and
// FinishImport at the end in every case. An error no importer rule catches ends the run like a
// stop, with its own text. Of several days of one date, the first in the day list's order (its
// sort ascending or descending) takes the trades.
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
};
Outcome runImport(Platform platform, const QString& path, const ImportOptions& options, Database& db, ImportSink& sink);
Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink, bool dayListAscending = false);
// "ninjatrader", "tradovate", "rithmic": the platform's name in the history.
QString platformKey(Platform platform);

}  // namespace bm::imp
