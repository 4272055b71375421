#pragma once
// The skeleton every importer runs in: progress, messages, the missing-market question, the day
// of a trade and the writing of a trade with its day's sum. The window and the command line each
// give it a sink of their own; the importers are the same code for both.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

#include "import/import_summary.h"

struct sqlite3_stmt;

namespace bm {
class Database;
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
    // The run ended (completed or stopped): show the new days and sums.
    virtual void finished() = 0;
    // The run completed: its message, and what it stored for a sink that tells more.
    virtual void completed(const QString& text, const ImportSummary&) { information(text); }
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

    ImportSink& sink() { return sink_; }
    int account() const { return account_; }
    const ImportSummary& summary() const { return summary_; }

private:
    sqlite3_stmt* statement(sqlite3_stmt*& kept, const char* sql);
    // Adds to the day's sum; with a date text only while the day still is that date's day.
    bool addToDaySum(qint64 dayId, const QByteArray& dateText, double amount);

    Database& db_;
    int account_;
    ImportSink& sink_;
    bool continueWithoutMarket_ = false;
    ImportSummary summary_;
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
// stop, with its own text.
Outcome runImport(Platform platform, const QString& path, const QString& dateFormat, Database& db, int account,
                  ImportSink& sink, ImportSummary* summary = nullptr);

}  // namespace bm::imp
