#pragma once
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "journal/daylist_query.h"
#include "settings/settings_values.h"
#include "store/integrity_check.h"
#include "store/p_dbmodule.h"
#include "widgets/dbgrid.h"
#include "widgets/field_links.h"
#include "widgets/journal_host.h"
#include "widgets/radio_group.h"

class TfrNewTradeDay;
class TfrImport;
class TDayNotesPage;
class TfrSelectTag;
class TfrTagSelection;
class TagPlatesPanel;
class TFrSettings;
class TfrAbout;
namespace bm {
class RemoteVersionFetch;
}
class TCalendarPanel;
class TAccountStatusPanel;
class TNavigationPanel;
class TTradesPage;
class TStatisticsPage;
class TChartCommands;

// The main window: top bar, the day list with its filters, and the pages of the current day.
class TFormMain : public QMainWindow, public bm::JournalHost {
    Q_OBJECT
public:
    explicit TFormMain(TdbModule& dm, QWidget* parent = nullptr);
    ~TFormMain() override;

    TdbModule& dm() { return dm_; }

    // --- start-up and closing ------------------------------------------------------
    void FormCreate();  // the start-up sequence; a failing step shows its error and ends it
    void FormClose();
    // Writes a day row still being edited; false when that failed and the trader chose to stay.
    bool writePendingDayBeforeClose();
    void ReadSettings();
    void GetFileInfo();
    // Asks the maker's server for the latest version in the background; a newer one shows in
    // lblUpdate, anything else (failures included) shows nothing.
    void RemoteCheckUpdate();
    bool updateCheckRunning() const;
    // The integrity check runs beside the window; this waits for its verdict (tests, tools).
    void waitForIntegrityCheck();

    // --- state the other windows use -----------------------------------------------
    QString HomePath_;
    QString CurrentVersion_;
    bm::Settings settings;
    QString defaultColorWin = QString::fromLatin1(bm::kDefaultColorWin);
    QString defaultColorLoose = QString::fromLatin1(bm::kDefaultColorLoose);

    int SelectedAccountId = 0;
    QString TagFilterText;

    // --- day list ------------------------------------------------------------------
    void FilterDaysQuery();
    void PopulateCbAccount();
    void cbAccountChange();
    void RepaintCalendar();
    bm::DayListState dayListState() const override;

    // --- commands on days ----------------------------------------------------------
    void spBtnNewDayClick();
    void DBGrid1DblClick();
    void DeleteTradingDayClick();
    bool currentDayMissing() const;
    QString currentDayDateText() const;
    void showTradesPage() override;
    void showDayNotesPage();

    // --- top bar -------------------------------------------------------------------
    void spBtnDonationClick();
    void spBtnAddTagClick();
    void spBtnImportClick();

    // --- the dialogs, created after the main window --------------------------------
    TfrNewTradeDay* frNewTradeDay = nullptr;
    TfrSelectTag* frSelectTag = nullptr;
    TfrTagSelection* frTagSelection = nullptr;
    TFrSettings* frSettings = nullptr;
    TfrAbout* frAbout = nullptr;
    TFrSettings* settingsDialog();
    TfrAbout* aboutDialog();
    TfrImport* frImport = nullptr;

    // --- controls ------------------------------------------------------------------
    QToolButton* spBtnNewDay = nullptr;
    QToolButton* spBtnNewTrade = nullptr;
    QToolButton* spBtnNewChart = nullptr;
    QLabel* lblUpdate = nullptr;
    QComboBox* cbAccount = nullptr;
    QToolButton* spBtnImport = nullptr;
    QToolButton* spBtnSettings = nullptr;
    QToolButton* spBtnDonation = nullptr;
    QToolButton* spBtnAbout = nullptr;

    TNavigationPanel* navigation = nullptr;  // pnlNavigation
    QWidget* pnlCalendar = nullptr;
    QToolButton* spBtnAddTag = nullptr;
    QWidget* pnlTags = nullptr;
    TagPlatesPanel* tagPlates = nullptr;  // the current day's tags, on pnlTags

    bm::DBGrid* DBGrid1 = nullptr;  // day list
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDayNotes = nullptr;
    QWidget* tsTradesCharts = nullptr;
    QWidget* tsStatistics = nullptr;
    TDayNotesPage* dayNotes = nullptr;
    TCalendarPanel* calendar = nullptr;    // pnlCalendar
    TAccountStatusPanel* accountStatus = nullptr;  // under the top bar, for an account with rules
    TStatisticsPage* statistics = nullptr;  // tsStatistics
    TTradesPage* tradesPage = nullptr;
    TChartCommands* chartCommands = nullptr;

    // --- what the dialogs and pages may ask of the window -----------------------------
    QString homePath() const override { return HomePath_; }
    QString currentVersion() const override { return CurrentVersion_; }
    const bm::Settings& currentSettings() const override { return settings; }
    void settingsChanged() override;
    QList<bm::AccountItem> accountItems() const override;
    int selectedAccountId() const override { return SelectedAccountId; }
    void accountsChanged() override;
    void refreshDayList() override;
    void showSavedDay(int dayId, const QDate& date) override;
    void applyTagFilter(const QString& tagFilterSql) override;
    void showDateRange(const QDate& first, const QDate& last) override;

    // The account, range, month, order and day as the window was left; read at the start-up,
    // written when the window closes.
    void restoreLastView();
    void saveLastView();
    void daySumChanged() override;
    void dayTagsChanged() override;
    void chartsChanged() override;
    void setBusy(bool busy) override;
    QWidget* dialogParent() override { return this; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildUi();
    void wireInput();  // keys, dropped files, calendar clicks
    void selectRestoredDay();
    // The tag filter in force and what an empty list says, as the view state now stands.
    void showDayListState();
    QWidget* buildTopBar();
    QWidget* buildLeftPanel();

    TdbModule& dm_;
    bm::BackgroundIntegrityCheck* integrityCheck_ = nullptr;
    bm::RemoteVersionFetch* updateFetch_ = nullptr;
    bool closed_ = false;
    qint64 restoreDayId_ = 0;
};
