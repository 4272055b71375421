#pragma once
#include "entry/ui/trade_dialog.h"

// Shows the current trade of the current day for correction; recomputes only on "Calculate".
class TfrEditTrade : public TTradeDialog {
    Q_OBJECT
public:
    TfrEditTrade(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    void FormActivate() override;
    void CalcTrade();
    void SpeedButton3Click();  // Calculate
    void SpeedButton1Click();  // Save
    void SpeedButton2Click();  // Cancel

    QPushButton* SpeedButton3 = nullptr;  // "Calculate"
    QPushButton* SpeedButton1 = nullptr;  // "Save"
    QPushButton* SpeedButton2 = nullptr;  // "Cancel"

protected:
    void reject() override;  // the close box and Escape act as "Cancel"

private:
    void finish(int result);
};
