#pragma once
// The controls both trade dialogs share: their layout, their bindings to the current trade and
// the calculation of costs and result from the four leg edits.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class QHBoxLayout;
class TdbModule;

namespace bm {
class EditLink;
class JournalHost;
}

namespace bm::entry_ui {

// Centres a dialog on the main window (nothing to centre on: left where it is).
void centreOn(QWidget* dlg, const QWidget* main);

// A fixed-size dialog with a close box and nothing else in its title bar.
Qt::WindowFlags fixedDialogFlags();

}  // namespace bm::entry_ui

class TTradeDialog : public QDialog {
    Q_OBJECT
public:
    // Called each time the dialog opens (not when a minimised window comes back).
    virtual void FormActivate() = 0;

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

protected:
    // Builds the controls top to bottom and binds each to its column of the current trade.
    TTradeDialog(TdbModule& dm, bm::JournalHost& host, QWidget* parent, bool costsEditable);

    void showEvent(QShowEvent* e) override;

    // A command button appended to the row under the form, in the order of the calls.
    QPushButton* addCommandButton(const QString& caption);

    // A text the dialog puts into a leg edit reaches the record like a typed one.
    void setLegText(QLineEdit* edit, const QString& text);

    // Costs and result of the trade from the four leg edits and the current market row. A leg
    // that is not a whole number throws before anything is computed; the result edits then keep
    // their texts. The rounded values go into the record at once, so what is stored is what is
    // shown.
    void calcCostsAndResult();

    TdbModule& dm_;
    bm::JournalHost& host_;

private:
    void buildForm(bool costsEditable);
    bm::EditLink* linkOf(const QLineEdit* leg) const;

    QHBoxLayout* buttons_ = nullptr;
    bm::EditLink* contScalpLink_ = nullptr;
    bm::EditLink* tickScalpLink_ = nullptr;
    bm::EditLink* contRunnerLink_ = nullptr;
    bm::EditLink* tickRunnerLink_ = nullptr;
};
