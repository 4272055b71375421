#pragma once
// The about box: who made the journal, a few words to the trader and the running version.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "widgets/journal_host.h"

class TfrAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrAbout(bm::JournalHost& host, QWidget* parent = nullptr);

    // Sets the version line from the version made at start-up.
    void GetFileInfo();

    QLabel* lblCredit = nullptr;
    QLabel* lblContact = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnGuide = nullptr;  // "Brindlemark guide"

protected:
    void showEvent(QShowEvent* e) override;

private:
    bm::JournalHost& host_;
};
