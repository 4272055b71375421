#pragma once
#include <QWidget>

class QPlainTextEdit;
class TdbModule;
class TfrNewTrade;
class TfrEditTrade;
class TChartPane;
namespace bm {
class DBGrid;
class JournalHost;
}  // namespace bm

// The "Trades and charts" page: the current day's trades over its charts, the note of the
// current trade and the image of the chart clicked; and the commands on the day's trades.
class TTradesPage : public QWidget {
    Q_OBJECT
public:
    TTradesPage(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    void spBtnNewTradeClick();
    void DBGrid2DblClick();
    void DeleteSelectedTradeClick();
    void DeleteAllTradesClick();
    void updatetotalsum();

    // Made after the main window and handed in, as the program wires them.
    TfrNewTrade* frNewTrade = nullptr;
    TfrEditTrade* frEditTrade = nullptr;

    bm::DBGrid* DBGrid2 = nullptr;  // trades
    bm::DBGrid* DBGrid3 = nullptr;  // charts
    QPlainTextEdit* DBMemoTradeNote = nullptr;
    TChartPane* chartPane = nullptr;  // imgDayChart with "Maximize" and "Open"

private:
    TdbModule& dm_;
    bm::JournalHost& host_;
};
