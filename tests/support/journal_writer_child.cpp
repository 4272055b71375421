// A child process for the kill tests: opens a journal and does one kind of write over and over,
// through the same functions the windows call, until it is killed. After each committed write it
// prints the running count on stderr, so the test knows something was really written.
//
//   journal_writer_child JOURNAL save|delete-day|delete-account|import
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "import/import_run.h"

#include "journal/trade_writes.h"
#include "platform/error.h"
#include "settings/accounts.h"
#include "store/p_dbmodule.h"

namespace {

void progress(int n) {
    std::fprintf(stderr, "%d\n", n);
    std::fflush(stderr);
}

// Adds trades to the days in turn, with now and then one or all of a day's trades deleted.
void saveTrades(TdbModule& dm) {
    bm::DataSet& days = dm.qryDays;
    bm::DataSet& trades = dm.qryTrades;
    for (int n = 1;; ++n) {
        days.moveTo(n % days.recordCount());
        if (n % 11 == 0) {
            bm::deleteAllTradesWithDaySum(dm.conBrindlemark, days, trades);
        } else if (n % 5 == 0 && !trades.isEmpty()) {
            bm::deleteTradeWithDaySum(dm.conBrindlemark, days, trades);
        } else {
            trades.append();
            trades.setValue(QStringLiteral("Market"), QStringLiteral("ES"));
            trades.setValue(QStringLiteral("LongOrShort"), n % 2);
            trades.setValue(QStringLiteral("ContScalp"), 1);
            trades.setValue(QStringLiteral("TicksScalp"), n % 9 - 4);
            trades.setValue(QStringLiteral("SumTotal"), (n % 9 - 4) * 12.5);
            bm::saveTradeWithDaySum(dm.conBrindlemark, days, trades);
        }
        progress(n);
    }
}

void deleteDays(TdbModule& dm) {
    for (int n = 1; !dm.qryDays.isEmpty(); ++n) {
        bm::deleteDayWithDetails(dm.conBrindlemark, dm.qryDays, {&dm.qryTrades, &dm.qryCharts});
        progress(n);
    }
}

void deleteAccounts(bm::Database& db) {
    for (int n = 1;; ++n) {
        QVariant id;
        {
            bm::Statement first(db, QStringLiteral("SELECT MIN(IdNoAccount) FROM Accounts"));
            if (first.step()) id = bm::columnValue(first.handle(), 0);
        }
        if (id.isNull()) return;
        bm::deleteAccountCascade(db, id.toInt());
        progress(n);
    }
}

// Imports the same export again and again. Before each row it prints how many rows it has stored
// so far, committed or not: a kill may lose the chunk not yet committed, never more.
void importTrades(bm::Database& db) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/export.csv");
    QByteArray rows =
        "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
        "boughtTimestamp,soldTimestamp,duration\r\n";
    for (int i = 0; i < 20000; ++i)
        rows += QStringLiteral("MESH5,-2,0,0.25,1,2,1,4500.25,4501.50,$%1.25,%2 09:31:04,%2 09:35:10,4m\r\n")
                    .arg(i % 7 - 3)
                    .arg(QDate(2024, 1, 1).addDays(i / 40).toString(QStringLiteral("MM/dd/yyyy")))
                    .toUtf8();
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(rows) != rows.size()) throw bm::Error(QStringLiteral("no export"));
    f.close();
    struct Sink final : bm::imp::ImportSink {
        int stored = -1;  // the first call comes before the first row
        void progress(qint64, qint64) override {}
        void processEvents() override { ::progress(++stored); }
        void information(const QString&) override {}
        void warning(const QString& t) override { throw bm::Error(t); }
        void error(const QString& t) override { throw bm::Error(t); }
        bool confirmOkCancel(const QString& t) override { throw bm::Error(t); }
        void finished() override {}
    } sink;
    // Every run after the first finds the file's trades in the journal and stores them again.
    bm::imp::ImportOptions options;
    options.duplicates = bm::imp::Duplicates::Again;
    for (;;) bm::imp::runImport(bm::imp::Platform::Tradovate, file, options, db, sink);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: journal_writer_child JOURNAL save|delete-day|delete-account|import\n");
        return 2;
    }
    const QString path = args[1], mode = args[2];
    try {
        TdbModule dm;
        dm.conBrindlemark.setBeforeConnect([path](bm::Database& db) { db.setPath(path); });
        if (mode == QLatin1String("delete-account")) {
            deleteAccounts(dm.conBrindlemark);
            return 0;
        }
        if (mode == QLatin1String("import")) {
            importTrades(dm.conBrindlemark);
            return 0;
        }
        dm.qryDays.setSql(QStringLiteral("SELECT * FROM days"));
        dm.qryDays.open();
        dm.reopenDetails();  // the trades and charts follow the current day from here on
        if (dm.qryDays.isEmpty()) return 0;
        if (mode == QLatin1String("save"))
            saveTrades(dm);
        else if (mode == QLatin1String("delete-day"))
            deleteDays(dm);
        else
            return 2;
    } catch (const bm::Error& e) {
        std::fprintf(stderr, "journal_writer_child: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
