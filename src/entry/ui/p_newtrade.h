#pragma once
#include "entry/ui/trade_dialog.h"

// Completes the trade row the main window has just appended to the trades of the current day.
class TfrNewTrade : public TTradeDialog {
    Q_OBJECT
public:
    TfrNewTrade(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    void FormActivate() override;
    void CalcTrade();
    void dbEditContScalpExit();
    void dbeditContRunnerExit();
    void dbEditTickScalpExit();
    void dbEditTickRunnerExit();
    void SpeedButton1Click();  // Save
    void SpeedButton2Click();  // Cancel

    QPushButton* SpeedButton1 = nullptr;  // "Save"
    QPushButton* SpeedButton2 = nullptr;  // "Cancel"

protected:
    void reject() override;  // the close box and Escape act as "Cancel"
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void legExit(QLineEdit* edit);
    void finish(int result);

    bool open_ = false;     // between activation and closing: leaving a leg edit calculates
    bool inExit_ = false;   // a failing calculation's message box must not start another
};
