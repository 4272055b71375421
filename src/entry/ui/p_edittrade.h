#pragma once
#include "entry/ui/trade_dialog.h"

// Shows the current trade of the current day for correction. "Calculate" shows the costs and
// result of the legs; "Save" stores them, calculating first when the legs or the market changed
// since the last calculation and the figures were not typed by hand.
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
    // What a calculation reads: the four leg texts and the market.
    QStringList calculationInputs() const;

    QStringList calculatedFrom_;  // the inputs the shown costs and result belong to
    bool typedByHand_ = false;    // "Total cost" or "Result" typed since the last calculation
};
