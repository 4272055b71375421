#pragma once
#include <QWidget>

#include "journal/statistics.h"
#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

class QChart;
class TAccountBalanceChart;
class QLineEdit;
class TBreakdownPanel;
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
    TAccountBalanceChart* ChartBalance = nullptr;  // shown for an account with rules
    QLabel* lblStale = nullptr;  // "Press Generate for the days listed"
    QLineEdit* editLeaveOut = nullptr;  // "Leave out days tagged…"
    QLabel* lblWhatIf = nullptr;
    QPushButton* btnExport = nullptr;  // "Export…"
    QPushButton* btnReport = nullptr;  // "Report…"
    TBreakdownPanel* breakdown = nullptr;

    void GenerateStats();
    // The listed days to a CSV file, and the last run as a PDF report; each asks for the file.
    void ExportClick();
    void ReportClick();
    // The figures of the last run, without the days left out; and with them.
    const bm::StatisticsResult& result() const { return result_; }
    const bm::StatisticsResult& resultWithAll() const { return all_; }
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
    bm::StatisticsResult result_, all_;
    QStringList leftOut_;
    QList<qint64> listedIds_;                           // the days of the last run, in date order
    std::vector<std::pair<QDate, double>> listedSums_;  // their dates and stored sums
    bool running_ = false;
    bool stale_ = false;
    quint64 listChanges_ = 0;  // counts markStale(), so a run knows whether its list changed meanwhile
};
