#pragma once
// "Rules…" of an account: the limits of an evaluation or funded account, kept in a table of
// their own. The dialog stores the rules on "Save" and removes them on "Remove rules".
#include <QDialog>

#include "journal/account_rules.h"
#include "store/p_dbmodule.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFrAccountRules : public QDialog {
    Q_OBJECT
public:
    explicit TFrAccountRules(TdbModule& dm, QWidget* parent = nullptr);

    // Fills the controls with the account's rules (or the defaults of a new set) and opens the
    // dialog modally.
    void Execute(int accountId, const QString& accountName);
    // What Execute shows, without opening: the stored rules or the defaults.
    void load(int accountId, const QString& accountName);

    // Reads and checks the controls; throws bm::Error with the message that refuses them.
    bm::AccountRules rulesFromControls() const;
    void btnSaveClick();   // stores, then closes; refused rules keep the dialog open
    void btnClearClick();  // asks, removes the rules, then closes

    QLineEdit* editStart = nullptr;
    QDateEdit* dateFrom = nullptr;
    QCheckBox* cbTarget = nullptr;
    QLineEdit* editTarget = nullptr;
    QCheckBox* cbDailyLoss = nullptr;
    QLineEdit* editDailyLoss = nullptr;
    QCheckBox* cbMaxLoss = nullptr;
    QLineEdit* editMaxLoss = nullptr;
    QComboBox* cbMaxLossKind = nullptr;  // "Static", "Trailing end of day"
    QLineEdit* editTrailStop = nullptr;  // empty: the starting balance
    QCheckBox* cbConsistency = nullptr;
    QLineEdit* editConsistency = nullptr;
    QCheckBox* cbMinDays = nullptr;
    QSpinBox* spinMinDays = nullptr;
    QLabel* lblIntraday = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void updateEnabled();
    TdbModule& dm_;
    int accountId_ = 0;
};
