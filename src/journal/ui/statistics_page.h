#pragma once
#include <QWidget>

#include "journal/statistics.h"
#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

class QChart;
class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The "Statistics" page: on "Generate", the P & L line, the win/loss/break-even pie, the result
// per setup and the key figures of the days the day list shows. Once the list changes, the
// figures belong to other days: they are taken down until the next "Generate".
class TStatisticsPage : public QWidget {
    Q_OBJECT
public:
    TStatisticsPage(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    QPushButton* SpeedButton1 = nullptr;  // "Generate"
    QProgressBar* ProgressBar1 = nullptr;
    QChartView* ChartTotalSum = nullptr;
    QChartView* ChartWinRate = nullptr;
    QChartView* ChartSetups = nullptr;
    QTableWidget* KeyFigures = nullptr;
    QLabel* lblStale = nullptr;  // "Press Generate for the days listed"

    void GenerateStats();
    const bm::StatisticsResult& result() const { return result_; }
    bool running() const { return running_; }
    // The day list changed (account, range, month, tag filter, a day's trades): what the page
    // shows no longer belongs to the days listed.
    void markStale();
    bool stale() const { return stale_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void applyPalette();  // the charts and key figures in the colours of the theme in force
    void showResult();
    void showLine();
    void showPie();
    void showSetups();
    void showKeyFigures();

    TdbModule& dm_;
    bm::JournalHost& host_;
    bm::StatisticsResult result_;
    bool running_ = false;
    bool stale_ = false;
    quint64 listChanges_ = 0;  // counts markStale(), so a run knows whether its list changed meanwhile
};
