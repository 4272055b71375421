#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class TdbModule;
namespace bm {
class JournalHost;
}

// The head data of one trading day: date, description and account.
class TfrNewTradeDay : public QDialog {
    Q_OBJECT
public:
    TfrNewTradeDay(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    // Appends a new day row (with the note template when that setting is on) and shows the dialog.
    // A new day; a valid date (a double-click on the calendar) is the one the dialog offers.
    void openForNewDay(const QDate& date = QDate());
    // Shows the dialog on the current day.
    void openForCurrentDay();

    void FormActivate();
    void SelectAccount();
    void btnSaveClick();
    void btnCancelClick();

    QDateEdit* dtpDate = nullptr;
    QLineEdit* editDescription = nullptr;
    QComboBox* cbAccount = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    // Loads the day-note template into the new day's note; set by the notes editor.
    std::function<void()> loadTemplate;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;  // the close box and Escape act as "Cancel"

private:
    int selectedEntry() const;  // the account entry the box stands on; -1 for none
    void finish(int result);

    TdbModule& dm_;
    bm::JournalHost& host_;
};
