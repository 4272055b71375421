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

// Shows the current trade of the current day for correction; recomputes only on "Calculate".
class TfrEditTrade : public QDialog {
    Q_OBJECT
public:
    TfrEditTrade(TdbModule& dm, TFormMain& main, QWidget* parent = nullptr);

    void FormActivate();
    void CalcTrade();
    void SpeedButton3Click();  // Calculate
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
    QPushButton* SpeedButton3 = nullptr;  // "Calculate"
    QPushButton* SpeedButton1 = nullptr;  // "Save"
    QPushButton* SpeedButton2 = nullptr;  // "Cancel"

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // the close box and Escape act as "Cancel"

private:
    void finish(int result);

    TdbModule& dm_;
    TFormMain& main_;
    bm::entry_ui::TradeForm form_;
};
