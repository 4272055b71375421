#pragma once
// The settings dialog: trade defaults and colours, instruments, setups, tag lists, accounts and
// maintenance, one page each behind a row of buttons.
#include <QDialog>
#include <QStackedWidget>
#include <QToolButton>
#include <array>

#include "store/p_dbmodule.h"
#include "widgets/journal_host.h"

namespace bm {
class TSettingsPage;
class TRecordGrid;
class TTagsPage;
class TAccountsPage;
class TMaintenancePage;
}  // namespace bm

class TFrSettings : public QDialog {
    Q_OBJECT
public:
    enum Page { pgSettings, pgMarkets, pgTradeSetups, pgTags, pgAccounts, pgMaintenance };

    TFrSettings(TdbModule& dm, bm::JournalHost& host, QWidget* parent = nullptr);

    // Opens the dialog modally; when it has closed the main window reads the settings again and
    // refreshes its account selector and day list.
    void Execute();
    // Loads the tag lists and the page "Settings" from their files and shows that page; runs once
    // per opening, so several keywords can be added before "Save".
    void FormActivate();
    void showPage(Page p);
    Page currentPage() const { return Page(pages->currentIndex()); }

    void btnSaveSettingsClick();  // writes the twelve keys, then closes
    void btnSaveTagsClick();      // writes the three tag files, then closes
    // Any close drops a market or setup row still being edited.
    void done(int result) override;

    std::array<QToolButton*, 6> pageButtons{};
    QStackedWidget* pages = nullptr;
    bm::TSettingsPage* pageSettings = nullptr;
    bm::TRecordGrid* gridMarkets = nullptr;
    bm::TRecordGrid* gridSetups = nullptr;
    bm::TTagsPage* pageTags = nullptr;
    bm::TAccountsPage* pageAccounts = nullptr;
    bm::TMaintenancePage* pageMaintenance = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void cancelEdits();
    TdbModule& dm_;
    bm::JournalHost& host_;
};
