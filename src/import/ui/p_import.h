#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "import/import_run.h"

class TdbModule;
class TImportHistoryPage;
namespace bm {
class JournalHost;
}

// "Import trades": pick an export file and the platform it came from, confirm, and watch it go.
// Trades are filed under the account selected in the main window.
class TfrImport : public QDialog {
    Q_OBJECT
public:
    TfrImport(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    void FormActivate();
    void FormClose();
    void SpeedButton3Click();  // "Select import file"
    void SpeedButton2Click();  // "Start import from Ninjatrader"
    void SpeedButton4Click();  // "Start import from Tradovate"
    void SpeedButton5Click();  // "Start import from R | Trader"
    void SpeedButton1Click();  // "Close"

    // The three importers on a file, as the start buttons run them after the questions.
    void ImportNT8(const QString& path);
    void ImportTradovate(const QString& path);
    void ImportRithmic(const QString& path);

    bool running() const { return running_; }
    // Opens the window with the file already chosen (a file dropped on the main window).
    void execWithFile(const QString& path);
    // Close box, Escape and "Close": refused while an import runs; saves the date format.
    void reject() override;

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblGuide = nullptr;  // its link opens the guide
    QLineEdit* editFilePath = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* cbDateFormat = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    TImportHistoryPage* pageHistory = nullptr;  // the page "History"

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void startSequence(const QString& platformName, bm::imp::Platform platform);
    void run(bm::imp::Platform platform, const QString& path);
    void setRunning(bool on);

    TdbModule& dm_;
    bm::JournalHost& host_;
    bool running_ = false;
    bool closing_ = false;
    QString pendingFile_;
};
