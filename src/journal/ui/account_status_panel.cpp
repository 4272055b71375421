/*
 * Shows a one-line verdict on the selected account's rules for today, coloured by how close the
 * trader is to a limit. refresh reads the account's status, picks a tone from it and hands tone
 * and text to setTone, which sets the colours, the bold font and the visibility. refresh also
 * rearms the single-shot midnight timer, whose timeout calls refresh again, so once refresh has
 * run the panel keeps itself current from one day to the next.
 */
#include "journal/ui/account_status_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <algorithm>

#include "journal/account_rules_store.h"
#include "platform/clock.h"
#include "platform/error.h"

TAccountStatusPanel::TAccountStatusPanel(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QFrame(parent), dm_(dm), host_(host) {
    setObjectName(QStringLiteral("pnlAccountStatus"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(10, 3, 10, 3);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblAccountStatus"));
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(lblStatus, 1);
    midnight = new QTimer(this);
    midnight->setObjectName(QStringLiteral("tmrMidnight"));
    midnight->setSingleShot(true);
    connect(midnight, &QTimer::timeout, this, &TAccountStatusPanel::refresh);
    // Stays hidden until a refresh finds an account with rules.
    setVisible(false);
}

QString TAccountStatusPanel::text() const { return lblStatus->text(); }

void TAccountStatusPanel::setTone(Tone tone, const QString& text) {
    tone_ = tone;
    lblStatus->setText(text);
    // Background and text of each tone: amber and red are meant to be seen from across the desk.
    static const struct {
        Tone tone;
        QColor back, fore;
    } looks[] = {{Tone::Plain, QColor(232, 237, 243), QColor(30, 40, 55)},
                 {Tone::Amber, QColor(255, 214, 140), QColor(90, 50, 0)},
                 {Tone::Red, QColor(200, 30, 30), QColor(255, 255, 255)},
                 {Tone::Green, QColor(205, 240, 205), QColor(0, 80, 0)}};
    // Hidden has no entry, so the panel keeps its last colours, which do not show while it is
    // hidden.
    for (const auto& l : looks)
        if (l.tone == tone) {
            QPalette p = palette();
            p.setColor(QPalette::Window, l.back);
            p.setColor(QPalette::WindowText, l.fore);
            setPalette(p);
            lblStatus->setPalette(p);
        }
    QFont f = lblStatus->font();
    f.setBold(tone == Tone::Red || tone == Tone::Amber);
    lblStatus->setFont(f);
    setVisible(tone != Tone::Hidden);
}

void TAccountStatusPanel::refresh() {
    // A second past the next midnight, whatever the clock did meanwhile (a laptop asleep).
    const qint64 untilMidnight = qint64(QTime::currentTime().msecsTo(QTime(23, 59, 59, 999))) + 1001;
    // The delay is clamped between one second and a day plus one second. Example: at 23:00:00.000
    // the time to 23:59:59.999 is 3,599,999 ms, plus 1,001 gives 3,601,000 ms, firing at 00:00:01.
    midnight->start(int(std::clamp<qint64>(untilMidnight, 1000, 24 * 3600 * 1000 + 1000)));
    // The timer is rearmed before the early returns, so a hidden panel also checks again after
    // midnight.
    const int account = host_.selectedAccountId();
    if (account == 0) return setTone(Tone::Hidden, QString());
    try {
        const auto e = bm::evaluateAccount(dm_.conBrindlemark, account, bm::today());
        if (!e) return setTone(Tone::Hidden, QString());
        const bm::AccountStatus& s = e->status;
        const QString text = bm::accountStatusText(e->rules, s);
        // The order sets priority: a broken rule shows red even when a limit is also near, and
        // nearness shows amber even when the target has been reached.
        if (s.status == bm::RuleStatus::Broken) return setTone(Tone::Red, text);
        if (s.nearLimit) return setTone(Tone::Amber, text);
        if (s.status == bm::RuleStatus::TargetReached) return setTone(Tone::Green, text);
        setTone(Tone::Plain, text);
    } catch (const bm::Error& err) {
        setTone(Tone::Red, QStringLiteral("The account's rules cannot be read: ") + err.text());
    }
}
