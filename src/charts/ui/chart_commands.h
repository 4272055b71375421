#pragma once
#include <QObject>
#include <memory>

class QAbstractButton;
class TdbModule;
class TChartPane;
class TfrAddNewChart;
namespace bm {
class DBGrid;
class JournalHost;
}

// The main window's commands on the charts of the current day: add, edit (double-click in the
// charts grid), delete (its pop-up menu), and a click that shows a chart in the image pane.
class TChartCommands : public QObject {
    Q_OBJECT
public:
    TChartCommands(TdbModule& dm, bm::JournalHost& host, TChartPane& pane, QObject* parent = nullptr);
    ~TChartCommands() override;

    // Wires the "Add a new chart" button and the charts grid (click, double-click, pop-up menu),
    // each action through the guard.
    void attach(QAbstractButton* newChart, bm::DBGrid* chartsGrid);

    void spBtnNewChartClick();
    // "Add a new chart" with the image of a file (dropped on the charts list) already in it.
    void newChartWithImage(const QString& path);
    void DBGrid3DblClick();
    void DBGrid3Click();
    void DeleteChartClick();

    TfrAddNewChart* frAddNewChart() { return dialog_.get(); }

private:
    TdbModule& dm_;
    bm::JournalHost& host_;
    TChartPane& pane_;
    std::unique_ptr<TfrAddNewChart> dialog_;
};
