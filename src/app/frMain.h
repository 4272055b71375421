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

class TfrNewTrade;
class TfrEditTrade;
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
class TStatisticsPage;
class TChartPane;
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

    int SelectedMonth = 1;
    int SelectedYear = 1;
    int SelectedAccountId = 0;
    QString TagFilterText;

    // --- day list ------------------------------------------------------------------
    void FilterDaysQuery();
    void SetMonthLabel();
    void SetCurrentDate();
    void PopulateCbAccount();
    void cbAccountChange();
    void rbgDisplayRangeClick();
    void rbgDisplaySortClick();
    void rbgTagsClick();
    void sbMonthPriorClick();
    void sbMonthNextClick();
    void sbYearPriorClick();
    void sbYearNextClick();
    void sbCurrentDayClick();
    void RepaintCalendar();
    bm::DayListState dayListState() const override;

    // --- commands on days and trades -----------------------------------------------
    void spBtnNewDayClick();
    void DBGrid1DblClick();
    void DeleteTradingDayClick();
    void spBtnNewTradeClick();
    void DBGrid2DblClick();
    void DeleteSelectedTradeClick();
    void DeleteAllTradesClick();
    void updatetotalsum();
    bool currentDayMissing() const;
    QString currentDayDateText() const;
    void showTradesPage() override;
    void showDayNotesPage();

    // Colour of a result cell, by the grid's switch; invalid: the grid's own colours.
    QVariant resultCellColor(bool switchOn, const QVariant& value) const;

    // --- top bar -------------------------------------------------------------------
    void spBtnDonationClick();
    void spBtnAddTagClick();
    void btnFilterTagsClick();
    void spBtnImportClick();

    // --- the dialogs, created after the main window --------------------------------
    TfrNewTrade* frNewTrade = nullptr;
    TfrEditTrade* frEditTrade = nullptr;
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

    QToolButton* sbMonthPrior = nullptr;
    QToolButton* sbMonthNext = nullptr;
    QToolButton* sbYearPrior = nullptr;
    QToolButton* sbYearNext = nullptr;
    QToolButton* sbCurrentDay = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblYear = nullptr;
    bm::RadioGroup* rbgDisplayRange = nullptr;
    bm::RadioGroup* rbgDisplaySort = nullptr;
    bm::RadioGroup* rbgTags = nullptr;
    QPushButton* btnFilterTags = nullptr;
    QWidget* pnlCalendar = nullptr;
    QToolButton* spBtnAddTag = nullptr;
    QWidget* pnlTags = nullptr;
    TagPlatesPanel* tagPlates = nullptr;  // the current day's tags, on pnlTags

    bm::DBGrid* DBGrid1 = nullptr;  // day list
    bm::DBGrid* DBGrid2 = nullptr;  // trades
    bm::DBGrid* DBGrid3 = nullptr;  // charts
    QPlainTextEdit* DBMemoTradeNote = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDayNotes = nullptr;
    QWidget* tsTradesCharts = nullptr;
    QWidget* tsStatistics = nullptr;
    TDayNotesPage* dayNotes = nullptr;
    TCalendarPanel* calendar = nullptr;    // pnlCalendar
    TStatisticsPage* statistics = nullptr;  // tsStatistics
    TChartPane* chartPane = nullptr;  // imgDayChart with "Maximize" and "Open"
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
    void applyTagFilter(const QString& tagFilterSql) override;
    void daySumChanged() override;
    void dayTagsChanged() override;
    void chartsChanged() override;
    void setBusy(bool busy) override;
    QWidget* dialogParent() override { return this; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildUi();
    QWidget* buildTopBar();
    QWidget* buildLeftPanel();
    QWidget* buildTradesPage();
    void setNavigationEnabled();
    // Writes a pending day row (or drops an untouched new one) before the view changes; when the
    // write fails, `undoChoice` puts back the control the user changed, and the error goes on.
    void writePendingDay(const std::function<void()>& undoChoice = {});
    void showMonth(int month, int year);

    TdbModule& dm_;
    bm::BackgroundIntegrityCheck* integrityCheck_ = nullptr;
    bm::RemoteVersionFetch* updateFetch_ = nullptr;
    bool closed_ = false;
    // The choices the day list was last built for, to put a control back when a change fails.
    int rangeShown_ = 0;
    int sortShown_ = 1;
    int tagsShown_ = 1;
};
