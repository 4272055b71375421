#pragma once
// The line under the top bar that tells, for an account with rules, how far the trader is from
// each limit today. Hidden for "All" and for accounts without rules.
#include <QFrame>

#include "journal/account_rules.h"
#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

class QLabel;
class QTimer;

class TAccountStatusPanel : public QFrame {
    Q_OBJECT
public:
    enum class Tone { Hidden, Plain, Amber, Red, Green };

    TAccountStatusPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    // Reads the selected account's rules and days again (after a change of account, days or rules).
    void refresh();
    Tone tone() const { return tone_; }
    QString text() const;

    QLabel* lblStatus = nullptr;
    // Reads the status again just after midnight: a journal left open overnight starts the new
    // day with the whole daily limit, not with yesterday's.
    QTimer* midnight = nullptr;

private:
    void setTone(Tone tone, const QString& text);
    TdbModule& dm_;
    bm::JournalHost& host_;
    Tone tone_ = Tone::Hidden;
};
