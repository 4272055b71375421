#pragma once
#include <QObject>

#include "store/database.h"
#include "store/dataset.h"

// The data module: the one connection and every data set the windows read and write through.
class TdbModule : public QObject {
    Q_OBJECT
public:
    explicit TdbModule(QObject* parent = nullptr);
    ~TdbModule() override;

    bm::Database conBrindlemark;
    bm::DataSet qryDays;
    bm::DataSet qryTrades;
    bm::DataSet qryCharts;
    bm::DataSet qryMarket;
    bm::DataSet qrySetups;
    bm::DataSet qryAccounts;
    bm::DataSet qryTemp;
    bm::DataSet qryChartImage;

    // The database file is located afresh each time the connection is about to open.
    void conBrindlemarkBeforeConnect(bm::Database& db);
    // A new account is active unless its flag was set.
    void qryAccountsBeforePost();

    // Reads the current day's charts and trades and the instrument list afresh.
    void reopenDetails();
    // Reads the instrument list afresh (another window may have changed it).
    void reopenMarkets();

    static QString databasePath();  // documents folder + /Brindlemark/SQBrindlemark.db

    void closeAll();
};
