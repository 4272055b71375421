/*
 * Shows three maintenance commands, each with a wrapped note, plus a Close button whose click is
 * handled by the dialog that owns the page. Each command asks or checks first, then runs a
 * blocking call under a wait cursor and reports the outcome through messages(). The database
 * commands work on the file of the open connection, or on the module's default path when the
 * connection has none. The update check needs a URL in updateRequest and shows a plain message
 * instead when it is empty.
 */
#include "settings/ui/maintenance_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "settings/db_maintenance.h"
#include "widgets/guard.h"

namespace bm {
namespace {

// The wait cursor while a command holds the window.
class BusyCursor {
public:
    // The cursor is set in the constructor and restored in the destructor, so a call that throws
    // still restores it as the stack unwinds. Copying is deleted so that one override is never
    // restored twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TMaintenancePage::TMaintenancePage(TdbModule& dm, JournalHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host) {
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // The button pointer is taken by reference, so the member fields are filled here before the
    // connects below use them.
    auto row = [&](int r, QPushButton*& b, const char* caption, const char* note) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setMinimumWidth(160);
        grid->addWidget(b, r, 0);
        auto* l = new QLabel(QString::fromLatin1(note), this);
        l->setWordWrap(true);
        grid->addWidget(l, r, 1);
    };
    row(0, btnCheckDatabase, "Check database", "Tests the journal file for damage.");
    row(1, btnSweepDatabase, "Sweep database", "Rebuilds the journal file and gives back the space of deleted rows.");
    row(2, btnCheckUpdate, "Check for updates", "Asks the maker's web server for the latest version.");
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    v->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(btnClose);
    v->addLayout(bottom);

    connect(btnCheckDatabase, &QPushButton::clicked, this, [this] { guard([this] { btnCheckDatabaseClick(); }); });
    connect(btnSweepDatabase, &QPushButton::clicked, this, [this] { guard([this] { btnSweepDatabaseClick(); }); });
    connect(btnCheckUpdate, &QPushButton::clicked, this, [this] { guard([this] { ManualCheckUpdate(); }); });
}

// The connection's own path comes first; the module's default path is used only when the
// connection reports an empty one.
QString TMaintenancePage::databasePath() {
    if (dm_.conBrindlemark.path().isEmpty()) return TdbModule::databasePath();
    return dm_.conBrindlemark.path();
}

void TMaintenancePage::btnCheckDatabaseClick() {
    if (!messages().confirmYesNo(QStringLiteral("Do you want to check the database?"))) return;
    DatabaseCheck r;
    {
        BusyCursor busy;
        r = checkDatabaseFile(databasePath());
    }
    // A failed check lists its problems one per line in the details of the message.
    if (r.ok)
        messages().warning(QStringLiteral("Database is ok. "));
    else
        messages().warningWithDetails(QStringLiteral("Database check failed."), r.problems.join(u'\n'));
}

void TMaintenancePage::btnSweepDatabaseClick() {
    if (!messages().confirmYesNo(QStringLiteral("Do you want to sweep the database?"))) return;
    {
        // If sweepDatabaseFile throws, the scope still restores the cursor and the exception goes
        // on to the guard around the click.
        BusyCursor busy;
        sweepDatabaseFile(databasePath());
    }
    // Only a sweep that ran to its end is reported complete; a failure shows its own error.
    messages().information(QStringLiteral("Sweep is complete. "));
}

void TMaintenancePage::ManualCheckUpdate() {
    // With no URL configured the command answers at once and makes no request.
    if (updateRequest.url.isEmpty()) {
        messages().plain(noUpdateAddressMessage());
        return;
    }
    QString remote;
    {
        BusyCursor busy;
        // The request blocks under the wait cursor; its answer and the host's running version
        // together make up the message shown.
        remote = GetRemoteVersion(updateRequest);
    }
    messages().plain(manualCheckMessage(host_.currentVersion(), remote));
}

}  // namespace bm
