#pragma once
// The page "Maintenance": check and sweep the journal file, check for a newer version.
#include <QPushButton>
#include <QWidget>

#include "settings/update_check.h"
#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

namespace bm {

class TMaintenancePage : public QWidget {
    Q_OBJECT
public:
    TMaintenancePage(TdbModule& dm, JournalHost& host, QWidget* parent = nullptr);

    void btnCheckDatabaseClick();
    void btnSweepDatabaseClick();
    void ManualCheckUpdate();

    QPushButton* btnCheckDatabase = nullptr;
    QPushButton* btnSweepDatabase = nullptr;
    QPushButton* btnCheckUpdate = nullptr;
    QPushButton* btnClose = nullptr;

    // Where "Check for updates" asks (the build's update host, or none; tests point it at a local one).
    VersionRequest updateRequest;

private:
    QString databasePath();
    TdbModule& dm_;
    JournalHost& host_;
};

}  // namespace bm
