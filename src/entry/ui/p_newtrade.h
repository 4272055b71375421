#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/ui/trade_form.h"

class TdbModule;
class TFormMain;

// Completes the trade row the main window has just appended to the trades of the current day.
class TfrNewTrade : public QDialog {
    Q_OBJECT
public:
    TfrNewTrade(TdbModule& dm, TFormMain& main, QWidget* parent = nullptr);

    void FormActivate();
    void CalcTrade();
    void dbEditContScalpExit();
    void dbeditContRunnerExit();
    void dbEditTickScalpExit();
    void dbEditTickRunnerExit();
    void SpeedButton1Click();  // Save
    void SpeedButton2Click();  // Cancel

    QComboBox* dbLookUpMarket = nullptr;
    QRadioButton* rbLong = nullptr;
    QRadioButton* rbShort = nullptr;
    QComboBox* dbLookUpSetup = nullptr;
    QLineEdit* dbEditContScalp = nullptr;
    QLineEdit* dbEditTickScalp = nullptr;
    QLineEdit* dbEditContRunner = nullptr;
    QLineEdit* dbEditTickRunner = nullptr;
    QLineEdit* dbEditRemark = nullptr;
    QPlainTextEdit* dbMemoNote = nullptr;
    QLineEdit* dbEditTotalCost = nullptr;
    QLineEdit* dbEditResult = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Save"
    QPushButton* SpeedButton2 = nullptr;  // "Cancel"

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // the close box and Escape act as "Cancel"
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void legExit(QLineEdit* edit);
    void finish(int result);

    TdbModule& dm_;
    TFormMain& main_;
    bm::entry_ui::TradeForm form_;
    bool open_ = false;     // between activation and closing: leaving a leg edit calculates
    bool inExit_ = false;   // a failing calculation's message box must not start another
};
